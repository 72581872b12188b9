#pragma once
// Windows' list of installed programs for the tests, on a FakeFileSystem: the program
// folder is a fixed path, protected folders are plain folders remembered as protected,
// files named in inUse cannot be deleted (as a running program) and are renamed and kept
// for "the next start", and any operation can be made to fail.
#include <set>
#include <string>
#include <vector>

#include "platform/ProgramList.h"
#include "support/FakeFileSystem.h"

namespace setup::test {

class FakeProgramList : public IProgramList {
public:
    explicit FakeProgramList(FakeFileSystem& files) : m_files(files) {}

    std::string ProgramFolder() override { return folder; }
    bool MakeProtectedFolder(const std::string& path, std::vector<std::string>& made) override;
    RemovalTime RemoveFile(const std::string& path) override;
    RemovalTime RemoveFolder(const std::string& path, bool afterRestart) override;
    std::string Today() override { return today; }

    // Deletes what is due at the next start, in order: as Windows does when it starts.
    void Restart();

    std::string folder = "C:\\Program Files\\Kelvaro\\Setup";
    std::string today = "20240315";
    bool failMake = false;
    std::set<std::string> inUse;  // paths that cannot be deleted now
    std::vector<std::string> protectedFolders;
    std::vector<std::string> atRestart;  // what goes at the next start, in order

private:
    FakeFileSystem& m_files;
};

}  // namespace setup::test
