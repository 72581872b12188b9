#pragma once
// A fresh folder below $TMPDIR (else /tmp) for one test, removed with everything in it when
// the object ends; folders the test took rights away from are opened up again first, and
// links are removed, never followed.
#include <string>

namespace setup::test {

class TemporaryFolder {
public:
    // The folder's name starts with prefix. Throws when no folder can be made, which fails
    // the test that asked for it.
    explicit TemporaryFolder(const std::string& prefix = "setup-test");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

}  // namespace setup::test
