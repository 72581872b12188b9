#pragma once
// One path of a copy request in its fixed 260-byte buffer: the path followed by two NUL
// bytes, so a path may be at most 258 characters long.
#include <cstddef>
#include <string>

namespace setup {

class CCopyPathBuffer {
public:
    static constexpr std::size_t kSize = 260;
    static constexpr std::size_t kMaxPath = kSize - 2;

    CCopyPathBuffer();

    // Puts path into the buffer. A path that does not fit is never cut: the buffer is left
    // empty and false comes back, so the caller fails that copy instead.
    bool Set(const std::string& path);
    const char* Data() const { return m_sz; }

private:
    char m_sz[kSize];
};

}  // namespace setup
