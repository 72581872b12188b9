#include "upkeep/TreeComparison.h"

#include <map>

#include "base/PathText.h"
#include "base/TextCase.h"
#include "model/MediumLayout.h"
#include "platform/Platform.h"

namespace setup {

namespace {

// The entries of a folder by their name without regard to case; false when it cannot be
// listed.
bool ListFolder(const std::string& folder, std::map<std::string, FindEntry>& entries,
                std::vector<std::string>& order) {
    std::unique_ptr<IDirectorySearch> search = Sys().fs->FindFirst(folder + kAllEntries);
    if (!search) return false;
    for (FindEntry entry; search->Next(entry);) {
        if (entry.isDots) continue;
        order.push_back(entry.name);
        entries.emplace(Folded(entry.name), entry);
    }
    return true;
}

class Comparison {
public:
    Comparison(const ComparisonHooks& hooks, std::vector<FileDifference>& out) : m_hooks(hooks), m_out(out) {}

    // installedPresent: whether the installed folder exists as a folder.
    ComparisonEnd Folder(const std::string& medium, const std::string& installed, const std::string& relative,
                         bool installedPresent) {
        std::map<std::string, FindEntry> mediumEntries;
        std::vector<std::string> mediumOrder;
        if (!ListFolder(medium, mediumEntries, mediumOrder)) return ComparisonEnd::kMediumUnreadable;
        std::map<std::string, FindEntry> installedEntries;
        std::vector<std::string> installedOrder;
        if (installedPresent && !ListFolder(installed, installedEntries, installedOrder)) installedPresent = false;

        for (const std::string& name : mediumOrder) {
            const FindEntry& entry = mediumEntries.at(Folded(name));
            const auto there = installedEntries.find(Folded(name));
            const FindEntry* other = there == installedEntries.end() ? nullptr : &there->second;
            const std::string path = relative + entry.name;
            if (entry.isDirectory) {
                if (entry.isDirectoryLink) continue;  // never copied, so never compared
                const bool present = other && other->isDirectory && !other->isDirectoryLink;
                if (other && !present) m_out.push_back({path + "\\", Difference::kNotAFile});
                const ComparisonEnd end = Folder(entry.fullPath, installed + "\\" + entry.name, path + "\\", present);
                if (end == ComparisonEnd::kStopped) return end;
                // Nothing below it could be compared: a fault, never silence.
                if (end == ComparisonEnd::kMediumUnreadable) m_out.push_back({path + "\\", Difference::kMediumUnreadable});
                continue;
            }
            if (m_hooks.beforeFile && m_hooks.beforeFile(entry.name)) return ComparisonEnd::kStopped;
            File(entry, other, path);
            if (m_hooks.afterFile) m_hooks.afterFile();
        }
        for (const std::string& name : installedOrder) {
            if (mediumEntries.count(Folded(name))) continue;
            const FindEntry& entry = installedEntries.at(Folded(name));
            m_out.push_back({relative + entry.name + (entry.isDirectory ? "\\" : ""), Difference::kExtra});
        }
        return ComparisonEnd::kDone;
    }

private:
    void File(const FindEntry& medium, const FindEntry* installed, const std::string& path) {
        if (!installed) return m_out.push_back({path, Difference::kMissing});
        if (installed->isDirectory) return m_out.push_back({path, Difference::kNotAFile});
        if (installed->size != medium.size) return m_out.push_back({path, Difference::kSize});
        switch (Sys().fs->CompareFiles(medium.fullPath, installed->fullPath)) {
            case kFilesEqual: return;
            case kFilesDiffer: return m_out.push_back({path, Difference::kContents});
            case kFirstUnreadable: return m_out.push_back({path, Difference::kMediumUnreadable});
            default: return m_out.push_back({path, Difference::kUnreadable});
        }
    }

    const ComparisonHooks& m_hooks;
    std::vector<FileDifference>& m_out;
};

}  // namespace

bool IsFault(Difference kind) { return kind != Difference::kExtra; }

std::string DifferenceText(Difference kind) {
    switch (kind) {
        case Difference::kMissing: return "fehlt";
        case Difference::kSize: return "andere Größe";
        case Difference::kContents: return "anderer Inhalt";
        case Difference::kNotAFile: return "keine Datei";
        case Difference::kUnreadable: return "nicht lesbar";
        case Difference::kMediumUnreadable: return "auf dem Medium nicht lesbar";
        case Difference::kExtra: return "nur in der Installation";
    }
    return "";
}

ComparisonEnd CompareTrees(const std::string& medium, const std::string& installed, const ComparisonHooks& hooks,
                           std::vector<FileDifference>& differences) {
    EntryStatus status;
    const bool present = Sys().fs->QueryEntry(installed, status) && status.kind == EntryKind::kDirectory;
    return Comparison(hooks, differences).Folder(medium, installed, "", present);
}

}  // namespace setup
