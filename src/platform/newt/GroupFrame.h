#pragma once
// A group box drawn as a frame of lines with its title in the top line.
#include <string>
#include <vector>

#include "platform/newt/DialogLayout.h"
#include "platform/newt/TerminalText.h"

namespace setup::newtui {

struct FramePiece {
    int col = 0;
    int row = 0;
    std::string text;  // terminal bytes
};

// The pieces of a frame around rect (rect's outer rows and columns): the top line with the
// title (Windows-1252, folded, cut to fit), the sides, the bottom line. Box-drawing
// characters on a UTF-8 terminal, "+-|" elsewhere. Nothing for a rect too small to frame.
std::vector<FramePiece> GroupFrame(const CellRect& rect, const std::string& title, const TerminalText& terminal);

}  // namespace setup::newtui
