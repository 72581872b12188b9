// The fault sweep: the first installation, a new edition, a repair and a removal of three
// stocks, each run once without faults to count its file-system and registry operations,
// then again for every operation N and every kind of fault at N. After each faulted run the
// invariants are checked:
//  - nothing was deleted or overwritten that the program's record does not prove it put
//    there, no file a user added or changed was touched, the medium was not written;
//  - exit code 0 only when the installed stocks equal the medium and record, registry and
//    files agree;
//  - a run without the fault afterwards ends as the run without faults does and leaves the
//    same stocks (a stopped run resumes, a stopped removal is finished);
//  - a verify tells the truth about what the faulted run left.
// Every broken invariant is printed with its run, fault, N and operation; the test passes
// only when there is none. With SWEEP_LOG set, a rerun that ends with the wrong code prints
// its log.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/TextCase.h"
#include "install/StockRecord.h"
#include "platform/Platform.h"
#include "run/CommandLine.h"
#include "run/InstallRun.h"
#include "run/SetupLog.h"
#include "run/UnattendedUi.h"
#include "run/upkeep/UpkeepRun.h"
#include "support/FakeFileSystem.h"
#include "support/FakeProfile.h"
#include "support/FaultInjectingFileSystem.h"
#include "support/MemoryRegistry.h"

