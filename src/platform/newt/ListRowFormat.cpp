#include "platform/newt/ListRowFormat.h"

#include <algorithm>

#include "platform/Ui.h"
#include "platform/newt/TextWrap.h"

namespace setup::newtui {

namespace {

// Pixels per dialog unit in the dialog font (a quarter of its six-pixel average character).
constexpr double kPixelsPerUnit = 1.5;

}  // namespace

std::string FormatListRow(const std::vector<ListColumn>& columns, const std::vector<std::string>& texts, int room,
                          int listUnits, const TerminalText& terminal) {
    room = std::max(room, 1);
    if (columns.size() < 2) return FitText(terminal.Fold(texts.empty() ? std::string() : texts[0]), room);
    const double listPixels = std::max(listUnits, 1) * kPixelsPerUnit;
    std::string out;
    for (size_t i = 0; i < columns.size(); ++i) {
        const int left = room - static_cast<int>(out.size());
        if (left <= 0) break;
        const int width = std::clamp(static_cast<int>(columns[i].widthPixels / listPixels * room), 1, left);
        const std::string text = i < texts.size() ? terminal.Fold(texts[i]) : std::string();
        // A blank column keeps neighbouring columns apart.
        out += PadText(FitText(text, width - 1), width, columns[i].format == kColumnRight);
    }
    return out;
}

}  // namespace setup::newtui
