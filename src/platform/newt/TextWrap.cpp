#include "platform/newt/TextWrap.h"

#include <algorithm>

namespace setup::newtui {

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else if (c == '\t') {
            lines.back().append(8 - lines.back().size() % 8, ' ');
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

std::vector<std::string> WrapText(const std::string& text, int width) {
    width = std::max(width, 1);
    const auto w = static_cast<size_t>(width);
    std::vector<std::string> out;
    for (const std::string& line : SplitLines(text)) {
        size_t pos = 0;
        if (line.size() <= w) {
            out.push_back(line);
            continue;
        }
        while (pos < line.size()) {
            if (line.size() - pos <= w) {
                out.push_back(line.substr(pos));
                break;
            }
            // The last blank that lets the line end within the width.
            size_t cut = line.rfind(' ', pos + w);
            if (cut == std::string::npos || cut < pos) {
                out.push_back(line.substr(pos, w));  // one word wider than the line
                pos += w;
            } else {
                size_t end = cut;
                while (end > pos && line[end - 1] == ' ') --end;
                if (end == pos) {
                    // Only blanks before the break: skip them.
                    pos = cut + 1;
                    continue;
                }
                out.push_back(line.substr(pos, end - pos));
                pos = cut + 1;
            }
            while (pos < line.size() && line[pos] == ' ') ++pos;
        }
    }
    return out;
}

std::string FitText(const std::string& text, int width) {
    return text.size() <= static_cast<size_t>(std::max(width, 0)) ? text : text.substr(0, std::max(width, 0));
}

std::string PadText(const std::string& text, int width, bool right) {
    std::string out = FitText(text, width);
    const std::string blanks(static_cast<size_t>(std::max(width, 0)) - out.size(), ' ');
    return right ? out.insert(0, blanks) : out.append(blanks);
}

}  // namespace setup::newtui
