#include "install/CopySpace.h"

#include <algorithm>

#include "base/TextCase.h"
#include "install/NewEdition.h"
#include "model/CopyThreads.h"
#include "model/MediumLayout.h"
#include "model/SetupData.h"
#include "platform/Platform.h"

namespace setup {
namespace {

// The cluster size the size scan assumes while none is known.
constexpr int64_t kFallbackClusterSize = 32768;

bool FolderThere(const std::string& path) {
    EntryStatus status;
    return Sys().fs->QueryEntry(path, status) && status.kind == EntryKind::kDirectory;
}

// foldersMade: the folders made since the last step, for the next one.
void AddSteps(const StockFolder& folder, const std::string& installed, const std::string& relative,
              const CNewEdition& previous, bool copyAll, std::vector<CopySpaceStep>& steps, int32_t& foldersMade) {
    IFileSystem& fs = *Sys().fs;
    for (const StockTreeEntry& entry : folder.entries) {
        switch (entry.kind) {
            case StockTreeEntry::Kind::kFolder:
                if (!FolderThere(installed + entry.name)) ++foldersMade;
                AddSteps(*entry.folder, installed + entry.name + "\\", relative + entry.name + "\\", previous, copyAll,
                         steps, foldersMade);
                break;
            case StockTreeEntry::Kind::kUnreadableFolder: {
                // Made empty; takes a place among those in flight.
                if (!FolderThere(installed + entry.name)) ++foldersMade;
                CopySpaceStep step;
                step.foldersMade = foldersMade;
                foldersMade = 0;
                steps.push_back(step);
                break;
            }
            case StockTreeEntry::Kind::kFile: {
                EntryStatus status;
                const bool there = fs.QueryEntry(installed + entry.name, status) && status.kind == EntryKind::kFile;
                CopySpaceStep step;
                step.foldersMade = foldersMade;
                foldersMade = 0;
                const bool unchanged = !copyAll && there && status.size == entry.size &&
                                       status.modified == entry.modified &&
                                       previous.RecordedAs(relative + entry.name, entry.size, entry.modified);
                if (!unchanged) {
                    step.written = true;
                    step.size = entry.size;
                    step.replaced = there ? status.size : 0;
                }
                steps.push_back(step);
                break;
            }
        }
    }
}

}  // namespace

int64_t CopyPeakBytes(const std::vector<CopySpaceStep>& steps, int64_t clusterSize, int threads) {
    const int64_t cluster = clusterSize > 0 ? clusterSize : kFallbackClusterSize;
    const size_t window = static_cast<size_t>(std::max(threads, 1));
    // The copy starts an entry only when fewer than `window` are in hand, and hands them back
    // in order: so at any moment every entry before some k is in place, those from k on up
    // to `window` of them are in flight, and the rest have not begun.
    const auto inFlight = [cluster](const CopySpaceStep& step) {
        return step.foldersMade * cluster + (step.written ? (static_cast<int64_t>(step.size) / cluster + 1) * cluster : 0);
    };
    const auto inPlace = [&](const CopySpaceStep& step) {
        return inFlight(step) - (step.written ? static_cast<int64_t>(step.replaced) / cluster * cluster : 0);
    };
    int64_t done = 0;       // entries before k, in place
    int64_t flying = 0;     // the entries k .. k + window - 1, in flight
    int64_t peak = 0;
    size_t end = 0;
    for (size_t k = 0; k <= steps.size(); ++k) {
        while (end < steps.size() && end < k + window) flying += inFlight(steps[end++]);
        peak = std::max(peak, done + flying);
        if (k == steps.size()) break;
        flying -= inFlight(steps[k]);
        done += inPlace(steps[k]);
    }
    return peak;
}

std::vector<CopySpaceStep> CopySpaceSteps(const StockTree& tree, const std::string& stockFolder,
                                          const CNewEdition& previous, bool copyAll) {
    std::vector<CopySpaceStep> steps;
    int32_t foldersMade = FolderThere(stockFolder) ? 0 : 1;
    AddSteps(tree.root, stockFolder + "\\", "", previous, copyAll, steps, foldersMade);
    if (foldersMade > 0) {
        // Folders made after the last file: the copy makes them all the same.
        CopySpaceStep step;
        step.foldersMade = foldersMade;
        steps.push_back(step);
    }
    return steps;
}

void MeasureCopySpace(CSetupData& data, CDataset& dataset, const std::string& target) {
    dataset.m_nNeededK = dataset.m_nSize;
    dataset.m_bNewEdition = 0;
    const std::shared_ptr<const StockTree> tree = dataset.m_pTree;
    if (!tree || !IsOffered(dataset) || data.m_copySettings.copyAll) return;
    // The copy works from this tree only when it was found where the copy reads the stock.
    const std::string pattern = StockPattern(data.m_strSourceDir, dataset.m_strSection);
    if (!EqualsNoCase(tree->directory, pattern.substr(0, pattern.size() - (sizeof kAllEntries - 1)))) return;
    const std::string folder = StockDirectory(target, dataset.m_strSection);
    CNewEdition previous(*Sys().fs);
    previous.Load(dataset.m_strSection, folder);
    if (!previous.Usable()) return;
    const int64_t bytes =
        CopyPeakBytes(CopySpaceSteps(*tree, folder, previous, false), data.m_nClusterSize, CopyThreads(data));
    dataset.m_nNeededK = (bytes + 1023) / 1024;
    dataset.m_bNewEdition = 1;
}

}  // namespace setup
