#pragma once
// The driver's command language: one command a line, "#" starts a comment line.
//
//   command arg arg ... last
//
// Arguments are separated by blanks. An argument may be written in double quotes with the
// escapes \n \r \t \\ \" and \xHH. The last argument of a command that takes a text (or a
// list row) is the rest of the line, taken literally, unless it starts with a double quote.
// Scripts are UTF-8; texts are compared as Windows-1252 bytes.
#include <stdexcept>
#include <string>
#include <vector>

namespace e2e {

// Kinds of arguments: a number (decimal or 0x hex), a word, a text (rest of line), a list
// row (a number is an index, anything else the label of the row).
enum class Arg { Number, Word, Text, Row };

struct CommandSpec {
    const char* name;
    std::vector<Arg> args;
    const char* help;
};

struct Command {
    int line = 0;
    const CommandSpec* spec = nullptr;
    std::vector<std::string> args;  // Windows-1252

    int Number(size_t i) const;
};

struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Parses a whole script (UTF-8); throws ScriptError naming the line on a mistake.
std::vector<Command> ParseScript(const std::string& utf8, const std::vector<CommandSpec>& specs);

// A number argument: decimal, or hex with 0x; throws ScriptError when it is none.
int ParseNumber(const std::string& text);

}  // namespace e2e
