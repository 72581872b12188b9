// The registry file as regedit and Wine's regedit write it: other headers, encodings and line
// ends, strings over raw line breaks, and deletions of keys and values that an import
// carries out after the values written before them.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/posix/registry/RegistryFileFormat.h"
#include "platform/posix/registry/RegistryFile.h"
#include "PosixTestSupport.h"

namespace setup::posix {
namespace {

using testing::ReadFile;
using test::TemporaryFolder;
using testing::WriteFile;

constexpr const char* kStockKey = "SOFTWARE\\Kelvaro\\Version 2.0\\Glasora";

long WriteStock(RegistryFile& registry) {
    RegistryKey key = nullptr;
    if (long result = registry.CreateKey(kStockKey, key)) return result;
    const std::string path = "C:\\Dorv\\Glasora";
    const std::string maker = "Glasora B\xE4" "der";
    registry.SetValue(key, "Pfad", kRegSz, reinterpret_cast<const unsigned char*>(path.c_str()),
                      static_cast<uint32_t>(path.size() + 1));
    registry.SetValue(key, "Herstellername", kRegSz, reinterpret_cast<const unsigned char*>(maker.c_str()),
                      static_cast<uint32_t>(maker.size() + 1));
    const unsigned char number[4] = {17, 0, 0, 0};
    registry.SetValue(key, "Bestandsnummer", kRegDword, number, 4);
    return registry.CloseKey(key);
}

enum class Encoding { kAnsi, kUtf8, kUtf16Le };

// Text written in Windows-1252 with CR LF, as a file of the given form. The test texts hold
// ASCII and Latin-1 letters only, whose code points are their Windows-1252 bytes.
std::string AsFile(const std::string& text, Encoding encoding, const std::string& lineEnd) {
    std::string lines;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, 2, "\r\n") == 0) {
            lines += lineEnd;
            ++at;
        } else {
            lines += text[at];
        }
    }
    std::string out;
    switch (encoding) {
        case Encoding::kAnsi: return lines;
        case Encoding::kUtf8:
            out = "\xEF\xBB\xBF";
            for (const char c : lines) {
                const auto byte = static_cast<unsigned char>(c);
                if (byte < 0x80) {
                    out += c;
                } else {
                    out += static_cast<char>(0xC0 | (byte >> 6));
                    out += static_cast<char>(0x80 | (byte & 0x3F));
                }
            }
            return out;
        case Encoding::kUtf16Le:
            out = "\xFF\xFE";
            for (const char c : lines) {
                out += c;
                out += '\0';
            }
            return out;
    }
    return out;
}

const std::string kBefore =
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brausfeld]\r\n"
    "\"Hinweis\"=\"Zeile 1\r\nZeile 2 f\xFCr Sie\"\r\n"
    "\"Zahl\"=dword:00000001\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Glasora]\r\n"
    "\"Pfad\"=\"D:\\\\alt\"\r\n"
    "\"Notiz\"=\"von Hand\"\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Norholz K\xFC" "chen]\r\n"
    "@=\"x\"\r\n"
    "\r\n";

const std::string kAfter =
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brausfeld]\r\n"
    "\"Hinweis\"=\"Zeile 1\r\nZeile 2 f\xFCr Sie\"\r\n"
    "\"Zahl\"=dword:00000001\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Glasora]\r\n"
    "\"Pfad\"=\"C:\\\\Dorv\\\\Glasora\"\r\n"
    "\"Notiz\"=\"von Hand\"\r\n"
    "\"Herstellername\"=\"Glasora B\xE4" "der\"\r\n"
    "\"Bestandsnummer\"=dword:00000011\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Norholz K\xFC" "chen]\r\n"
    "@=\"x\"\r\n"
    "\r\n";

