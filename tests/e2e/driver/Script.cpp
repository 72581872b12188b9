/*
 * Turns a script's text into a list of commands that are checked before the first of them runs.
 * ParseScript cuts the text into lines, converts each to Windows-1252 and lets a LineReader take
 * it apart from left to right; the command's spec decides how each argument is read. Mistakes
 * surface as ScriptError, and those found while parsing carry the line number.
 */
#include "Script.h"

#include <cctype>
#include <cstdlib>

#include "Text.h"

namespace e2e {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Keeps a reference to the line, so the string must outlive the reader. Each read moves m_pos
// forward and none goes back.
class LineReader {
public:
    LineReader(const std::string& text, int line) : m_text(text), m_line(line) {}

    void SkipBlanks() {
        while (m_pos < m_text.size() && IsBlank(m_text[m_pos])) ++m_pos;
    }
    bool AtEnd() {
        SkipBlanks();
        return m_pos >= m_text.size();
    }
    // One argument: a quoted string, or characters up to the next blank.
    std::string Token() {
        SkipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == '"') return Quoted();
        const size_t start = m_pos;
        while (m_pos < m_text.size() && !IsBlank(m_text[m_pos])) ++m_pos;
        return m_text.substr(start, m_pos - start);
    }
    // The last argument: a quoted string, or the rest of the line as it stands.
    std::string Rest() {
        SkipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == '"') return Quoted();
        // Quotes inside the text and blanks at its end are kept; only the blanks before it are
        // gone.
        std::string rest = m_text.substr(m_pos);
        m_pos = m_text.size();
        return rest;
    }
    [[noreturn]] void Fail(const std::string& what) const {
        throw ScriptError("line " + std::to_string(m_line) + ": " + what);
    }

private:
    std::string Quoted() {
        std::string out;
        ++m_pos;  // opening quote
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (c == '"') {
                // A closing quote must be followed by a blank or the line's end, so "a"b is an
                // error and not two arguments.
                if (m_pos < m_text.size() && !IsBlank(m_text[m_pos])) Fail("text after a closing quote");
                return out;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the last character leaves the loop and is reported as a missing
            // closing quote.
            if (m_pos >= m_text.size()) break;
            const char e = m_text[m_pos++];
            switch (e) {
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case '\\': out += '\\'; break;
                case '"': out += '"'; break;
                case 'x': {
                    const int hi = m_pos < m_text.size() ? HexDigit(m_text[m_pos]) : -1;
                    const int lo = m_pos + 1 < m_text.size() ? HexDigit(m_text[m_pos + 1]) : -1;
                    if (hi < 0 || lo < 0) Fail("\\x needs two hex digits");
                    // Escapes are decoded after the line's conversion, so this is a Windows-1252
                    // byte: \xE4 gives 14 * 16 + 4 = 228.
                    out += static_cast<char>(hi * 16 + lo);
                    m_pos += 2;
                    break;
                }
                default: Fail(std::string("unknown escape \\") + e);
            }
        }
        Fail("missing closing quote");
    }

    const std::string& m_text;
    int m_line;
    size_t m_pos = 0;
};

}  // namespace

int ParseNumber(const std::string& text) {
    if (text.empty()) throw ScriptError("a number is missing");
    char* end = nullptr;
    // The base is explicit, so 010 is ten and not octal. A bare 0x is read as decimal, stops at
    // the x and is refused.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const long value = std::strtol(text.c_str(), &end, hex ? 16 : 10);
    if (!end || *end != '\0') throw ScriptError("not a number: " + text);
    return static_cast<int>(value);
}

int Command::Number(size_t i) const { return ParseNumber(args.at(i)); }

std::vector<Command> ParseScript(const std::string& utf8, const std::vector<CommandSpec>& specs) {
    std::vector<Command> commands;
    int lineNumber = 0;
    size_t start = 0;
    // With <= a script ending in a line break yields one more, empty line, which is skipped; the
    // last line sets start to size + 1, which ends the loop.
    while (start <= utf8.size()) {
        size_t end = utf8.find('\n', start);
        if (end == std::string::npos) end = utf8.size();
        std::string line = Cp1252FromUtf8(utf8.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();

        LineReader reader(line, lineNumber);
        if (reader.AtEnd()) continue;
        const std::string name = reader.Token();
        // Tested after the first token only, so unbalanced quotes further on in a comment do no
        // harm.
        if (name[0] == '#') continue;

        Command command;
        command.line = lineNumber;
        for (const CommandSpec& spec : specs)
            if (name == spec.name) command.spec = &spec;
        if (!command.spec) reader.Fail("unknown command '" + name + "'");

        const std::vector<Arg>& kinds = command.spec->args;
        for (size_t i = 0; i < kinds.size(); ++i) {
            // An empty text has to be written as "", since a line that ends here counts as a
            // missing argument.
            if (reader.AtEnd()) reader.Fail(name + " needs " + std::to_string(kinds.size()) + " argument(s)");
            const bool last = i + 1 == kinds.size();
            const bool rest = last && (kinds[i] == Arg::Text || kinds[i] == Arg::Row);
            std::string value = rest ? reader.Rest() : reader.Token();
            if (kinds[i] == Arg::Number) {
                // The value is only checked here and stored as text; ParseNumber knows no line, so
                // its message is thrown again through the reader.
                try {
                    ParseNumber(value);
                } catch (const ScriptError& e) {
                    reader.Fail(e.what());
                }
            }
            command.args.push_back(std::move(value));
        }
        if (!reader.AtEnd()) reader.Fail("too many arguments for " + name);
        commands.push_back(std::move(command));
    }
    return commands;
}

}  // namespace e2e