namespace setup::test {
namespace {

std::string ToUpperAscii(std::string text) {
    for (char& c : text) c = UpperCase(c);
    return text;
}

using Tree = std::map<std::string, std::string>;  // folded path -> "dir" or "file:<size>:<time>:<data>"

const char kStockKeyRoot[] = "SOFTWARE\\Kelvaro\\Version 2.0";
const char kTarget[] = "C:\\Dorv";
const char kAdded[] = "C:\\Dorv\\Alpha\\Sub\\mine.txt";  // a file the user put there
const char kChanged[] = "C:\\Dorv\\Beta\\b2.dat";        // a recorded file the user changed
// A recorded file the repair's scenario changes in place, keeping its size and time; until
// the repair copies it again its content is not the recorded one, so a removal keeps it.
const char kEditedInPlace[] = "C:\\Dorv\\Gamma\\g1.dat";
const char kEditedContent[] = "gamma ONE";
// A file the user put where the second edition brings one of that name (the record does not
// list it): the new edition keeps it beside the new file under the name below.
const char kInTheWay[] = "C:\\Dorv\\Alpha\\Sub\\s2.dat";
const char kInTheWayContent[] = "mein eigenes s2, nicht vom Medium";
const char kKeptAs[] = "C:\\Dorv\\Alpha\\Sub\\s2.dat.benutzer";

struct Stock {
    const char* section;
    const char* maker;
    int number;
};
const Stock kStocks[] = {{"Alpha", "AL", 11}, {"Beta", "BE", 22}, {"Gamma", "GA", 33}};

class MemoryLog : public ILogFile {
public:
    bool AppendLine(const std::string& text) override {
        lines.push_back(text.size() > 20 ? text.substr(20) : text);
        return true;
    }
    std::vector<std::string> lines;
};

int ScriptedFreeSpace(const char*, char* text, int textSize) {
    const char answer[] = "900000 K frei";
    if (textSize <= static_cast<int>(sizeof answer)) return 0;
    std::memcpy(text, answer, sizeof answer);
    return static_cast<int>(sizeof answer) - 1;
}

// NT with a 4 K cluster and a free-space library that finds room.
class RoomySystem : public ISystemInfo {
public:
    bool QueryVersion(OsVersionInfo& info) override {
        info.majorVersion = 6;
        info.minorVersion = 1;
        info.buildNumber = 7601;
        info.platformId = 2;
        return true;
    }
    bool QueryDiskFreeSpace(const std::string&, uint32_t& spc, uint32_t& bps, uint32_t& freeClusters,
                            uint32_t& totalClusters) override {
        spc = 8;
        bps = 512;
        freeClusters = 200000;
        totalClusters = 400000;
        return true;
    }
    LibraryHandle LoadLib(const std::string&) override { return this; }
    FreeSpaceProc FindExport(LibraryHandle, const std::string&) override { return &ScriptedFreeSpace; }
    DeviceHandle OpenDevice(const std::string&, uint32_t, uint32_t, uint32_t, uint32_t) override { return nullptr; }
    bool DeviceCall(DeviceHandle, uint32_t, DiocRegisters&, ExtFreeSpace&, uint32_t&) override { return false; }
    void CloseDevice(DeviceHandle) override {}
};

// The medium's first edition.
void PutMedium(FakeFileSystem& files) {
    files.AddFile("D:\\Setup.ini", "");
    files.AddFile("D:\\Dorv.txt", "Liesmich\r\n");
    files.AddFile("D:\\Dorv\\Dorv_cbp.mdw", "database");
    files.AddFile("D:\\Dorv\\Alpha\\a1.dat", "alpha one");
    files.AddFile("D:\\Dorv\\Alpha\\Sub\\s1.dat", "sub one");
    files.AddFile("D:\\Dorv\\Beta\\b1.dat", "beta one");
    files.AddFile("D:\\Dorv\\Beta\\b2.dat", "beta two");
    files.AddFile("D:\\Dorv\\Gamma\\g1.dat", "gamma one");
}

// The second edition over the first: Alpha's a1.dat changed, a file added below Sub,
// Beta's b2.dat dropped; the rest as it was.
void PutSecondEdition(FakeFileSystem& files) {
    files.AddFile("D:\\Dorv\\Alpha\\a1.dat", "alpha one, second edition");
    files.AddFile("D:\\Dorv\\Alpha\\Sub\\s2.dat", "sub two");
    files.Remove("D:\\Dorv\\Beta\\b2.dat");
}

std::string Describe(const FakeFileSystem::Node& node) {
    if (node.directory) return node.directoryLink ? "dirlink" : "dir";
    return "file:" + std::to_string(node.size) + ":" + std::to_string(node.modified) + ":" + node.data +
           (node.fileLink ? ":link" : "");
}

void Collect(const FakeFileSystem::Node& node, const std::string& path, Tree& tree) {
    for (const auto& [name, child] : node.children) {
        const std::string childPath = path + "\\" + name;
        tree[ToUpperAscii(childPath)] = Describe(*child);
        if (child->directory && !child->directoryLink) Collect(*child, childPath, tree);
    }
}

Tree TreeOf(const FakeFileSystem& files, const std::string& root) {
    Tree tree;
    if (const FakeFileSystem::Node* node = files.Find(root)) Collect(*node, root, tree);
    return tree;
}

// The stocks' keys and values, read past the faults.
std::string RegistryDump(MemoryRegistry& registry) {
    std::string dump;
    std::vector<std::string> names;
    if (registry.MemoryRegistry::ListSubKeys(kStockKeyRoot, names) != 0) return dump;
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::vector<StoredValue> values;
        registry.MemoryRegistry::ReadKeyValues(std::string(kStockKeyRoot) + "\\" + name, values);
        std::sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        dump += "[" + name + "]";
        for (const StoredValue& value : values) dump += " " + value.name + "=" + std::to_string(value.type) + ":" + value.data;
        dump += "\n";
    }
    return dump;
}

// One world: the in-memory file system and registry with their faults, in force.
struct World {
    World() {
        files.slowListingsBelow = "D:\\";
        files.AddDirectory("C:\\");
        for (const Stock& stock : kStocks)
            profile.Add(stock.section, {{"Kurzform", stock.maker}, {"Bestandsnummer", std::to_string(stock.number)}});
        Platform platform;
        platform.ui = &ui;
        platform.fs = &files;
        platform.records = &files;
        platform.locks = &files;
        platform.queries = &files;
        platform.registry = &registry;
        platform.system = &system;
        platform.profile = &profile;
        inForce = std::make_unique<ScopedPlatform>(platform);
    }

    int Install() { return RunInstall("/VERYSILENT /DIR=C:\\ /TYPE=complete /THREADS=1"); }
    int RunInstall(const std::string& commandLine) {
        files.listingTimeAnEntry = std::chrono::microseconds(shareLikeMedium ? 1000 : 0);
        const SetupOptions options = ParseCommandLine(SplitCommandLine(commandLine), CommandLineStyle::Windows);
        MemoryLog file;
        CSetupLog log(&file);
        InstallRun run(options, log, files, files);
        const int code = run.Run();
        lastLog = file.lines;
        return code;
    }
    int Maintain(const std::string& commandLine) {
        const SetupOptions options = ParseCommandLine(SplitCommandLine(commandLine), CommandLineStyle::Windows);
        MemoryLog file;
        CSetupLog log(&file);
        UpkeepRun run(options, log, files, files, files, files);
        const int code = run.Run();
        lastLog = file.lines;
        return code;
    }

