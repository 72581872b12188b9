#pragma once
// Copies the database file and every selected stock's tree onto the disk, file by file,
// reporting on the copy progress page, and ends by running the registry wait box.
#include <string>
#include <vector>

#include "platform/Ui.h"

namespace setup {

// The copy page's status while a stock's file is copied, before the file's name.
inline constexpr char kStockCopyStatus[] = "Kopiere Badplandatei... ";

inline constexpr int COPY_DONE = 0;
inline constexpr int COPY_ABORTED = 2;
inline constexpr int COPY_NOTHING_SELECTED = 3;
// Kept from starting by the run's listener (a dry run); nothing touched.
inline constexpr int COPY_NOT_STARTED = 4;

// What the engine uses of the copy progress page.
class ICopyPage {
public:
    virtual ~ICopyPage() = default;
    virtual void SetStatusText(const std::string& text) = 0;  // control 1037
    virtual void ProgressSetRange(int lower, int upper) = 0;  // progress control 1034
    virtual void ProgressSetStep(int step) = 0;
    virtual void ProgressSetPos(int pos) = 0;
    virtual void ProgressStepIt() = 0;
    virtual bool AbortRequested() const = 0;  // m_bAbort
    virtual WindowHandle OwnerWindow() const = 0;  // the page's parent window
};

// Copies one file of a stock as the engine does, with the page's copy request: never a
// truncated file under the destination's name, an existing one replaced, missing folders
// made; afterwards a destination that exists is made writable. True when copied.
bool CopyStockFile(const ICopyPage& page, const std::string& from, const std::string& to);

class CCopyEngine {
public:
    explicit CCopyEngine(ICopyPage& page) : m_page(page) {}

    // One of COPY_DONE, COPY_ABORTED, COPY_NOTHING_SELECTED, COPY_NOT_STARTED.
    int CopySelectedDatasets();
    // pattern: a source directory followed by "\*.*"; destination ends in a backslash.
    // Counts the files it copies and those it cannot copy, which each stock keeps.
    bool CopyTree(std::string pattern, std::string destination, std::string statusPrefix);

private:
    // Records what the copy put into the stock's folder (StockRecord.h).
    void RecordStockFiles(const std::string& section, const std::string& target);

    ICopyPage& m_page;
    std::string m_stockDestination;        // the folder of the stock being copied, with a backslash
    std::vector<std::string> m_stockFiles;  // what the copy put there, relative to it
    int m_nFailedFiles = 0;  // over the whole copy
    int m_nCopiedFiles = 0;
};

}  // namespace setup
