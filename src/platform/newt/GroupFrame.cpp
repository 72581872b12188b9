/*
 * Builds a frame as positioned strings: the top line, a left and a right piece for each inner row,
 * then the bottom line.
 */
#include "platform/newt/GroupFrame.h"

#include "platform/newt/TextWrap.h"

namespace setup::newtui {

namespace {

std::string Repeat(const std::string& piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
}

}  // namespace

std::vector<FramePiece> GroupFrame(const CellRect& rect, const std::string& title, const TerminalText& terminal) {
    if (rect.width < 4 || rect.height < 2) return {};
    const bool utf8 = terminal.Charset() == TerminalCharset::Utf8;
    // The box-drawing characters in UTF-8, or their ASCII stand-ins.
    const std::string h = utf8 ? "\xE2\x94\x80" : "-", v = utf8 ? "\xE2\x94\x82" : "|";
    const std::string topLeft = utf8 ? "\xE2\x94\x8C" : "+", topRight = utf8 ? "\xE2\x94\x90" : "+";
    const std::string bottomLeft = utf8 ? "\xE2\x94\x94" : "+", bottomRight = utf8 ? "\xE2\x94\x98" : "+";

    // Six columns are kept for two corners, two blanks and a line piece on either side of the
    // title. At width 20 the title gets up to 14; used then reaches 18, leaving one line piece and
    // the corner.
    const std::string shown = FitText(title, rect.width - 6);
    std::string top = topLeft + h;
    int used = 2;
    if (!shown.empty()) {
        top.append(" ").append(terminal.Encode(shown)).append(" ");
        // Counted before encoding, because a character that takes several bytes in UTF-8 still
        // fills one column.
        used += static_cast<int>(shown.size()) + 2;
    }
    top += Repeat(h, rect.width - used - 1) + topRight;

    std::vector<FramePiece> pieces{{rect.col, rect.row, top}};
    for (int row = rect.row + 1; row < rect.row + rect.height - 1; ++row) {
        pieces.push_back({rect.col, row, v});
        pieces.push_back({rect.col + rect.width - 1, row, v});
    }
    pieces.push_back({rect.col, rect.row + rect.height - 1, bottomLeft + Repeat(h, rect.width - 2) + bottomRight});
    return pieces;
}

}  // namespace setup::newtui
