#pragma once
// The record of what an installation put into one stock's folder: the folder, the database
// file, and every file copied there with its size and modification time. It lies outside
// the stock's folder and outside the registry values the planning programs read, one file
// per stock below the common data folder (IFileSystem::CommonDataDirectory), and is
// replaced when the stock's copy ends. Removing a stock deletes exactly the listed files
// that are unchanged since.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace setup {

struct ListedFile {
    std::string path;  // of a stock's file: relative to the stock's folder; of the database: full
    uint64_t size = 0;
    int64_t modified = 0;  // seconds since 1970
};

struct InstalledFileList {
    std::string folder;  // the stock's folder as installed, "C:\Dorv\Glasora"
    std::optional<ListedFile> database;
    std::vector<ListedFile> files;
};

// "<common data>\Kelvaro\Dateilisten\<section>.txt".
std::string FileListPath(const std::string& commonData, const std::string& section);

// The record's text: Windows-1252, CR LF, one line per file.
std::string FormatFileList(const InstalledFileList& list);

// Reads a record; false with a German sentence in problem when the text is broken or names
// a path that does not lie inside the stock's folder ("..", a full path, a drive, an empty
// part), so that nothing is ever deleted on its word.
bool ParseFileList(const std::string& text, InstalledFileList& list, std::string& problem);

// Whether a relative path stays inside the folder it is relative to.
bool IsInsidePath(const std::string& relative);

// The record of section through the file system in force. ReadFileList: false with
// missing set when there is none, false with problem set when it cannot be used.
bool WriteFileList(const std::string& section, const InstalledFileList& list);
bool ReadFileList(const std::string& section, InstalledFileList& list, bool& missing, std::string& problem);

}  // namespace setup
