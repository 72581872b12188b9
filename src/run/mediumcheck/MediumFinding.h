#pragma once
// One thing a check of an installation medium found: how bad it is, what it is, where it
// lies, and what the wizard would do with it on the customer's machine.
#include <string>

namespace setup {

enum class FindingKind {
    kCatalogueStops,       // a section the catalogue reader gives up on: no wizard at all
    kSectionNameAltered,   // a section name Windows changes when it makes the folder
    kShortNameMissing,     // no "Kurzform": the list and the registry say "Fehler"
    kShortNameCut,         // "Kurzform" longer than the reader takes
    kShortNameTwice,       // two stocks with the same "Kurzform"
    kStockNumberMissing,   // "Bestandsnummer" missing, empty or 0: never offered
    kStockNumberGarbled,   // "Bestandsnummer" with more than digits ("12abc" reads as 12)
    kCatalogueUtf8,        // the catalogue saved as UTF-8
    kStockFolderMissing,   // a section whose folder is not on the medium
    kStockEmpty,           // a stock folder without a single file
    kFolderWithoutSection, // a folder below Dorv that no section names
    kNamesDifferInCase,    // two names in one folder that differ only in letter case
    kBadFileName,          // a file or folder name Windows cannot use or changes
    kPathTooLong,          // a path below the target beyond what Windows and the copy take
    kFileOver4GiB,         // a file of 4 GiB or more
    kLink,                 // a symbolic link, junction or other reparse point
    kNotRegularFile,       // a FIFO, device or socket where a file is copied
    kUnreadable,           // a file or folder the running user cannot read
    kTooDeep,              // a folder deeper than a directory search reaches
    kSectionNoFolder,      // a section name that cannot become a folder below the target
    kDatabaseMissing,      // no Dorv\Dorv_cbp.mdw
    kDatabaseUnusable,     // Dorv\Dorv_cbp.mdw no regular file, or unreadable
    kReadmeMissing,        // no Dorv.txt
    kReadmeUtf8,           // the readme saved as UTF-8
    kReadmeLineEnds,       // readme lines ending in LF alone
    kReadmeTooWide,        // readme lines wider than the finish page's text box
    kTooBigForDisc,        // more than the largest usual disc holds
};

enum class Severity {
    kError,    // the installation goes wrong: data missing, wrong or nothing installed
    kWarning,  // the installation may go wrong or look wrong
};

struct MediumFinding {
    FindingKind kind;
    Severity severity;
    std::string what;    // what is wrong, one German sentence
    std::string where;   // the file, folder or section
    std::string wizard;  // what the wizard would do with it
};

// "Fehler: <what> | <where> | Setup: <wizard>" (Windows-1252).
std::string FindingLine(const MediumFinding& finding);

}  // namespace setup