    // The medium's listings answer as a share's do, an entry a round trip, so that the scans
    // of the installations hold the medium's files for their copies (set for the swept run;
    // the installations that make its world are quicker without).
    bool shareLikeMedium = false;
    volatile std::sig_atomic_t stop = 0;
    headless::UnattendedUi ui{&stop};
    FaultSchedule schedule;
    FaultInjectingFileSystem files{schedule};
    FaultInjectingRegistry registry{schedule};
    testing::FakeProfile profile;
    RoomySystem system;
    std::unique_ptr<ScopedPlatform> inForce;
    std::vector<std::string> lastLog;
};

// One of the five runs: how its world is made and what it does.
struct SweptRun {
    const char* name;
    std::function<void(World&)> arrange;
    std::function<int(World&)> run;
    bool removes;
    bool plantsChanged = true;  // the world holds a recorded file the user changed
    bool plantsInTheWay = false;  // and a file of the user's where the new edition puts one
    bool inPlace = false;         // registers the stocks where they lie on the medium
};

void PlantUserFiles(World& world) {
    world.files.AddFile(kAdded, "meine eigene Datei");
    world.files.AddFile(kChanged, "beta two, von Hand geändert");
}

const std::string kRemoveAll = "/REMOVE /STOCKS=Alpha,Beta,Gamma /VERYSILENT";
const std::string kVerifyAll = "/VERIFY /STOCKS=Alpha,Beta,Gamma /VERYSILENT /THREADS=1";

std::vector<SweptRun> Runs() {
    return {
        {"Erstinstallation",
         [](World& w) {
             PutMedium(w.files);
             w.files.AddFile(kAdded, "meine eigene Datei");
         },
         [](World& w) { return w.Install(); }, false, false},
        {"Neue Ausgabe",
         [](World& w) {
             PutMedium(w.files);
             w.Install();
             PlantUserFiles(w);
             w.files.AddFile(kInTheWay, kInTheWayContent);
             PutSecondEdition(w.files);
         },
         [](World& w) { return w.Install(); }, false, true, true},
        {"Reparatur",
         [](World& w) {
             PutMedium(w.files);
             w.Install();
             PlantUserFiles(w);
             PutSecondEdition(w.files);
             w.Install();
             // Damage: a file gone, a file changed in place, a value gone.
             w.files.Remove("C:\\Dorv\\Alpha\\a1.dat");
             const FakeFileSystem::Node* g1 = w.files.Find(kEditedInPlace);
             const int64_t time = g1->modified;
             w.files.AddFile(kEditedInPlace, kEditedContent);
             w.files.Touch(kEditedInPlace, time);
             const std::string wrong = "falsch";
             w.registry.Put(std::string(kStockKeyRoot) + "\\Beta", "Herstellername", kRegSz,
                            std::vector<unsigned char>(wrong.c_str(), wrong.c_str() + wrong.size() + 1));
         },
         [](World& w) { return w.Maintain("/REPAIR /STOCKS=Alpha,Beta,Gamma /VERYSILENT /THREADS=1"); }, false},
        {"An Ort und Stelle", [](World& w) { PutMedium(w.files); },
         [](World& w) { return w.RunInstall("/VERYSILENT /INPLACE /TYPE=complete /THREADS=1"); }, false, false, false,
         true},
        {"Entfernen",
         [](World& w) {
             PutMedium(w.files);
             w.Install();
             PlantUserFiles(w);
         },
         [](World& w) { return w.Maintain(kRemoveAll); }, true},
    };
}

bool Applies(FaultKind kind, unsigned abilities) {
    switch (kind) {
        case FaultKind::kFail:
        case FaultKind::kStop: return true;
        case FaultKind::kListingPartWay: return abilities & kCanListPartWay;
        case FaultKind::kShortRead: return abilities & kCanReadShort;
        case FaultKind::kSourceChanges: return abilities & kCanChangeSource;
        case FaultKind::kDiskFull: return abilities & kWrites;
    }
    return false;
}

std::string Folded(const std::string& path) { return ToUpperAscii(path); }

// The path is the folder or lies below it.
bool Below(const std::string& path, const std::string& folder) {
    const std::string p = Folded(path), f = Folded(folder);
    return p == f || p.rfind(f + "\\", 0) == 0;
}

// What the checks found about one world after a run.
class Judge {
public:
    Judge(World& world, const SweptRun& run, Tree before) : m_world(world), m_run(run), m_before(std::move(before)) {}

