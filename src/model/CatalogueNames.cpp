#include "model/CatalogueNames.h"

#include <array>

namespace setup {

namespace {

// Characters Windows refuses in a name, besides the control characters.
bool IsForbidden(unsigned char byte) {
    switch (byte) {
        case '\\': case '/': case ':': case '<': case '>': case '"': case '|': case '?': case '*': case 0x7F:
            return true;
        default:
            return byte < 0x20;
    }
}

bool IsReservedDeviceName(std::string_view name) {
    // Windows reserves these names whatever the extension behind them. The test runs for
    // every file of a medium that is checked, so it makes no copy of the name.
    std::string_view base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    if (base.size() != 3 && base.size() != 4) return false;
    std::array<char, 4> upper{};
    for (size_t i = 0; i < base.size(); ++i) {
        const char c = base[i];
        upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    const std::string_view word(upper.data(), base.size());
    static constexpr std::array<std::string_view, 4> kPlain{"CON", "PRN", "AUX", "NUL"};
    for (std::string_view reserved : kPlain)
        if (word == reserved) return true;
    return word.size() == 4 && (word.starts_with("COM") || word.starts_with("LPT")) && word[3] >= '1' &&
           word[3] <= '9';
}

}  // namespace

bool IsPlainDirectoryName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (IsForbidden(static_cast<unsigned char>(c))) return false;
    return !IsReservedDeviceName(name);
}

}  // namespace setup
