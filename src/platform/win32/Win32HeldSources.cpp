#include "platform/win32/Win32HeldSources.h"

#include <algorithm>
#include <utility>

#include "base/TextCase.h"

namespace setup::win32 {
namespace {

// Given back when the system runs out of handles, so that the copy's own files find room.
constexpr size_t kHandlesGivenBack = 512;
// Read ahead are files of up to this length, while all read ahead take up at most a
// sixteenth of the memory, and never more than kMostReadAhead.
constexpr uint64_t kMostReadAheadFile = 64 * 1024;
constexpr uint64_t kMostReadAhead = 32 * 1024 * 1024;

uint64_t ReadAheadBudget() {
    MEMORYSTATUS memory{};
    memory.dwLength = sizeof memory;
    GlobalMemoryStatus(&memory);
    return std::min<uint64_t>(kMostReadAhead, memory.dwTotalPhys / 16);
}

}  // namespace

CHeldSources::CHeldSources() : m_readAheadLeft(ReadAheadBudget()) {}

void CHeldSources::Hold(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_outOfHandles || m_held.size() >= kMostHeld) return;
        }
        SourceFile source;
        // Shared for reading only: nobody changes it while it waits for its copy.
        if (!OpenSourceFile(file.c_str(), FILE_SHARE_READ, source)) {
            const DWORD error = GetLastError();
            if (error != ERROR_TOO_MANY_OPEN_FILES && error != ERROR_NO_SYSTEM_RESOURCES) continue;
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_outOfHandles = true;
            for (size_t given = 0; given < kHandlesGivenBack && !m_held.empty(); ++given) {
                Release(m_held.begin()->second);
                m_held.erase(m_held.begin());
            }
            return;
        }
        // A small file is read at once too, while the file system still has its status: some
        // (a share's client among them) ask for it again before a later read.
        bool readAhead = false;
        if (source.size <= kMostReadAheadFile) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            readAhead = source.size <= m_readAheadLeft;
            if (readAhead) m_readAheadLeft -= source.size;
        }
        if (readAhead && !ReadAhead(source)) {
            // Its position is lost: the copy opens it by name and reports what it finds.
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_readAheadLeft += source.size;
            CloseHandle(source.handle);
            continue;
        }
        const std::lock_guard<std::mutex> lock(m_mutex);
        const std::string key = Folded(file);
        if (m_held.count(key)) {
            Release(source);  // named twice: the first stays
            continue;
        }
        m_held.emplace(key, std::move(source));
    }
}

std::optional<SourceFile> CHeldSources::Take(const std::string& path) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_held.empty()) return std::nullopt;
    const auto held = m_held.find(Folded(path));
    if (held == m_held.end()) return std::nullopt;
    SourceFile source = std::move(held->second);
    m_held.erase(held);
    if (source.readAhead) m_readAheadLeft += source.size;
    return source;
}

void CHeldSources::LetGoOfAll() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& [path, source] : m_held) Release(source);
    m_held.clear();
}

// Under the lock.
void CHeldSources::Release(SourceFile& source) {
    CloseHandle(source.handle);
    if (source.readAhead) m_readAheadLeft += source.size;
    source = SourceFile{};
}

}  // namespace setup::win32
