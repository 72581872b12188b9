#pragma once
// A file system held in memory, with DOS paths, attributes and a fixed enumeration order
// (the order entries were added), for tests that must know that order.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace setup::test {

inline constexpr unsigned kAttrReadOnly = 0x1;
inline constexpr unsigned kAttrHidden = 0x2;
inline constexpr unsigned kAttrSystem = 0x4;

class MemoryFileSystem : public IFileSystem {
public:
    struct Node {
        bool directory = false;
        bool directoryLink = false;
        std::string data;
        unsigned attributes = 0;
        std::vector<std::pair<std::string, std::unique_ptr<Node>>> children;
    };

    // Builders; missing parent directories are made.
    void AddFile(const std::string& path, const std::string& data, unsigned attributes = 0);
    void AddDirectory(const std::string& path);
    void AddDirectoryLink(const std::string& path);

    // The node at a path (names compared without regard to case); null when missing.
    const Node* Find(const std::string& path) const;
    bool IsFile(const std::string& path) const;
    bool IsDirectory(const std::string& path) const;

    std::unique_ptr<IDirectorySearch> FindFirst(const std::string& pattern) override;
    bool MakeDirectory(const std::string& path) override;
    bool CopyOneFile(const CopyRequest& request) override;
    bool FileExists(const std::string& path) override;
    bool ResetAttributes(const std::string& path) override;
    std::unique_ptr<IFileReader> OpenForReading(const std::string& path) override;
    std::string ModuleFileName() override { return "D:\\SETUP.EXE"; }

private:
    Node* Lookup(const std::string& path) const;
    Node* MakePath(const std::string& path);

    std::map<char, std::unique_ptr<Node>> m_drives;
};

}  // namespace setup::test
