#pragma once
// The run's events as a list of lines a test can compare: the start and end of each stock's
// copy with its counts, failed files, dropped files removed or kept, and the copy's end.
#include <string>
#include <vector>

#include "model/Dataset.h"
#include "model/RunEvents.h"

namespace setup::test {

class RecordingEvents : public IRunEvents {
public:
    std::vector<std::string> events;
    void StockCopyStarting(const CDataset& d) override { events.push_back("start " + d.m_strSection); }
    void FileCopyFailed(const std::string& path) override { events.push_back("failed " + path); }
    void CopyEnded(int code, bool byUser) override {
        events.push_back("end " + std::to_string(code) + (byUser ? " by user" : ""));
    }
    void StockCopyEnded(const CDataset& d) override {
        events.push_back("stock " + d.m_strSection + " copied " + std::to_string(d.m_nCopiedFiles) + " unchanged " +
                         std::to_string(d.m_nUnchangedFiles) + " removed " + std::to_string(d.m_nRemovedFiles) +
                         " failed " + std::to_string(d.m_nCopyFailures));
    }
    void DroppedFileRemoved(const std::string& path) override { events.push_back("removed " + path); }
    void DroppedFileKept(const std::string& path) override { events.push_back("kept " + path); }
};

}  // namespace setup::test
