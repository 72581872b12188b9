/*
 * Goes from one reference to the next in a single pass; a value is inserted as it is, and a '%' in
 * it is not expanded again.
 */
#include "base/PercentVariables.h"

namespace setup {

bool ExpandPercentVariables(const std::string& text, const VariableLookup& lookup, std::string& expanded) {
    // Cleared first, so expanded must not be the same string as text. After a false return it may
    // hold a part.
    expanded.clear();
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t open = text.find('%', pos);
        if (open == std::string::npos) break;
        const size_t close = text.find('%', open + 1);
        if (close == std::string::npos) return false;
        const std::string name = text.substr(open + 1, close - open - 1);
        const std::optional<std::string> value = name.empty() ? std::nullopt : lookup(name);
        if (!value) return false;
        expanded += text.substr(pos, open - pos) + *value;
        pos = close + 1;
    }
    expanded += text.substr(pos);
    return true;
}

}  // namespace setup
