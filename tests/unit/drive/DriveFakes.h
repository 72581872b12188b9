/*
 * Each fake implements one platform interface, and a test passes its address to ScopedPlatform,
 * through which the tested code reaches it. The test sets the public fields first, runs the code
 * and then reads what was recorded. FakeSystemInfo hands out its own addresses as handles, so
 * later calls can tell whether they got the right one back. FakeFileSystem answers searches from a
 * map that the Add methods fill.
 */
#pragma once
// Fakes for the drive tests: a user interface that records its messages, a system whose
// answers a test sets, and a directory tree in memory.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace setup::test {

// Messages are kept in the order shown. The other calls do nothing or return null or empty
// results, so code that needs a real dialog window cannot run on this fake.
class RecordingUi : public IUserInterface {
public:
    std::vector<std::string> messages;

    std::unique_ptr<IDialogWindow> CreateDialogWindow(CDialog&, int) override { return nullptr; }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void BeginWaitCursor() override {}
    void RestoreWaitCursor() override {}
    void EndWaitCursor() override {}
    void PumpMessages() override {}
    std::string LoadText(int) override { return {}; }
    IconHandle LoadIconResource(int) override { return nullptr; }
};

// Every answer can be set; every call is logged in order.
class FakeSystemInfo : public ISystemInfo {
public:
    // Version query.
    bool versionOk = true;
    OsVersionInfo version{148, 6, 1, 7601, 2};
    // Drive query.
    bool diskOk = true;
    // 8 * 512 gives clusters of 4096 bytes, unlike the 16 * 512 = 8192 of the device below, so a
    // result shows which source it came from.
    uint32_t sectorsPerCluster = 8, bytesPerSector = 512;
    // Library.
    bool libraryPresent = true;
    bool exportPresent = true;
    std::string libraryText = "500 K frei";
    // VWIN32 device: whether DeviceIoControl answers, whether it clears the carry flag,
    // and the cluster it reports.
    bool deviceAnswers = true;
    // With the flag left set, the call itself succeeds but reports a DOS error, a second way to
    // fail beside deviceAnswers.
    bool deviceClearsCarry = true;
    uint32_t deviceSectorsPerCluster = 16, deviceBytesPerSector = 512;

    // What was asked.
    std::vector<std::string> calls;
    uint32_t versionSizeSent = 0;
    std::string libraryNameAsked, exportNameAsked, libraryRoot, diskRoot;
    // Holds the arguments of the last OpenDevice; its address also serves as the device handle.
    struct DeviceOpen {
        std::string name;
        uint32_t access, share, disposition, flags;
    } deviceOpen{};
    uint32_t deviceCode = 0;
    DiocRegisters regsSent;
    // Starts at a value other than the 0 that callers send, so a call that was not made shows.
    uint16_t levelSent = 0xFFFF;
    // The low 32 bits of the address, which is what fits into a register of DiocRegisters.
    uint32_t structureAddress = 0;
    // Opens less closes; 0 after a call means that the handle was given back.
    int devicesOpen = 0;

    // FreeSpace is a plain function without an object, so it finds its fake through this pointer.
    // Keep one instance alive at a time: a second would take over the answers, and the end of
    // either clears the pointer.
    FakeSystemInfo() { s_current = this; }
    ~FakeSystemInfo() override { s_current = nullptr; }

    bool QueryVersion(OsVersionInfo& info) override {
        calls.push_back("version");
        // Read before the assignment below, which overwrites the caller's size along with the
        // rest.
        versionSizeSent = info.size;
        if (!versionOk) return false;
        info = version;
        return true;
    }
    bool QueryDiskFreeSpace(const std::string& root, uint32_t& spc, uint32_t& bps, uint32_t& freeClusters,
                            uint32_t& totalClusters) override {
        calls.push_back("disk");
        diskRoot = root;
        if (!diskOk) return false;
        spc = sectorsPerCluster;
        bps = bytesPerSector;
        freeClusters = 1000;
        totalClusters = 2000;
        return true;
    }
    LibraryHandle LoadLib(const std::string& name) override {
        calls.push_back("load");
        libraryNameAsked = name;
        return libraryPresent ? this : nullptr;
    }
    FreeSpaceProc FindExport(LibraryHandle library, const std::string& name) override {
        calls.push_back("export");
        exportNameAsked = name;
        // An export is found only with the handle from LoadLib; its name is recorded but not
        // checked, so tests compare it themselves.
        return library == this && exportPresent ? &FreeSpace : nullptr;
    }
    DeviceHandle OpenDevice(const std::string& name, uint32_t access, uint32_t share, uint32_t disposition,
                            uint32_t flags) override {
        calls.push_back("open");
        deviceOpen = {name, access, share, disposition, flags};
        ++devicesOpen;
        return &deviceOpen;
    }
    bool DeviceCall(DeviceHandle device, uint32_t code, DiocRegisters& regs, ExtFreeSpace& structure,
                    uint32_t& bytesReturned) override {
        calls.push_back("call");
        deviceCode = code;
        // Copied before the carry flag is cleared, so the test sees the registers as they were
        // sent.
        regsSent = regs;
        levelSent = structure.level;
        structureAddress = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&structure));
        // A refused call leaves registers and structure as the caller filled them.
        if (device != &deviceOpen || !deviceAnswers) return false;
        structure.sectorsPerCluster = deviceSectorsPerCluster;
        structure.bytesPerSector = deviceBytesPerSector;
        // Bit 0 is the carry flag; the other flags stay.
        if (deviceClearsCarry) regs.flags &= ~1u;
        bytesReturned = sizeof regs;
        return true;
    }
    void CloseDevice(DeviceHandle device) override {
        calls.push_back("close");
        if (device == &deviceOpen) --devicesOpen;
    }