    // The installed stocks equal the medium: every file and folder of the medium's stock is
    // there with the same bytes, nothing else but the user's files, the database file too,
    // and the three values; with records, also the record lists exactly those files with
    // their sizes and times. Empty when so; else what differs.
    std::string InstalledDiffers(bool withRecords) const {
        if (m_run.inPlace) return RegisteredInPlaceDiffers(withRecords);
        const Tree medium = TreeOf(m_world.files, "D:\\Dorv");
        const Tree installed = TreeOf(m_world.files, kTarget);
        for (const Stock& stock : kStocks) {
            const std::string mediumRoot = Folded(std::string("D:\\Dorv\\") + stock.section);
            const std::string installedRoot = Folded(std::string(kTarget) + "\\" + stock.section);
            std::set<std::string> expected;
            for (const auto& [path, what] : medium) {
                if (path.rfind(mediumRoot + "\\", 0) != 0) continue;
                const std::string relative = path.substr(mediumRoot.size());
                expected.insert(relative);
                const auto there = installed.find(installedRoot + relative);
                if (there == installed.end()) return "missing: " + installedRoot + relative;
                if (Content(there->second) != Content(what)) return "differs: " + installedRoot + relative;
            }
            for (const auto& [path, what] : installed) {
                if (path.rfind(installedRoot + "\\", 0) != 0) continue;
                const std::string relative = path.substr(installedRoot.size());
                if (expected.count(relative) || IsUser(path) || HoldsUsersBytes(what)) continue;
                if (what == "dir" && IsAboveUserFile(path)) continue;
                return "left over: " + path;
            }
            StockValues values;
            std::string problem;
            if (ReadStockValues(stock.section, values, problem) != ValuesRead::kRead || !values.hasPath ||
                !values.hasMaker || !values.hasNumber || values.maker != stock.maker ||
                values.number != stock.number || !EqualsNoCase(values.path, installedRoot))
                return std::string("registry values of ") + stock.section + " missing or wrong";
            if (withRecords) {
                if (std::string why = RecordDiffers(stock, installedRoot, expected, installed); !why.empty())
                    return why;
            }
        }
        const auto database = installed.find(Folded(std::string(kTarget) + "\\Dorv_cbp.mdw"));
        if (database == installed.end() || Content(database->second) != Content(medium.at(Folded("D:\\Dorv\\Dorv_cbp.mdw"))))
            return "database file missing or different";
        return {};
    }

    // Registered where they lie: the three values name each stock's folder on the medium,
    // its record says so, and nothing was put below the target.
    std::string RegisteredInPlaceDiffers(bool withRecords) const {
        if (!TreeOf(m_world.files, kTarget).empty()) return std::string("something put below ") + kTarget;
        for (const Stock& stock : kStocks) {
            const std::string folder = std::string("D:\\Dorv\\") + stock.section;
            StockValues values;
            std::string problem;
            if (ReadStockValues(stock.section, values, problem) != ValuesRead::kRead || !values.hasPath ||
                !values.hasMaker || !values.hasNumber || values.maker != stock.maker ||
                values.number != stock.number || !EqualsNoCase(values.path, folder))
                return std::string("registry values of ") + stock.section + " missing or wrong";
            StockRecord record;
            if (withRecords && (ReadStockRecord(stock.section, record, problem) != RecordRead::kRead ||
                                record.kind != RecordKind::kInPlace || !EqualsNoCase(record.folder, folder)))
                return std::string("record of ") + stock.section + " missing or not in place: " + problem;
        }
        return {};
    }

