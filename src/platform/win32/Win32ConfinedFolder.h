#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace setup::win32 {

// The folder below which changes go only through plain folders and files: a junction,
// symbolic link or mount point below it is never followed, nor a folder or file whose opened
// handle's final path lies elsewhere than its name says (a link the system does not mark, as
// a Unix link under Wine). Empty: no such folder. Set before any copy starts.
void ConfineChangesTo(const std::string& folder);

// The folders from the confining folder down to one folder, each opened without following a
// link and held without delete sharing: while held, none of them can be renamed, removed or
// replaced by a link, so what is written into the last one stays below the confining folder.
class CConfinedFolder {
public:
    CConfinedFolder() = default;
    ~CConfinedFolder();
    CConfinedFolder(const CConfinedFolder&) = delete;
    CConfinedFolder& operator=(const CConfinedFolder&) = delete;

    // True when folder is not below the confining folder, or when every folder down to it
    // is a plain folder whose final path is the one its name gives; false (nothing held) when
    // one is a link or lies elsewhere. A folder that does not exist yet ends the walk: the
    // folders above it are held, and what is made in it is made below them.
    bool Hold(const std::string& folder);
    // True when the file at path (below the held folder) is missing or a plain file whose
    // final path is the one its name gives.
    bool PlainFile(const std::string& path) const;

private:
    void Release();
    std::vector<HANDLE> m_held;
    std::string m_finalRoot;
    std::string m_root;
};

}  // namespace setup::win32
