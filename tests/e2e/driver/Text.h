#pragma once
// Text conversions of the driver: scripts are UTF-8, the program under test speaks
// Windows-1252, and the log is UTF-8 again.
#include <string>

namespace e2e {

std::string Cp1252FromUtf8(const std::string& utf8);
std::string Utf8FromCp1252(const std::string& cp1252);
// A Windows-1252 text for the log: UTF-8, with line breaks and tabs shown as \n, \r, \t.
std::string Printable(const std::string& cp1252);

}  // namespace e2e