    // After a removal: nothing of the stocks is left but the user's files and the folders
    // that hold them, no key, no record.
    std::string RemovalIncomplete() const {
        const FakeFileSystem::Node* edited = m_world.files.Find(kEditedInPlace);
        const bool editKept = edited && !edited->directory && edited->data == kEditedContent;
        for (const auto& [path, what] : TreeOf(m_world.files, kTarget)) {
            if (IsUser(path) || HoldsUsersBytes(what)) continue;
            if (what == "dir" && IsAboveUserFile(path)) continue;
            if (editKept && (path == Folded(kEditedInPlace) || Folded(kEditedInPlace).rfind(path + "\\", 0) == 0))
                continue;
            return "left over: " + path;
        }
        for (const Stock& stock : kStocks) {
            StockValues values;
            std::string problem;
            if (ReadStockValues(stock.section, values, problem) != ValuesRead::kNotRegistered)
                return std::string("key of ") + stock.section + " still there";
            StockRecord record;
            if (ReadStockRecord(stock.section, record, problem) != RecordRead::kMissing)
                return std::string("record of ") + stock.section + " still there";
        }
        return {};
    }

    // The bytes of the user's file in the new edition's way are still there, under its own
    // name or under the kept one. Empty when so.
    std::string UsersBytesLost() const {
        if (!m_run.plantsInTheWay) return {};
        for (const auto& [path, what] : TreeOf(m_world.files, kTarget))
            if (HoldsUsersBytes(what)) return {};
        return std::string("the user's file in the new edition's way is lost: ") + kInTheWay;
    }

    // Deleting, overwriting, writing: only what the program may.
    std::vector<std::string> WrongChanges(const std::vector<FaultSchedule::Change>& changes) const {
        std::vector<std::string> wrong;
        // The user's file in the new edition's way may be renamed; until it is, nothing is
        // written over it or deletes it.
        const auto inTheWay = m_before.find(Folded(kInTheWay));
        bool usersBytesInTheWay = m_run.plantsInTheWay && inTheWay != m_before.end() && HoldsUsersBytes(inTheWay->second);
        for (const FaultSchedule::Change& change : changes) {
            if (!usersBytesInTheWay || !change.done || Folded(change.path) != Folded(kInTheWay)) continue;
            if (change.what == "rename") usersBytesInTheWay = false;
            else if (change.what != "reset") wrong.push_back(change.what + " of the user's file in the new edition's way: " + change.path);
        }
        const Tree medium = TreeOf(m_world.files, "D:\\Dorv");
        std::set<std::string> madeByRun;
        for (const FaultSchedule::Change& change : changes) {
            const std::string path = Folded(change.path);
            const bool user = (IsUser(path)) && m_before.count(path);
            if (change.what == "regdelete") continue;
            if (!Below(path, kTarget) && !Below(path, "C:\\ProgramData\\Kelvaro")) {
                wrong.push_back(change.what + " outside the target folder: " + change.path);
                continue;
            }
            if (user && change.what != "reset") {
                wrong.push_back(change.what + " of a user's file: " + change.path);
                continue;
            }
            if (change.what == "copy" || change.what == "replace" || change.what == "mkdir") {
                if (change.done) madeByRun.insert(path);
                continue;
            }
            if (change.what != "delete" || !change.done) continue;
            if (Below(path, "C:\\ProgramData\\Kelvaro") || madeByRun.count(path) || IsOwnTemporary(path)) continue;
            if (!RecordProves(path)) {
                wrong.push_back("deleted without the record proving it the program's: " + change.path);
                continue;
            }
            if (!m_run.removes && Below(path, kTarget)) {
                const std::string onMedium = "D:\\DORV" + path.substr(std::strlen(kTarget));
                if (medium.count(onMedium) && medium.at(onMedium) != "dir")
                    wrong.push_back("deleted although the medium holds it: " + change.path);
            }
        }
        for (const char* planted : {kAdded, kChanged}) {
            if (!IsUser(Folded(planted))) continue;
            const auto was = m_before.find(Folded(planted));
            if (was == m_before.end()) continue;
            const FakeFileSystem::Node* node = m_world.files.Find(planted);
            if (!node || Describe(*node) != was->second)
                wrong.push_back(std::string("user's file changed or deleted: ") + planted);
        }
        return wrong;
    }

    // Files an earlier run of the program put there (and nothing changed since), which it
    // may take away again although no record names them yet.
    void TrustPutThere(const std::vector<FaultSchedule::Change>& changes) {
        for (const FaultSchedule::Change& change : changes)
            if ((change.what == "copy" || change.what == "replace") && change.done) m_putThere.insert(Folded(change.path));
    }

