#include "platform/newt/DialogLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/newt/Mnemonic.h"
#include "platform/newt/TextWrap.h"

namespace setup::newtui {

namespace {

// Columns per dialog unit at most: a little wider than a quarter character, so that a
// radio button's "( ) " mark and its text fit where the dialog font would have put them.
constexpr double kMaxColsPerUnit = 0.32;
constexpr double kRowsPerUnit = 0.125;
constexpr int kPadCols = 1;  // a blank column inside the frame on each side

bool Drawn(const ControlTemplate& c) { return c.kind != ControlKind::Icon && c.kind != ControlKind::Bitmap; }

// One thing that occupies rows: a control, or the top or bottom edge of a group box.
struct Block {
    int control = 0;  // template index
    enum Part { Whole, GroupTop, GroupBottom } part = Whole;
    int unitY = 0;  // where it starts in dialog units (ordering)
    int unitX = 0;
    int col = 0, width = 0;
    int baseRow = 0;  // its row at this scale
    int rows = 1;
    int row = 0;  // its row once pushed below what lies above it
};

int Round(double v) { return static_cast<int>(std::lround(v)); }

bool RowsOverlap(const Block& a, const Block& b) { return a.row < b.row + b.rows && b.row < a.row + a.rows; }

// A button or radio button whose text is wider than its place (the dialog font is
// narrower than a terminal cell) grows to the right as far as the next control on its
// rows, the frame of its group box, or the dialog's edge allow.
void WidenToText(std::vector<Block>& blocks, std::span<const ControlTemplate> controls, int maxCols,
                 const TerminalText& terminal) {
    for (Block& b : blocks) {
        const ControlTemplate& c = controls[b.control];
        if (b.part != Block::Whole) continue;
        if (c.kind != ControlKind::RadioButton && c.kind != ControlKind::PushButton) continue;
        const int mark = c.kind == ControlKind::RadioButton ? 4 : 3;  // "( ) " or " <>"
        const int need = static_cast<int>(DisplayText(c, c.text, terminal).size()) + mark;
        if (need <= b.width) continue;
        int limit = maxCols;
        for (const Block& o : blocks) {
            if (&o == &b) continue;
            const bool inside = controls[o.control].kind == ControlKind::GroupBox;
            if (inside && o.part == Block::GroupTop && o.col < b.col && b.col < o.col + o.width && o.row < b.row) {
                // The group's right frame, if b lies within the group's rows.
                for (const Block& bottom : blocks)
                    if (bottom.control == o.control && bottom.part == Block::GroupBottom && bottom.row > b.row)
                        limit = std::min(limit, o.col + o.width - 1);
            } else if (!inside && o.col >= b.col + b.width && RowsOverlap(o, b)) {
                limit = std::min(limit, o.col - 1);  // keep a blank column before it
            }
        }
        b.width = std::max(b.width, std::min(need, limit - b.col));
    }
}

}  // namespace

std::string DisplayText(const ControlTemplate& control, const std::string& text, const TerminalText& terminal) {
    const bool prefix =
        control.kind != ControlKind::Edit && control.kind != ControlKind::ListView && !(control.flags & kNoPrefix);
    return terminal.Fold(prefix ? StripMnemonic(text) : text);
}

int MaxWindowWidth(int screenCols) { return std::max(screenCols - 4, 10); }
int MaxWindowHeight(int screenRows) { return std::max(screenRows - 4, 3); }

CellRect CentredWindow(int width, int height, int screenCols, int screenRows) {
    CellRect r;
    r.width = std::min(width, MaxWindowWidth(screenCols));
    r.height = std::min(height, MaxWindowHeight(screenRows));
    // The frame takes a column and a row on each side and the shadow one more of each; the
    // last row of the screen is the help line.
    r.col = std::max(0, (screenCols - (r.width + 3)) / 2) + 1;
    r.row = std::max(0, (screenRows - 1 - (r.height + 3)) / 2) + 1;
    return r;
}

DialogLayout LayOutDialog(const DialogTemplate& dialog, int screenCols, int screenRows, const TerminalText& terminal) {
    DialogLayout layout;
    const auto& controls = dialog.controls;
    layout.controls.resize(controls.size());

    int x0 = dialog.cx, x1 = 0, y0 = dialog.cy;
    for (const ControlTemplate& c : controls) {
        if (!Drawn(c)) continue;
        x0 = std::min<int>(x0, c.x);
        x1 = std::max<int>(x1, c.x + c.cx);
        y0 = std::min<int>(y0, c.y);
    }
    const int maxContentCols = MaxWindowWidth(screenCols) - 2 * kPadCols;
    const int maxRows = MaxWindowHeight(screenRows);
    if (x1 <= x0) {
        layout.window = CentredWindow(20, 1, screenCols, screenRows);
        return layout;
    }
    const double sx = std::min(kMaxColsPerUnit, static_cast<double>(maxContentCols) / (x1 - x0));

    // Columns do not depend on the vertical scale.
    std::vector<Block> blocks;
    for (size_t i = 0; i < controls.size(); ++i) {
        const ControlTemplate& c = controls[i];
        if (!Drawn(c)) continue;
        Block b;
        b.control = static_cast<int>(i);
        b.unitY = c.y;
        b.unitX = c.x;
        b.col = Round((c.x - x0) * sx);
        b.width = std::max(1, std::min(Round((c.x + c.cx - x0) * sx), maxContentCols) - b.col);
        if (c.kind == ControlKind::GroupBox) {
            b.part = Block::GroupTop;
            blocks.push_back(b);
            b.part = Block::GroupBottom;
            b.unitY = c.y + c.cy - 1;
        }
        blocks.push_back(b);
    }
    std::stable_sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) {
        return a.unitY != b.unitY ? a.unitY < b.unitY : a.unitX < b.unitX;
    });

    int total = 0;
    for (double sy = kRowsPerUnit;; sy = std::max(0.0, sy - 0.005)) {
        total = 0;
        for (size_t n = 0; n < blocks.size(); ++n) {
            Block& b = blocks[n];
            const ControlTemplate& c = controls[b.control];
            b.baseRow = Round((b.unitY - y0) * sy);
            switch (c.kind) {
                case ControlKind::StaticText:
                    b.rows = static_cast<int>(WrapText(DisplayText(c, c.text, terminal), b.width).size());
                    break;
                case ControlKind::ListView:
                case ControlKind::Edit: b.rows = std::max(3, Round(c.cy * sy)); break;
                default: b.rows = 1; break;
            }
            if (b.part == Block::GroupBottom) b.baseRow = Round((c.y + c.cy - y0) * sy) - 1;
            b.row = b.baseRow;
            for (size_t m = 0; m < n; ++m) {
                const Block& above = blocks[m];
                const bool overlap = above.col < b.col + b.width && b.col < above.col + above.width;
                if (overlap && above.unitY < b.unitY) b.row = std::max(b.row, above.row + above.rows);
            }
            total = std::max(total, b.row + b.rows);
        }
        if (total <= maxRows || sy == 0.0) break;
    }

    WidenToText(blocks, controls, maxContentCols, terminal);

    // A blank row above and below when the screen has room for them.
    const int pad = total + 2 <= maxRows ? 1 : 0;
    int contentCols = 0;
    for (const Block& b : blocks) contentCols = std::max(contentCols, b.col + b.width);
    layout.window =
        CentredWindow(contentCols + 2 * kPadCols, std::min(total, maxRows) + 2 * pad, screenCols, screenRows);

    for (const Block& b : blocks) {
        ControlPlace& place = layout.controls[b.control];
        const int row = b.row + pad;
        if (b.part == Block::GroupBottom) {
            place.rect.height = row - place.rect.row + 1;
            continue;
        }
        place.shown = true;
        place.rect = {b.col + kPadCols, row, b.width, b.rows};
    }
    // What the screen cannot hold is cut off or left out.
    for (ControlPlace& place : layout.controls) {
        if (!place.shown) continue;
        if (place.rect.row >= layout.window.height) {
            place.shown = false;
            continue;
        }
        place.rect.height = std::min(place.rect.height, layout.window.height - place.rect.row);
        place.rect.width = std::min(place.rect.width, layout.window.width - place.rect.col);
    }
    return layout;
}

}  // namespace setup::newtui
