/*
 * Expands %NAME% references through a lookup that reads a small map, so the result does not depend
 * on the environment. One unknown name, unclosed percent sign or empty name refuses the whole
 * text.
 */
#include <gtest/gtest.h>

#include <map>

#include "base/PercentVariables.h"

namespace setup {
namespace {

TEST(PercentVariables, ReferencesAreReplacedOrTheTextRefused) {
    const std::map<std::string, std::string> set{{"PLANUNG", "D:\\Planung"}, {"LEER", ""}};
    const VariableLookup lookup = [&](const std::string& name) -> std::optional<std::string> {
        const auto value = set.find(name);
        // No value must differ from an empty one: LEER vanishes from the text, FEHLT refuses it.
        if (value == set.end()) return std::nullopt;
        return value->second;
    };
    const struct {
        const char* text;
        bool expanded;
        const char* result;
    } cases[] = {
        {"C:\\Dorv\\Glasora", true, "C:\\Dorv\\Glasora"},
        {"%PLANUNG%\\Dorv\\Glasora", true, "D:\\Planung\\Dorv\\Glasora"},
        {"%PLANUNG%%LEER%\\Dorv", true, "D:\\Planung\\Dorv"},
        {"%FEHLT%\\Dorv", false, ""},
        {"%PLANUNG\\Dorv", false, ""},
        {"%%\\Dorv", false, ""},
    };
    for (const auto& c : cases) {
        std::string expanded;
        EXPECT_EQ(c.expanded, ExpandPercentVariables(c.text, lookup, expanded)) << c.text;
        // After a refusal nothing is asserted about the output.
        if (c.expanded) {
            EXPECT_EQ(c.result, expanded) << c.text;
        }
    }
}

}  // namespace
}  // namespace setup
