#pragma once
// %NAME% references in a text, as REG_EXPAND_SZ values hold them.
#include <functional>
#include <optional>
#include <string>

namespace setup {

// The value of a variable; nothing when it is not set.
using VariableLookup = std::function<std::optional<std::string>(const std::string& name)>;

// text with every %NAME% replaced by its value; false when a reference is not closed, has
// no name, or names a variable that is not set.
bool ExpandPercentVariables(const std::string& text, const VariableLookup& lookup, std::string& expanded);

}  // namespace setup
