#pragma once
// The medium's files opened right after their folder was listed, for the copy that follows:
// opened while the file system still knows them, so that on a share the copy needs no
// look-up of its own, and held without write or delete sharing until each is copied.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win32/Win32SourceFile.h"

namespace setup::win32 {

class CHeldSources {
public:
    // The most files held at once: each is a handle, on a share an open file of the server's
    // and under Wine a descriptor of its server, which must keep room for everything else.
    static constexpr size_t kMostHeld = 8192;

    CHeldSources();
    ~CHeldSources() { LetGoOfAll(); }
    CHeldSources(const CHeldSources&) = delete;
    CHeldSources& operator=(const CHeldSources&) = delete;

    // Opens each file and keeps it, as long as fewer than kMostHeld are held; a small one is
    // read at once too, within a share of the memory (Win32HeldSources.cpp). A file that
    // cannot be opened so (another program has it open for writing, it is gone) is left to
    // the copy. When the system runs out of handles, some held ones are given back and none
    // is held any more.
    void Hold(const std::vector<std::string>& files);
    // The held file at path (any letter case), handed over: its handle is the caller's to close.
    std::optional<SourceFile> Take(const std::string& path);
    void LetGoOfAll();

private:
    void Release(SourceFile& source);

    std::mutex m_mutex;
    std::unordered_map<std::string, SourceFile> m_held;  // by path, letter case folded
    bool m_outOfHandles = false;
    uint64_t m_readAheadLeft;  // bytes that may still be read ahead
};

}  // namespace setup::win32
