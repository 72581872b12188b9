#pragma once
// A file system that passes every call to another one (or fails it when there is none),
// except the executable's path, which the test chooses.
#include <string>

#include "platform/FileSystem.h"

namespace setup::testing {

class ModulePathFileSystem : public IFileSystem {
public:
    ModulePathFileSystem(IFileSystem* inner, std::string modulePath) : m_inner(inner), m_module(std::move(modulePath)) {}

    std::unique_ptr<IDirectorySearch> FindFirst(const std::string& pattern) override {
        return m_inner ? m_inner->FindFirst(pattern) : nullptr;
    }
    bool MakeDirectory(const std::string& path) override { return m_inner && m_inner->MakeDirectory(path); }
    bool CopyOneFile(const CopyRequest& request) override { return m_inner && m_inner->CopyOneFile(request); }
    bool FileExists(const std::string& path) override { return m_inner && m_inner->FileExists(path); }
    bool ResetAttributes(const std::string& path) override { return m_inner && m_inner->ResetAttributes(path); }
    std::unique_ptr<IFileReader> OpenForReading(const std::string& path) override {
        return m_inner ? m_inner->OpenForReading(path) : nullptr;
    }
    std::string ModuleFileName() override { return m_module; }

private:
    IFileSystem* m_inner;
    std::string m_module;
};

}  // namespace setup::testing