    void RememberRecords() {
        for (const Stock& stock : kStocks) {
            StockRecord record;
            std::string problem;
            if (ReadStockRecord(stock.section, record, problem) != RecordRead::kRead) continue;
            m_records.push_back(record);
        }
    }

private:
    static std::string Content(const std::string& what) {
        // "file:<size>:<time>:<data>" without the time.
        if (what.rfind("file:", 0) != 0) return what;
        const size_t sizeEnd = what.find(':', 5);
        const size_t timeEnd = what.find(':', sizeEnd + 1);
        return what.substr(0, sizeEnd) + what.substr(timeEnd);
    }
    bool IsUser(const std::string& folded) const {
        return folded == Folded(kAdded) || (m_run.plantsChanged && folded == Folded(kChanged)) ||
               (m_run.plantsInTheWay && folded == Folded(kKeptAs));
    }
    bool IsAboveUserFile(const std::string& folded) const {
        return Folded(kAdded).rfind(folded + "\\", 0) == 0 ||
               (m_run.plantsChanged && Folded(kChanged).rfind(folded + "\\", 0) == 0);
    }
    // A file of the tree ("file:<size>:<time>:<data>") holding the bytes of the user's file
    // in the new edition's way.
    bool HoldsUsersBytes(const std::string& what) const {
        return m_run.plantsInTheWay && what.rfind("file:", 0) == 0 && what.ends_with(std::string(":") + kInTheWayContent);
    }
    static bool IsOwnTemporary(const std::string& folded) {
        const size_t name = folded.find_last_of('\\');
        return folded.size() > name + 1 && folded[name + 1] == '.' && folded.ends_with(".TMP");
    }
    // The record before the run lists this file, with the size and time it had.
    bool RecordProves(const std::string& folded) const {
        if (m_putThere.count(folded)) return true;
        const auto was = m_before.find(folded);
        for (const StockRecord& record : m_records) {
            if (record.kind != RecordKind::kInstalled) continue;
            if (record.database && Folded(record.database->path) == folded) return true;
            for (const RecordedFile& file : record.files) {
                if (Folded(record.folder + "\\" + file.path) != folded) continue;
                return was != m_before.end() &&
                       was->second.rfind("file:" + std::to_string(file.size) + ":" + std::to_string(file.modified) + ":", 0) == 0;
            }
        }
        return false;
    }
    std::string RecordDiffers(const Stock& stock, const std::string& installedRoot, const std::set<std::string>& expected,
                              const Tree& installed) const {
        StockRecord record;
        std::string problem;
        if (ReadStockRecord(stock.section, record, problem) != RecordRead::kRead)
            return std::string("record of ") + stock.section + " missing or unusable: " + problem;
        std::set<std::string> listed;
        for (const RecordedFile& file : record.files) {
            const std::string path = installedRoot + "\\" + Folded(file.path);
            listed.insert("\\" + Folded(file.path));
            const auto there = installed.find(path);
            if (there != installed.end() && HoldsUsersBytes(there->second)) return "record lists the user's file " + path;
            // A file the user changed keeps the entry that tells it was changed.
            if (IsUser(path)) continue;
            if (there == installed.end() ||
                there->second.rfind("file:" + std::to_string(file.size) + ":" + std::to_string(file.modified) + ":", 0) != 0)
                return "record lists " + path + " other than it is";
        }
        for (const std::string& relative : expected) {
            const auto there = installed.find(installedRoot + relative);
            if (there != installed.end() && there->second != "dir" && !listed.count(relative))
                return "record lacks " + installedRoot + relative;
        }
        return {};
    }

    World& m_world;
    const SweptRun& m_run;
    Tree m_before;
    std::vector<StockRecord> m_records;
    std::set<std::string> m_putThere;
};

struct Broken {
    std::string run, fault, operation, invariant;
    int at = 0;
};

struct SweepFigures {
    int operations = 0;
    std::map<FaultKind, int> faultedRuns;
    int stopsThenRemoved = 0;
};

class FaultSweep : public ::testing::Test {
protected:
    // The run once without faults: its operations, its exit code and what it leaves.
    struct Baseline {
        int code = 0;
        std::vector<std::string> operations;
        std::vector<unsigned> abilities;
        Tree target;
        std::string registry;
    };

