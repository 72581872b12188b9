#pragma once

#include <windows.h>

#include <memory>
#include <string>

namespace setup::win32 {

// The folder below which changes go only through plain folders and files: a junction,
// symbolic link or mount point below it is never followed, nor a folder or file whose opened
// handle's final path lies elsewhere than its name says (a link the system does not mark, as
// a Unix link under Wine). Empty: no such folder. Set before any copy starts; setting it
// (again) also lets go of every folder held for the changes before.
void ConfineChangesTo(const std::string& folder);

// Lets go of the checked folders kept for the next changes (see CConfinedFolder), so that
// they can be removed or renamed; those still in use by a change stay held until it ends.
void LetGoOfCheckedFolders();

struct HeldFolder;

// The folders from the confining folder down to one folder, each opened without following a
// link and held without delete sharing: while held, none of them can be renamed, removed or
// replaced by a link, so what is written into the last one stays below the confining folder.
// A folder once checked stays held for the next changes in and below it (the copies of a
// folder's files share it) until LetGoOfCheckedFolders or ConfineChangesTo; a change that
// uses it holds it until the change ends.
class CConfinedFolder {
public:
    CConfinedFolder() = default;
    ~CConfinedFolder();
    CConfinedFolder(const CConfinedFolder&) = delete;
    CConfinedFolder& operator=(const CConfinedFolder&) = delete;

    // True when folder is not below the confining folder, or when every folder down to it
    // is a plain folder whose final path is the one its name gives; false (nothing held) when
    // one is a link or lies elsewhere. A folder that does not exist yet ends the walk: the
    // folders above it are held, and what is made in it is made below them (Complete() then
    // says false).
    bool Hold(const std::string& folder);
    // Whether the last Hold reached the folder itself (it exists and is held).
    bool Complete() const { return m_complete; }
    // The first folder on the way that the last Hold found missing; empty when Complete().
    const std::string& Missing() const { return m_missing; }
    // True when the file at path (below the held folder) is missing or a plain file whose
    // final path is the one its name gives.
    bool PlainFile(const std::string& path) const;

private:
    std::shared_ptr<const HeldFolder> m_held;  // the deepest folder held, with those above it
    std::string m_finalRoot;
    std::string m_root;
    std::string m_missing;
    bool m_complete = true;
};

}  // namespace setup::win32