// A Unicode file's names and strings as Windows-1252: a character the code page lacks names
// nothing the program writes; each byte that is not UTF-8 stands for the character of its
// value, as far as the code page has one.
TEST(RegistryFileForms, UnicodeTextAsTheCodePage) {
    const struct {
        const char* text;
        bool named;
        const char* cp1252;
    } cases[] = {
        {"Gl\xC3\xA4sora \xE2\x82\xAC", true, "Gl\xE4sora \x80"},
        {"Gl\xE4sora", true, "Gl\xE4sora"},              // a Windows-1252 letter among UTF-8
        {"\xC2\x81\x81\x8D", true, "\x81\x81\x8D"},      // the code page's undefined bytes
        {"a\x80", false, ""},                            // U+0080: not in the code page
        {"\xE2\x82", false, ""},                         // cut off: U+0082
        {"\xED\xA0\x80", false, ""},                     // a surrogate on its own
        {"\xF0\x9F\x98\x80", false, ""},                 // beyond the code page
        {"\xE0\x81\xA4", true, "\xE0\x81\xA4"},          // an overlong form is no letter
        {"\xF4\x90\xA0\xA0", true, "\xF4\x90\xA0\xA0"},  // nor is a code point above U+10FFFF
    };
    for (const RegFileEncoding encoding : {RegFileEncoding::kUtf8, RegFileEncoding::kUtf16Le}) {
        for (const auto& c : cases) {
            std::string out;
            EXPECT_EQ(c.named, RegFileTextAsCp1252(encoding, c.text, out)) << c.text;
            if (c.named) {
                EXPECT_EQ(c.cp1252, out) << c.text;
            }
        }
    }
    std::string same;
    ASSERT_TRUE(RegFileTextAsCp1252(RegFileEncoding::kAnsi, "a\x80\xED\xA0\x80", same));
    EXPECT_EQ("a\x80\xED\xA0\x80", same);
}

// A UTF-16 file's surrogate without its other half comes back as it was.
TEST(RegistryFileForms, UnpairedSurrogatesComeBackUnchanged) {
    using namespace std::string_literals;
    for (const std::string& units : {"\xFF\xFE" "a\0\x00\xD8"s, "\xFF\xFE\x00\xDC" "b\0"s, "\xFF\xFE\x3D\xD8\x00\xDE"s}) {
        const auto decoded = DecodeRegFile(units);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(units, EncodeRegFile(decoded->encoding, decoded->text));
    }
    EXPECT_FALSE(DecodeRegFile("\xFF\xFE" "a"s));
}

TEST(RegistryFileForms, AreWrittenBackInTheirOwnEncodingHeaderAndLineEnds) {
    const struct {
        const char* header;
        Encoding encoding;
        const char* lineEnd;
    } forms[] = {
        {"REGEDIT4", Encoding::kAnsi, "\r\n"},
        {"REGEDIT4", Encoding::kAnsi, "\n"},
        {"REGEDIT4", Encoding::kAnsi, "\r"},
        {"REGEDIT4", Encoding::kUtf8, "\r\n"},
        {"REGEDIT4", Encoding::kUtf16Le, "\r\n"},
        {"Windows Registry Editor Version 5.00", Encoding::kUtf16Le, "\r\n"},
        {"Windows Registry Editor Version 5.00", Encoding::kUtf16Le, "\n"},
        {"Windows Registry Editor Version 5.00", Encoding::kUtf8, "\n"},
        {"Windows Registry Editor Version 5.00", Encoding::kAnsi, "\r\n"},
    };
    for (const auto& form : forms) {
        const std::string header = std::string(form.header) + "\r\n";
        const std::string before = AsFile(header + kBefore, form.encoding, form.lineEnd);
        SCOPED_TRACE(::testing::PrintToString(before.substr(0, 12)) + " " + ::testing::PrintToString(form.lineEnd));
        TemporaryFolder dir;
        WriteFile(dir / "registry.reg", before);
        RegistryFile registry(dir / "registry.reg");
        ASSERT_EQ(kRegOk, WriteStock(registry));
        EXPECT_EQ(AsFile(header + kAfter, form.encoding, form.lineEnd), ReadFile(dir / "registry.reg"));
    }
}