    Baseline Measure(const SweptRun& run) {
        World world;
        run.arrange(world);
        world.shareLikeMedium = true;
        world.schedule.Arm(std::nullopt, 0);
        Baseline baseline;
        baseline.code = run.run(world);
        world.schedule.Disarm();
        baseline.operations = world.schedule.Operations();
        baseline.abilities = world.schedule.Abilities();
        baseline.target = TreeOf(world.files, kTarget);
        baseline.registry = RegistryDump(world.registry);
        const Judge judge(world, run, {});
        const std::string differs = run.removes ? judge.RemovalIncomplete() : judge.InstalledDiffers(true);
        EXPECT_EQ(run.removes ? 4 : 0, baseline.code) << run.name;
        EXPECT_EQ("", differs) << run.name << " without faults";
        if (run.plantsInTheWay) {
            const FakeFileSystem::Node* kept = world.files.Find(kKeptAs);
            EXPECT_TRUE(kept && kept->data == kInTheWayContent) << run.name << ": the user's file is not kept as " << kKeptAs;
        }
        if (!run.removes) {
            EXPECT_EQ(0, world.Maintain(kVerifyAll)) << run.name;
        }
        return baseline;
    }

    // A run without faults whose changes are checked by judge; returns its exit code.
    template <typename Run>
    int Watched(World& world, Judge& judge, Run run, const std::string& what,
                const std::function<void(const std::string&)>& report, bool changesNothing = false) {
        world.schedule.Arm(std::nullopt, 0);
        const int code = run();
        world.schedule.Disarm();
        if (changesNothing) {
            for (const FaultSchedule::Change& change : world.schedule.Changes())
                if (change.done) report(what + " changed " + change.path);
        } else {
            for (const std::string& wrong : judge.WrongChanges(world.schedule.Changes()))
                report("deleting rules of the " + what + ": " + wrong);
        }
        return code;
    }

    // thenRemove: after a stop, a removal of every stock instead of the same run again.
    void Sweep(const SweptRun& run, const Baseline& baseline, FaultKind kind, int at, bool thenRemove = false) {
        World world;
        run.arrange(world);
        world.shareLikeMedium = true;
        Judge judge(world, run, TreeOf(world.files, "C:"));
        judge.RememberRecords();
        Tree atStop;
        std::string registryAtStop;
        world.schedule.onStop = [&] {
            atStop = TreeOf(world.files, "C:");
            registryAtStop = RegistryDump(world.registry);
        };
        world.schedule.Arm(kind, at);
        const int code = run.run(world);
        world.schedule.Disarm();
        const std::string operation = world.schedule.FaultedOperation();
        const std::vector<FaultSchedule::Change> faultedChanges = world.schedule.Changes();
        auto report = [&](const std::string& invariant) {
            m_broken.push_back({run.name, std::string(FaultName(kind)) + (thenRemove ? ", then remove" : ""), operation,
                                invariant, at});
        };
        if (!world.schedule.Injected()) {
            report("harness: operation " + std::to_string(at) + " not reached (the run is not repeatable)");
            return;
        }
        if (thenRemove) {
            ++m_figures[run.name].stopsThenRemoved;
            // Whatever the killed run put there and is unchanged goes; the user's files stay.
            const SweptRun removal{"remove", {}, {}, true, run.plantsChanged, run.plantsInTheWay};
            Judge removeJudge(world, removal, TreeOf(world.files, "C:"));
            removeJudge.RememberRecords();
            removeJudge.TrustPutThere(faultedChanges);
            const int removed = Watched(world, removeJudge, [&] { return world.Maintain(kRemoveAll); }, "remove", report);
            if (removed != 0 && removed != 2 && removed != 4) report("remove after the stop ends with " + std::to_string(removed));
            if (const std::string left = removeJudge.RemovalIncomplete(); !left.empty())
                report("remove after the stop left " + left);
            if (const std::string lost = removeJudge.UsersBytesLost(); !lost.empty()) report("remove after the stop: " + lost);
            return;
        }
        ++m_figures[run.name].faultedRuns[kind];
        if (!world.files.heldFiles.empty())
            report("medium files still held after the run: " + *world.files.heldFiles.begin());
        if (kind == FaultKind::kStop &&
            (atStop != TreeOf(world.files, "C:") || registryAtStop != RegistryDump(world.registry)))
            report("harness: something changed after the stop");

        for (const std::string& wrong : judge.WrongChanges(faultedChanges)) report("deleting rules: " + wrong);
        if (const std::string lost = judge.UsersBytesLost(); !lost.empty()) report(lost);
        const std::string after = run.removes ? judge.RemovalIncomplete() : judge.InstalledDiffers(true);
        if (kind != FaultKind::kStop && code == 0 && !after.empty()) report("exit 0 although " + after);

        if (!run.removes) {
            const std::string truth = judge.InstalledDiffers(false);
            const int verify = Watched(world, judge, [&] { return world.Maintain(kVerifyAll); }, "verify", report, true);
            if ((verify == 0) != truth.empty())
                report("verify ends with " + std::to_string(verify) + " although " + (truth.empty() ? "all is equal" : truth));
        }

        Judge rerunJudge(world, run, TreeOf(world.files, "C:"));
        rerunJudge.RememberRecords();
        rerunJudge.TrustPutThere(faultedChanges);
        const int again = Watched(world, rerunJudge, [&] { return run.run(world); }, "rerun", report);
        // A removal finished by the rerun may find some stocks gone already (2).
        const bool expected = run.removes ? again == 0 || again == 2 || again == 4 : again == baseline.code;
        if (!expected) {
            if (std::getenv("SWEEP_LOG"))
                for (const std::string& line : world.lastLog) std::cout << "    | " << line << "\n";
            report("rerun ends with " + std::to_string(again) + " instead of " + std::to_string(baseline.code));
        }
        if (run.removes) {
            if (const std::string left = judge.RemovalIncomplete(); !left.empty())
                report("rerun left " + left);
        } else {
            if (const std::string differs = judge.InstalledDiffers(true); !differs.empty())
                report("after the rerun " + differs);
            if (const std::string lost = judge.UsersBytesLost(); !lost.empty()) report("after the rerun " + lost);
            if (const int verify = world.Maintain(kVerifyAll); verify != 0)
                report("verify after the rerun ends with " + std::to_string(verify));
        }
    }

