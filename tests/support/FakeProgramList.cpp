/*
 * Carries out the program list's folder and file operations on the fake file system it was given.
 * A removal that has to wait is queued in atRestart, and Restart later works through that queue.
 */
#include "support/FakeProgramList.h"

namespace setup::test {

bool FakeProgramList::MakeProtectedFolder(const std::string& path, std::vector<std::string>& made) {
    made.clear();
    if (failMake) return false;
    std::vector<std::string> missing;
    // Walks up to the nearest entry that exists, putting parents in front: for "C:\A\B" on an
    // empty drive it collects "C:\A", then "C:\A\B", and stops at "C:".
    for (std::string each = path; each.size() > 3 && !m_files.Find(each); each.resize(each.find_last_of('\\')))
        missing.insert(missing.begin(), each);
    for (const std::string& each : missing) {
        // On a failure here made still names the folders created before it.
        if (!m_files.MakeDirectory(each)) return false;
        made.push_back(each);
        protectedFolders.push_back(each);
    }
    return m_files.IsDirectory(path);
}

RemovalTime FakeProgramList::RemoveFile(const std::string& path) {
    if (!inUse.count(path)) return m_files.DeleteOneFile(path) ? RemovalTime::kNow : RemovalTime::kFailed;
    const FakeFileSystem::Node* node = m_files.Find(path);
    if (!node) return RemovalTime::kFailed;
    // The old path is free at once, while the content lives on under this name until Restart.
    const std::string renamed = path + ".1.alt";
    m_files.AddFile(renamed, node->data);
    m_files.Remove(path);
    atRestart.push_back(renamed);
    return RemovalTime::kAtRestart;
}

RemovalTime FakeProgramList::RemoveFolder(const std::string& path, bool afterRestart) {
    if (m_files.RemoveEmptyDirectory(path)) return RemovalTime::kNow;
    if (!afterRestart || !m_files.IsDirectory(path)) return RemovalTime::kFailed;
    atRestart.push_back(path);
    return RemovalTime::kAtRestart;
}

void FakeProgramList::Restart() {
    for (const std::string& path : atRestart) {
        // Queue order matters: files queued before their folder are gone when its turn comes.
        if (m_files.IsDirectory(path)) m_files.RemoveEmptyDirectory(path);
        else m_files.Remove(path);
    }
    atRestart.clear();
}

}  // namespace setup::test
