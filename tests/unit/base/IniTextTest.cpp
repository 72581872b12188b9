#include <gtest/gtest.h>

#include <string>

#include "base/IniText.h"

namespace setup {
namespace {

using namespace std::string_literals;

// The text as "[section]" and "name=value" (or "name" without '=') lines, one per line;
// "-" stands for the lines before the first section.
std::string Shape(const IniText& ini) {
    std::string out;
    const auto keys = [&](const std::vector<IniKey>& list) {
        for (const IniKey& key : list) out += key.name + (key.value ? "=" + *key.value : "") + "|";
    };
    if (!ini.beforeSections.empty()) {
        out += "-|";
        keys(ini.beforeSections);
    }
    for (const IniSection& section : ini.sections) {
        out += "[" + section.name + "]|";
        keys(section.keys);
    }
    return out;
}

TEST(IniText, LinesSectionsAndKeys) {
    const struct {
        std::string text;
        const char* shape;
    } cases[] = {
        {"", ""},
        {"[A]\r\nk=v\r\n", "[A]|k=v|"},
        {"[A]\nk=v\rl=w", "[A]|k=v|l=w|"},                                    // LF, CR, no end
        {"x=1\r\n;c\r\n[A]\r\n", "-|x=1|;c|[A]|"},                             // before the first section
        {"  [ A ]  \r\n\t k \t= \tv w \x1A\r\n", "[A]|k=v w|"},                // blanks at both ends
        {"[A]\r\n\x0Bk\x0C=\x0Bv\r\n", "[A]|k=v|"},                            // control blanks
        {"[A]]b]\r\n[C\r\n[D=1\r\n", "[A]]b]|[C|[D=1|"},                       // up to the last ']'
        {"[A]\r\nk=a=b\r\n=v\r\nbare\r\n", "[A]|k=a=b|=v|bare|"},              // the first '='
        {"[A]\r\n\r\n\r\n\r\nk=v\r\n[]\r\nl=w\r\n", "[A]|k=v|[]|l=w|"},       // blank lines, an empty name
        {"[A\0B]\r\nk\0x=v\0w\r\n"s, "[A]|k=v|"},                              // NUL ends a name or value
        {"[A]\r\nk=\xE4\x80\xFF\r\n", "[A]|k=\xE4\x80\xFF|"},                  // bytes as they are
    };
    for (const auto& c : cases) EXPECT_EQ(c.shape, Shape(ParseIni(c.text))) << c.text;
}

TEST(IniText, NamesMeetInAsciiLetterCaseOnly) {
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"Setup", "SETUP", true}, {"setup", "Setup", true}, {"\xE4", "\xC4", false},
        {"A", "A ", false},       {"", "", true},           {"[a]", "[A]", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.equal, IniNamesEqual(c.a, c.b)) << c.a << " " << c.b;
        EXPECT_EQ(c.equal, IniFoldedName(c.a) == IniFoldedName(c.b)) << c.a << " " << c.b;
    }
}

}  // namespace
}  // namespace setup
