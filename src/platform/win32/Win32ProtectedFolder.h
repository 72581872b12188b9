#pragma once
// The folders only administrators change: the records' folder and the program copy's
// folders, made with one access list.
#include <string>

namespace setup::win32 {

// Full control for the system and the administrators, read and run for the users,
// inherited by everything inside and not inheriting from the parent (SDDL).
inline constexpr char kProtectedFolderSddl[] = "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

// Creates one folder, whose parent exists, with that list: given at creation and set again
// explicitly (protected from the parent's). False when either fails, and then a folder just
// made is taken away again. Windows without access lists (95, 98), which lacks the
// functions, gets a plain folder.
bool CreateProtectedDirectory(const std::string& path);

}  // namespace setup::win32
