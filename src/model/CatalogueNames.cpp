#include "model/CatalogueNames.h"

#include <array>
#include <cctype>
#include <string>

namespace setup {

namespace {

bool IsReservedDeviceName(std::string_view name) {
    // Windows reserves these names whatever the extension behind them.
    const std::string_view base = name.substr(0, name.find('.'));
    std::string upper;
    for (char c : base) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    while (!upper.empty() && upper.back() == ' ') upper.pop_back();
    static constexpr std::array<std::string_view, 4> kPlain{"CON", "PRN", "AUX", "NUL"};
    for (std::string_view reserved : kPlain)
        if (upper == reserved) return true;
    if (upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' &&
        upper[3] <= '9')
        return true;
    return false;
}

}  // namespace

bool IsPlainDirectoryName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return false;
        if (std::string_view("\\/:<>\"|?*").find(c) != std::string_view::npos) return false;
    }
    return !IsReservedDeviceName(name);
}

}  // namespace setup
