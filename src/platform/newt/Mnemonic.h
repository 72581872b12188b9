#pragma once
// Ampersand processing of control texts: "&Weiter >" is shown as "Weiter >" and answers to W.
#include <string>

namespace setup::newtui {

// The text as shown: "&x" shows x, "&&" shows one ampersand, a trailing "&" vanishes.
std::string StripMnemonic(const std::string& text);

// The lower-case mnemonic letter of a text, or 0 when it has none.
char MnemonicOf(const std::string& text);

}  // namespace setup::newtui
