#pragma once
// The room on the target drive that copying a stock takes. A first installation needs the
// stock's full size, every file rounded as the size scan rounds. A stock installed over its
// own earlier installation (install/NewEdition.h) needs only what its copy adds: the
// files it writes, less the files they replace, plus the temporary copies of the files in
// flight at once (a file is written beside its final name and renamed over the old one, so
// the old one's room comes back only then; a copy that overwrites in place takes less). The
// files the new edition drops are not counted as freed: they are removed after the stock's
// copy, when the room is needed no more.
#include <cstdint>
#include <string>
#include <vector>

#include "model/StockTree.h"

namespace setup {

class CDataset;
class CNewEdition;
class CSetupData;

// One entry of a stock's copy, in the order the copy starts them.
struct CopySpaceStep {
    bool written = false;   // false: left as it is, or a folder that cannot be read
    uint64_t size = 0;      // of the medium's file, when written
    uint64_t replaced = 0;  // of the installed file it replaces; 0 when there is none
    int32_t foldersMade = 0;  // folders the copy makes just before this entry, a cluster each
};

// The most room the steps hold at once above what the drive held before them, with threads
// entries in flight (as many as the copy keeps): a written file takes its size rounded as
// the size scan rounds while it is in flight (the old file is still there), and once in
// place that less the whole clusters the file it replaced filled; a folder made takes a
// cluster from then on. Never below 0.
int64_t CopyPeakBytes(const std::vector<CopySpaceStep>& steps, int64_t clusterSize, int threads);

// The steps of copying tree into stockFolder (no trailing backslash) as the copy engine
// decides them: a file that previous recorded with the medium's size and time and whose
// installed copy still has them is left (unless copyAll); every other file is written and
// replaces what lies at its place, when that is a file; folders not there yet are made.
std::vector<CopySpaceStep> CopySpaceSteps(const StockTree& tree, const std::string& stockFolder,
                                          const CNewEdition& previous, bool copyAll);

// Sets the stock's m_nNeededK and m_bNewEdition for a copy into target (ending in the Dorv
// directory): its m_nSize, unless its record proves an earlier installation in that very
// folder and not every file is to be copied (/ALL); then what its copy adds, in K rounded up.
void MeasureCopySpace(CSetupData& data, CDataset& dataset, const std::string& target);

}  // namespace setup
