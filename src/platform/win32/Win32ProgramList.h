#pragma once
// Windows' list of installed programs: the program files folder of this program's bitness,
// folders with the protected access list (Win32ProtectedFolder.h), files in use removed at
// the next start.
#include "platform/ProgramList.h"

namespace setup::win32 {

class Win32ProgramList : public IProgramList {
public:
    std::string ProgramFolder() override;
    bool MakeProtectedFolder(const std::string& folder, std::vector<std::string>& made) override;
    RemovalTime RemoveFile(const std::string& path) override;
    RemovalTime RemoveFolder(const std::string& path, bool afterRestart) override;
    std::string Today() override;
};

}  // namespace setup::win32