private:
    static int FreeSpace(const char* root, char* text, int textSize) {
        FakeSystemInfo& self = *s_current;
        self.calls.push_back("text");
        self.libraryRoot = root;
        const std::string& answer = self.libraryText;
        // The NUL needs room too: "500 K frei" has 10 characters and fits from a size of 11.
        // Otherwise the buffer stays untouched and 0 is returned.
        if (static_cast<int>(answer.size()) >= textSize) return 0;
        answer.copy(text, answer.size());
        text[answer.size()] = '\0';
        return static_cast<int>(answer.size());
    }
    static inline FakeSystemInfo* s_current = nullptr;
};

// A directory tree in memory, addressed by DOS paths. Each directory lists its entries
// in order; FindFirst delivers "." and ".." first, as a real search does.
class FakeFileSystem : public IFileSystem {
public:
    struct Node {
        std::string name;
        bool directory = false;
        bool link = false;
        uint64_t size = 0;
    };
    // Keys are full paths without a trailing backslash, matched exactly, case included. A
    // directory is found by its key alone; the entry in its parent's list is separate.
    std::map<std::string, std::vector<Node>> directories;
    std::vector<std::string> unreadable;
    std::vector<std::string> patternsSearched;

    // The index operator creates an empty list, so the directory exists and can be searched,
    // unlike one that was not added.
    void AddDirectory(const std::string& path) { directories[path]; }
    void AddFile(const std::string& directory, const std::string& name, uint64_t size) {
        directories[directory].push_back({name, false, false, size});
    }
    void AddSubdirectory(const std::string& parent, const std::string& name, bool link = false) {
        directories[parent].push_back({name, true, link, 0});
        // A link is listed but gets no directory of its own, so a search below it fails unless the
        // test adds one.
        if (!link) AddDirectory(parent + "\\" + name);
    }

    std::unique_ptr<IDirectorySearch> FindFirst(const std::string& pattern) override {
        patternsSearched.push_back(pattern);
        const std::string suffix = "\\*.*";
        // compare gives nonzero when the end differs, so any pattern other than "<directory>\*.*"
        // finds nothing.
        if (pattern.size() < suffix.size() || pattern.compare(pattern.size() - suffix.size(), suffix.size(), suffix))
            return nullptr;
        // "C:\Dorv\*.*" becomes the key "C:\Dorv".
        const std::string directory = pattern.substr(0, pattern.size() - suffix.size());
        const auto found = directories.find(directory);
        if (found == directories.end()) return nullptr;
        for (const std::string& path : unreadable)
            if (path == directory) return nullptr;
        // The search owns a copy of the entries, so changes to the tree do not disturb one already
        // begun.
        std::vector<FindEntry> entries;
        for (const char* dots : {".", ".."}) entries.push_back({dots, directory + "\\" + dots, true, true, false, 0});
        for (const Node& node : found->second)
            entries.push_back({node.name, directory + "\\" + node.name, node.directory, false, node.link, node.size});
        return std::make_unique<Search>(std::move(entries));
    }
    // From here on the operations fail or return nothing: the fake serves searches alone.
    bool MakeDirectory(const std::string&) override { return false; }
    bool CopyOneFile(const CopyRequest&) override { return false; }
    bool FileExists(const std::string&) override { return false; }
    bool ResetAttributes(const std::string&) override { return false; }
    std::unique_ptr<IFileReader> OpenForReading(const std::string&) override { return nullptr; }
    std::string ModuleFileName() override { return {}; }

private:
    class Search : public IDirectorySearch {
    public:
        explicit Search(std::vector<FindEntry> entries) : m_entries(std::move(entries)) {}
        bool Next(FindEntry& entry) override {
            // At the end the caller's entry keeps its last value, so the result must be checked
            // first.
            if (m_next == m_entries.size()) return false;
            entry = m_entries[m_next++];
            return true;
        }

    private:
        std::vector<FindEntry> m_entries;
        size_t m_next = 0;
    };
};

}  // namespace setup::test
