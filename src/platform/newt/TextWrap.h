#pragma once
// Breaking text into screen lines. Texts are measured in bytes: one byte, one column
// (see TerminalText::Fold).
#include <string>
#include <vector>

namespace setup::newtui {

// The lines of a text: CR LF, LF and a lone CR each end a line; tabs become blanks up to
// the next multiple of eight columns. An empty text is one empty line.
std::vector<std::string> SplitLines(const std::string& text);

// The lines of a text word-wrapped to width columns, as a multi-line static text shows
// it: breaks at blanks, a word longer than the width is cut, blanks at a break vanish.
std::vector<std::string> WrapText(const std::string& text, int width);

// The text cut to at most width columns.
std::string FitText(const std::string& text, int width);

// The text cut or filled with blanks to exactly width columns, flush left or right.
std::string PadText(const std::string& text, int width, bool right = false);

}  // namespace setup::newtui
