#pragma once
// The bytes of a registry export file and the text they hold. regedit writes either 8-bit
// text in the system's code page (Windows-1252), or UTF-16LE after a byte-order mark; files
// edited elsewhere may carry a UTF-8 byte-order mark. The text of a Unicode file is held in
// UTF-8 (unpaired UTF-16 surrogates in the three-byte form UTF-8 would give them), so every
// file comes back byte for byte from its text.
#include <optional>
#include <string>
#include <string_view>

namespace setup::posix {

enum class RegFileEncoding {
    kAnsi,     // 8-bit, no byte-order mark: the text is the bytes
    kUtf8,     // EF BB BF, then UTF-8: the text is the bytes after the mark
    kUtf16Le,  // FF FE, then UTF-16LE: the text is their UTF-8 form
};

struct RegFileText {
    RegFileEncoding encoding = RegFileEncoding::kAnsi;
    std::string text;
};

// The text of a file; nothing when its bytes do not come back from it unchanged (an odd
// number of bytes in a UTF-16 file), so that such a file is never rewritten.
std::optional<RegFileText> DecodeRegFile(const std::string& bytes);

// The bytes of a file holding text in encoding, with its byte-order mark.
std::string EncodeRegFile(RegFileEncoding encoding, std::string_view text);

// Text in Windows-1252 as the text of a file in encoding.
std::string Cp1252AsRegFileText(RegFileEncoding encoding, std::string_view text);

// Text of a file in encoding as Windows-1252; false when a character has no byte there,
// so that the text cannot name anything this program writes.
bool RegFileTextAsCp1252(RegFileEncoding encoding, std::string_view text, std::string& out);

}  // namespace setup::posix
