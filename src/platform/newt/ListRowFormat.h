#pragma once
// One row of a list view in report view as a line of text: the columns side by side, each
// as wide as its share of the list's width, flush left or right as the column says.
#include <string>
#include <vector>

#include "platform/newt/ListModel.h"
#include "platform/newt/TerminalText.h"

namespace setup::newtui {

// The row in room columns (folded, not yet encoded). listUnits is the list's width in
// dialog units, against which the columns' pixel widths are measured.
std::string FormatListRow(const std::vector<ListColumn>& columns, const std::vector<std::string>& texts, int room,
                          int listUnits, const TerminalText& terminal);

}  // namespace setup::newtui
