/*
 * Scans control texts byte by byte, taking each ampersand together with the byte after it.
 */
#include "platform/newt/Mnemonic.h"

#include <cctype>

namespace setup::newtui {

std::string StripMnemonic(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
        } else if (i + 1 < text.size()) {
            out += text[++i];
        }
    }
    return out;
}

char MnemonicOf(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        // A pair is skipped whole, so "A&&B&C" yields c and not b.
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i + 1]);
        // The first single ampersand decides: "&-&x" yields 0, without a look at the x.
        return std::isalnum(c) ? static_cast<char>(std::tolower(c)) : 0;
    }
    return 0;
}

}  // namespace setup::newtui
