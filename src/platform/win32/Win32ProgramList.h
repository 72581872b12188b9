#pragma once
// Windows' list of installed programs: the program files folder of this program's bitness,
// folders with an access list of their own, files in use removed at the next start.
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

// The access list of the copy's folders: full control for the system and the
// administrators, read and run for the users, inherited by everything inside and not
// inheriting from the parent (SDDL).
inline constexpr char kProtectedFolderSddl[] =
    "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

}  // namespace setup::win32
