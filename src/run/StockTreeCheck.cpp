/*
 * Collects what a walk over a stock's folder tree reveals: findings about troublesome entries, the
 * deepest paths and the space needed on a disc. The walk reports each folder with DirectoryEntered
 * and DirectoryLeft, which keep m_names as a stack with one set of names per open folder. Entry
 * compares a name only with the top of that stack, so equal names in different folders do not
 * clash. The calls must therefore be properly nested.
 */
#include "run/StockTreeCheck.h"

#include "base/TextCase.h"
#include "model/CatalogueNames.h"
#include "run/DiscSizes.h"
#include "run/MediumFile.h"

namespace setup {

namespace {

constexpr uint64_t kFourGiB = uint64_t{1} << 32;

std::string Upper(const std::string& name) {
    std::string upper(name);
    for (char& c : upper) c = UpperCase(c);
    return upper;
}

}  // namespace

void CStockTreeCheck::DirectoryEntered(const std::string&) {
    // Pushed even for a folder that stays empty, since DirectoryLeft pops without looking.
    m_names.emplace_back();
    m_discBytes += kSectorBytes;  // the folder's own record
}

void CStockTreeCheck::DirectoryLeft() { m_names.pop_back(); }

void CStockTreeCheck::Entry(const FindEntry& entry) {
    // Strings are made only for what is kept: the walk may pass hundreds of thousands of files.
    const size_t belowLength = entry.fullPath.size() > m_root.size() ? entry.fullPath.size() - m_root.size() : 0;
    std::string& deepest = entry.isDirectory ? m_deepestDirectory : m_deepestFile;
    // Measures only the part below m_root: with a root of 10 characters and a path of 25, the last
    // 15 are kept. Of several equally long paths the first one stays, and a path no longer than
    // the root counts as 0.
    if (belowLength > deepest.size()) deepest = entry.fullPath.substr(entry.fullPath.size() - belowLength);
    if (!entry.isDirectory) m_discBytes += SectorsOf(entry.size) * kSectorBytes;

    const auto where = [&] { return OnMedium(m_sourceDir, entry.fullPath); };
    if (!m_names.empty()) {
        // The upper-case form is the key and the original spelling the value. emplace leaves an
        // existing entry alone, so a third spelling is again reported against the first.
        const auto [first, inserted] = m_names.back().emplace(Upper(entry.name), entry.name);
        if (!inserted)
            m_findings.push_back({FindingKind::kNamesDifferInCase, Severity::kError,
                                  "\"" + first->second + "\" und \"" + entry.name +
                                      "\" unterscheiden sich nur in der Groß- und Kleinschreibung",
                                  where(), "kopiert beide an dieselbe Stelle: eins überschreibt das andere"});
    }
    const std::string& name = entry.name;
    if (!IsPlainDirectoryName(name) || name.back() == '.' || name.back() == ' ')
        m_findings.push_back({FindingKind::kBadFileName, Severity::kError,
                              "Name, den Windows nicht oder nur verändert anlegt", where(),
                              "kann " + std::string(entry.isDirectory ? "den Ordner" : "die Datei") +
                                  " nicht richtig anlegen; Kopieren schlägt fehl oder trifft einen anderen Namen"});
    // Starts at exactly 4294967296 bytes, because the largest file FAT32 can hold is one byte
    // smaller. Only a warning, as other targets can take the file.
    if (!entry.isDirectory && entry.size >= kFourGiB)
        m_findings.push_back({FindingKind::kFileOver4GiB, Severity::kWarning,
                              "Datei von 4 GiB oder mehr (" + std::to_string(entry.size) + " Bytes)", where(),
                              "kopiert sie, aber FAT32-Ziele nehmen sie nicht auf, und die Disc braucht UDF"});
    // Independent of the checks above: one entry can bring several findings.
    if (entry.isLink)
        m_findings.push_back(
            {FindingKind::kLink, Severity::kError, "Verknüpfung (symbolischer Link oder Abzweigung)", where(),
             entry.isDirectoryLink ? "folgt ihr nicht: was dahinter liegt, wird nicht installiert"
                                   : "kopiert, worauf sie zeigt; auf einer Disc ohne Links fehlt sie"});
}

}  // namespace setup
