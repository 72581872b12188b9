/*
 * Runs the checks of a medium in a fixed order and gathers their findings, its size on disc and
 * its longest target paths. Run reads the catalogue first, since the stocks and section names it
 * yields steer all later steps. Walking the stocks, the data directory and the root each add to
 * m_discBytes, so the comparison with the disc sizes has to follow them. CheckPathLimits fills
 * m_deepest from the paths collected during the walk, and Summarise comes last because it turns
 * these totals and the findings into text.
 */
#include "mediumcheck/MediumCheck.h"

#include <memory>

#include "base/TextCase.h"
#include "install/CopyPathBuffer.h"
#include "model/FolderListing.h"
#include "model/MediumLayout.h"
#include "platform/Platform.h"
#include "mediumcheck/CatalogueCheck.h"
#include "mediumcheck/DiscSizes.h"
#include "mediumcheck/MediumFile.h"
#include "mediumcheck/ReadmeCheck.h"
#include "mediumcheck/StockTreeCheck.h"

namespace setup {

namespace {

// CreateDirectoryA takes no path longer than this: MAX_PATH less room for an 8.3 name.
constexpr size_t kMaxDirectoryPath = 247;
// Taken from the copy buffer's own limit, so that the check and the buffer cannot drift apart.
constexpr size_t kMaxFilePath = CCopyPathBuffer::kMaxPath;

// Walks a tree only for the room it takes on the disc; what is wrong in it is not asked.
uint64_t DiscBytesOf(IFileSystem& fs, const std::string& sourceDir, const std::string& directory) {
    // StockTreeCheck needs somewhere to put its findings. This local vector keeps them out of
    // m_findings, where they would change the verdict and the counts.
    std::vector<MediumFinding> ignored;
    StockTreeCheck tree(fs, sourceDir, directory + "\\", ignored);
    WalkStockTreeOf(directory + kAllEntries, 1, &tree);
    return tree.DiscBytes();
}

// Only 1 takes the singular: "1 Befund", but "0 Befunde" and "2 Befunde".
std::string Counted(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A failed query counts as no directory, and status is looked at only after a successful one.
bool IsDirectory(IFileSystem& fs, const std::string& path) {
    EntryStatus status;
    return fs.QueryEntry(path, status) && status.kind == EntryKind::kDirectory;
}

// Case is ignored, so the folder "ABC" belongs to the section [Abc].
bool Named(const std::vector<std::string>& sections, const std::string& name) {
    for (const std::string& section : sections)
        if (EqualsNoCase(section, name)) return true;
    return false;
}

}  // namespace

// Returns kUnreadable before any folder is walked, with a single summary line. Otherwise a lone
// warning is enough for kFindings, as the verdict asks only whether m_findings is empty.
MediumVerdict MediumCheck::Run() {
    m_findings.clear();
    m_summary.clear();
    const CatalogueCheckResult catalogue = CheckCatalogue(m_fs, m_sourceDir, m_findings);
    if (!catalogue.readable) {
        m_summary.push_back("Das Medium lässt sich nicht prüfen: " + CatalogueFile(m_sourceDir) +
                            " fehlt, ist nicht lesbar oder hat keinen Abschnitt.");
        return MediumVerdict::kUnreadable;
    }

    std::vector<StockPaths> paths;
    size_t offered = 0;
    for (const auto& stock : catalogue.stocks) {
        const std::string& section = stock->m_strSection;
        const std::string folder = MediumDataDirectory(m_sourceDir) + "\\" + section;
        StockTreeCheck tree(m_fs, m_sourceDir, folder + "\\", m_findings);
        const std::unique_ptr<StockTree> walked = WalkStockTreeOf(StockPattern(m_sourceDir, section), 1, &tree);
        // No tree means the folder could not be walked. If it exists, it is reported as not
        // searched, otherwise as missing. Either way the stock is left out of the offered count,
        // the file count, the disc size and the path check.
        if (!walked) {
            if (IsDirectory(m_fs, folder))
                ReportFolderNotSearched(m_sourceDir, folder, m_findings);
            else
                m_findings.push_back({FindingKind::kStockFolderMissing, Severity::kError,
                                      "Der Ordner des Bestands fehlt", OnMedium(m_sourceDir, folder),
                                      "bietet den Bestand nicht an und installiert ihn nicht"});
            continue;
        }
        const int32_t count = walked->files;
        // An empty stock is only warned about; it still counts as offered if its stock number
        // allows it, and its folder still adds to the disc size.
        if (count == 0)
            m_findings.push_back({FindingKind::kStockEmpty, Severity::kWarning, "Der Ordner enthält keine Datei",
                                  OnMedium(m_sourceDir, folder),
                                  "bietet den Bestand mit 0 K an und registriert einen leeren Ordner"});
        if (IsOffered(*stock)) ++offered;
        m_discBytes += tree.DiscBytes();
        m_stockFiles += count;
        paths.push_back({section, tree.DeepestFile(), tree.DeepestDirectory()});
    }
    // CheckDataDirectory and CheckRoot must run before the disc comparison below, because both
    // still add to m_discBytes.
    CheckDataDirectory(catalogue.sectionNames);
    CheckRoot();
    CheckSectionFolders(catalogue.sectionNames);
    CheckPathLimits(paths);
    // Null means that the total exceeds even the last disc of the list. The list runs from
    // smallest to largest, so back() is the one to name.
    if (!SmallestDiscFor(m_discBytes)) {
        const Disc& largest = UsualDiscs().back();
        m_findings.push_back({FindingKind::kTooBigForDisc, Severity::kError,
                              "Das Medium braucht " + Megabytes(m_discBytes) + ", mehr als eine " + largest.name +
                                  " fasst",
                              "das ganze Medium", "kann nur von einer Festplatte oder Freigabe aus laufen"});
    }
    Summarise(catalogue.sectionNames.size(), offered);
    return m_findings.empty() ? MediumVerdict::kClean : MediumVerdict::kFindings;
}

// Checks what lies directly in the data directory and adds its size, leaving folders named by a
// section to the walk in Run. The flag database really means "do not report it missing": it is
// also set when a listing failed, or when something unusable bears the file's name, so that one
// cause does not give two findings.
void MediumCheck::CheckDataDirectory(const std::vector<std::string>& sectionNames) {
    const std::string data = MediumDataDirectory(m_sourceDir);
    bool database = false;
    std::vector<FindEntry> entries;
    const FolderListing listing = ListFolderEntries(m_fs, data + kAllEntries, entries);
    // If the directory does not exist either, the flag stays false and the database is reported
    // missing at the end.
    if (listing == FolderListing::kNotSearched && IsDirectory(m_fs, data)) {
        ReportFolderNotSearched(m_sourceDir, data, m_findings);
        database = true;  // not known to be missing
    }
    if (listing != FolderListing::kNotSearched) {
        // One sector for the directory itself.
        m_discBytes += kSectorBytes;
        for (const FindEntry& entry : entries) {
            const std::string where = OnMedium(m_sourceDir, entry.fullPath);
            // The link finding does not end the handling of the entry: a linked file is still
            // counted and tested below, and a linked folder still goes through the name tests.
            if (entry.isLink)
                m_findings.push_back({FindingKind::kLink, Severity::kError,
                                      "Verknüpfung (symbolischer Link oder Abzweigung)", where,
                                      "liest, worauf sie zeigt; auf einer Disc ohne Links fehlt sie"});
            if (!entry.isDirectory) {
                const bool isDatabase = EqualsNoCase(entry.name, kDatabaseFileName);
                database = database || isDatabase;
                // Files take whole sectors: 2049 bytes count as 4096, and an empty file adds
                // nothing.
                m_discBytes += SectorsOf(entry.size) * kSectorBytes;
                // An unusable database gets its own finding, because it stops every installation
                // to the hard disk. Links and all other files go to the general readability check.
                if (isDatabase && !entry.isLink && (entry.isOther || entry.unreadable))
                    m_findings.push_back({FindingKind::kDatabaseUnusable, Severity::kError,
                                          entry.isOther ? "Die Datenbankdatei ist keine gewöhnliche Datei (FIFO, "
                                                          "Gerät oder Socket)"
                                                        : "Die Datenbankdatei ist nicht lesbar (keine Leserechte)",
                                          where,
                                          "bricht jede Installation auf die Festplatte mit \"Schwerwiegender Fehler "
                                          "beim Kopieren!\" ab"});
                else
                    CheckFileReadable(m_sourceDir, entry, m_findings);
                continue;
            }
            if (Named(sectionNames, entry.name)) continue;  // walked as a stock
            if (EqualsNoCase(entry.name, kDatabaseFileName)) {
                database = true;
                m_findings.push_back({FindingKind::kDatabaseUnusable, Severity::kError,
                                      "Die Datenbankdatei ist ein Ordner, keine Datei", where,
                                      "bricht jede Installation auf die Festplatte mit \"Schwerwiegender Fehler "
                                      "beim Kopieren!\" ab"});
                // The folder's contents take room on the disc although they are of no use as a
                // database. A directory link is not followed, so its target is not counted.
                if (!entry.isDirectoryLink) m_discBytes += DiscBytesOf(m_fs, m_sourceDir, entry.fullPath);
                continue;
            }
            m_findings.push_back({FindingKind::kFolderWithoutSection, Severity::kWarning,
                                  "Kein Abschnitt der Setup.ini nennt diesen Ordner", where,
                                  "installiert ihn nie"});
            if (!entry.isDirectoryLink) m_discBytes += DiscBytesOf(m_fs, m_sourceDir, entry.fullPath);
        }
        // A listing that failed part-way may have hidden the database file.
        if (listing == FolderListing::kPartWay) {
            ReportFolderNotSearched(m_sourceDir, data, m_findings);
            database = true;  // not known to be missing
        }
    }
    if (!database)
        m_findings.push_back({FindingKind::kDatabaseMissing, Severity::kError, "Die Datenbankdatei fehlt",
                              OnMedium(m_sourceDir, DatabaseFile(m_sourceDir)),
                              "bricht jede Installation auf die Festplatte mit \"Schwerwiegender Fehler beim "
                              "Kopieren!\" ab"});
}

// Adds the size of everything in the root except the folder "Dorv" and directory links. A root
// that cannot be searched at all adds neither size nor a finding here, and the readme is checked
// in any case.
void MediumCheck::CheckRoot() {
    std::vector<FindEntry> entries;
    // m_sourceDir already ends in a backslash, so the pattern is appended directly.
    const FolderListing listing = ListFolderEntries(m_fs, m_sourceDir + "*.*", entries);
    if (listing != FolderListing::kNotSearched) {
        for (const FindEntry& entry : entries) {
            if (!entry.isDirectory) {
                m_discBytes += SectorsOf(entry.size) * kSectorBytes;
                CheckFileReadable(m_sourceDir, entry, m_findings);
            } else if (!entry.isDirectoryLink && !EqualsNoCase(entry.name, "Dorv"))
                m_discBytes += DiscBytesOf(m_fs, m_sourceDir, entry.fullPath);
        }
        // The medium's root itself, named by its full path.
        if (listing == FolderListing::kPartWay)
            ReportFolderNotSearched(m_sourceDir, m_sourceDir.substr(0, m_sourceDir.size() - 1), m_findings);
    }
    CheckReadme(m_fs, m_sourceDir, m_findings);
}

// Goes through all section names, including those the reader refused, and reports each pair of
// target and section on its own: a name too long under two targets gives two findings. A path of
// 247 characters passes, one of 248 does not.
void MediumCheck::CheckSectionFolders(const std::vector<std::string>& sectionNames) {
    for (const std::string& target : m_targets)
        for (const std::string& section : sectionNames) {
            const std::string folder = StockDirectory(target, section);
            if (folder.size() <= kMaxDirectoryPath) continue;
            m_findings.push_back({FindingKind::kSectionNoFolder, Severity::kError,
                                  "Der Abschnittsname ergibt unter " + target + " keinen Ordner: sein Pfad wäre " +
                                      std::to_string(folder.size()) + " Zeichen lang, Windows nimmt für Ordner höchstens " +
                                      std::to_string(kMaxDirectoryPath),
                                  "Setup.ini, Abschnitt [" + section + "]",
                                  "kann den Ordner des Bestands nicht anlegen und nichts davon installieren"});
        }
}

// Joins each stock's deepest paths to its folder under every target and compares them with the
// limits for files and folders. Testing only the deepest ones is enough to know whether a stock
// breaks a limit, but the finding names just that one path.
void MediumCheck::CheckPathLimits(const std::vector<StockPaths>& paths) {
    m_deepest.clear();
    for (const std::string& target : m_targets) {
        std::string deepestOverall;
        for (const StockPaths& stock : paths) {
            // A stock whose own folder cannot be made is reported once, by its section.
            if (StockDirectory(target, stock.section).size() > kMaxDirectoryPath) continue;
            const std::string folder = StockDirectory(target, stock.section) + "\\";
            // An empty relative path stays empty. Otherwise the bare stock folder with its
            // backslash would count as a file.
            const std::string file = stock.deepestFile.empty() ? "" : folder + stock.deepestFile;
            const std::string directory = stock.deepestDirectory.empty() ? "" : folder + stock.deepestDirectory;
            if (file.size() > deepestOverall.size()) deepestOverall = file;
            if (directory.size() > deepestOverall.size()) deepestOverall = directory;
            // The limits are tested separately, because a directory of 250 characters is already
            // too long whatever the file limit allows.
            const bool fileTooLong = file.size() > kMaxFilePath;
            const bool directoryTooLong = directory.size() > kMaxDirectoryPath;
            if (!fileTooLong && !directoryTooLong) continue;
            // If both are too long, the file is named, so a stock gives at most one finding per
            // target.
            const std::string& longest = fileTooLong ? file : directory;
            m_findings.push_back(
                {FindingKind::kPathTooLong, Severity::kError,
                 "Unter " + target + " wird ein Pfad " + std::to_string(longest.size()) +
                     " Zeichen lang; Windows nimmt für " +
                     (fileTooLong ? "Dateien höchstens " + std::to_string(kMaxFilePath)
                                  : "Ordner höchstens " + std::to_string(kMaxDirectoryPath)),
                 longest, "kann diese Dateien nicht kopieren und meldet jede einzeln"});
        }
        // Every target gets an entry, with length 0 if no stock contributed a path.
        m_deepest.emplace_back(target, deepestOverall.size());
    }
}

// Has to run after all checks, since it reads the finished totals, m_deepest and m_findings and
// adds no finding itself.
void MediumCheck::Summarise(size_t sections, size_t offered) {
    m_summary.push_back("Medium " + m_sourceDir + ": " + std::to_string(sections) + " Abschnitte in der Setup.ini, " +
                        std::to_string(offered) + " Bestände werden angeboten, " + std::to_string(m_stockFiles) +
                        " Dateien in den Beständen.");
    const Disc* disc = SmallestDiscFor(m_discBytes);
    m_summary.push_back("Platz auf der Disc: " + Megabytes(m_discBytes) + ", " +
                        (disc ? std::string("passt auf eine ") + disc->name : std::string("zu groß für jede übliche Disc")) +
                        ".");
    for (const auto& [target, length] : m_deepest)
        m_summary.push_back("Längster Pfad unter " + target + ": " + std::to_string(length) + " Zeichen (Dateien höchstens " +
                            std::to_string(kMaxFilePath) + ", Ordner " + std::to_string(kMaxDirectoryPath) + ").");
    size_t errors = 0;
    // Whatever is not kError counts as a warning: 5 findings with 3 errors give "5 Befunde: 3
    // Fehler, 2 Warnungen."
    for (const MediumFinding& finding : m_findings) errors += finding.severity == Severity::kError ? 1 : 0;
    if (m_findings.empty())
        m_summary.push_back("Keine Befunde: das Medium ist bereit.");
    else
        m_summary.push_back(Counted(m_findings.size(), "Befund", "Befunde") + ": " + std::to_string(errors) +
                            " Fehler, " + Counted(m_findings.size() - errors, "Warnung", "Warnungen") + ".");
}

}  // namespace setup