    std::vector<Broken> m_broken;
    std::map<std::string, SweepFigures> m_figures;
};

TEST_F(FaultSweep, EveryFaultAtEveryOperationOfTheFiveRunsKeepsTheInvariants) {
    int faultedRuns = 0;
    for (const SweptRun& run : Runs()) {
        const Baseline baseline = Measure(run);
        // The sweep relies on the same run making the same operations each time.
        ASSERT_EQ(baseline.operations, Measure(run).operations) << run.name << " is not repeatable";
        m_figures[run.name].operations = static_cast<int>(baseline.operations.size());
        for (FaultKind kind : kAllFaultKinds)
            for (size_t n = 0; n < baseline.operations.size(); ++n)
                if (Applies(kind, baseline.abilities[n])) Sweep(run, baseline, kind, static_cast<int>(n + 1));
        if (!run.removes)
            for (size_t n = 0; n < baseline.operations.size(); ++n) Sweep(run, baseline, FaultKind::kStop, static_cast<int>(n + 1), true);
    }
    std::ostringstream out;
    out << "Fault sweep:\n";
    for (const SweptRun& run : Runs()) {
        const SweepFigures& figures = m_figures[run.name];
        out << "  " << run.name << ": " << figures.operations << " operations;";
        for (FaultKind kind : kAllFaultKinds) {
            const auto found = figures.faultedRuns.find(kind);
            const int runs = found == figures.faultedRuns.end() ? 0 : found->second;
            faultedRuns += runs;
            out << " " << FaultName(kind) << " " << runs << ",";
        }
        out << " stopped dead, then remove " << figures.stopsThenRemoved;
        faultedRuns += figures.stopsThenRemoved;
        out << "\n";
    }
    out << "  " << Runs().size() << " runs x operations x " << std::size(kAllFaultKinds) << " fault kinds (and a stop followed by a remove) = "
        << faultedRuns << " faulted runs; broken invariants: " << m_broken.size() << "\n";
    for (const Broken& broken : m_broken)
        out << "  BROKEN " << broken.run << " | " << broken.fault << " | N=" << broken.at << " | " << broken.operation
            << " | " << broken.invariant << "\n";
    std::cout << out.str();
    EXPECT_TRUE(m_broken.empty()) << m_broken.size() << " broken invariants (each listed above)";
}

}  // namespace
}  // namespace setup::test