// Where an import keeps the values: after the last deletion of their key or of a parent,
// and over a deletion of the value itself.
TEST(RegistryFileForms, ValuesGoWhereAnImportKeepsThem) {
    const std::string key = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Glasora]\r\n";
    const std::string values =
        "\"Pfad\"=\"C:\\\\Dorv\\\\Glasora\"\r\n"
        "\"Herstellername\"=\"Glasora B\xE4" "der\"\r\n"
        "\"Bestandsnummer\"=dword:00000011\r\n";
    const struct {
        const char* title;
        std::string before;
        std::string after;
    } cases[] = {
        {"the key deleted later",
         key + "\"Pfad\"=\"D:\\\\alt\"\r\n\r\n[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Glasora]\r\n",
         key + "\"Pfad\"=\"D:\\\\alt\"\r\n\r\n[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Glasora]\r\n\r\n" + key +
             values + "\r\n"},
        {"a parent deleted later, in other letter case",
         key + "\"Notiz\"=\"x\"\r\n[-hkey_local_machine\\software\\KELVARO]\r\n",
         key + "\"Notiz\"=\"x\"\r\n[-hkey_local_machine\\software\\KELVARO]\r\n\r\n" + key + values + "\r\n"},
        {"the key deleted before, then written again",
         "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro]\r\n" + key + "\"Notiz\"=\"x\"\r\n",
         "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro]\r\n" + key + "\"Notiz\"=\"x\"\r\n" + values},
        {"a key whose name only begins like a parent's",
         key + "\"Notiz\"=\"x\"\r\n[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Kel]\r\n",
         key + "\"Notiz\"=\"x\"\r\n" + values + "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Kel]\r\n"},
        {"a value deleted after it was set",
         key + "\"Pfad\"=\"D:\\\\alt\"\r\n\"Herstellername\"=\"a\"\r\n\"Pfad\"=-\r\n\"Bestandsnummer\"=dword:00000002\r\n",
         key + "\"Pfad\"=\"D:\\\\alt\"\r\n\"Herstellername\"=\"Glasora B\xE4" "der\"\r\n\"Pfad\"=\"C:\\\\Dorv\\\\Glasora\"\r\n"
               "\"Bestandsnummer\"=dword:00000011\r\n"},
        {"a value over raw line breaks replaced whole",
         key + "\"Herstellername\"=\"alt\r\n\r\nmehr\"\r\n\"Notiz\"=\"x\"\r\n",
         key + "\"Herstellername\"=\"Glasora B\xE4" "der\"\r\n\"Notiz\"=\"x\"\r\n"
               "\"Pfad\"=\"C:\\\\Dorv\\\\Glasora\"\r\n\"Bestandsnummer\"=dword:00000011\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        TemporaryFolder dir;
        WriteFile(dir / "registry.reg", "REGEDIT4\r\n\r\n" + c.before);
        RegistryFile registry(dir / "registry.reg");
        ASSERT_EQ(kRegOk, WriteStock(registry));
        EXPECT_EQ("REGEDIT4\r\n\r\n" + c.after, ReadFile(dir / "registry.reg"));
    }
}

// All keys of a batch go into the file in one write; a failure of that write answers for all.
TEST(RegistryFileForms, ABatchIsWrittenOnceAtItsCommit) {
    TemporaryFolder dir;
    const std::string path = dir / "registry.reg";
    RegistryFile registry(path);
    registry.BeginBatch();
    ASSERT_EQ(kRegOk, WriteStock(registry));
    RegistryKey key = nullptr;
    ASSERT_EQ(kRegOk, registry.CreateKey("SOFTWARE\\Kelvaro\\Version 2.0\\Tonhagen", key));
    ASSERT_EQ(kRegOk, registry.CloseKey(key));
    EXPECT_FALSE(testing::Exists(path)) << "nothing written before the commit";
    ASSERT_EQ(kRegOk, registry.CommitBatch());
    const std::string written = ReadFile(path);
    EXPECT_NE(std::string::npos, written.find("Glasora]\r\n\"Pfad\""));
    EXPECT_LT(written.find("Glasora]"), written.find("Tonhagen]"));

    // A file that has turned into something else by the commit takes none of the batch.
    registry.BeginBatch();
    ASSERT_EQ(kRegOk, registry.CreateKey("SOFTWARE\\Kelvaro\\Version 2.0\\Norholz", key));
    ASSERT_EQ(kRegOk, registry.CloseKey(key));
    WriteFile(path, "Liebes Tagebuch,\r\n");
    EXPECT_EQ(kRegBadFile, registry.CommitBatch());
    EXPECT_EQ(path, registry.LastFailureDetail().file);
    EXPECT_EQ("Liebes Tagebuch,\r\n", ReadFile(path));
}

}  // namespace
}  // namespace setup::posix
