// The copy of the program that the entries in Windows' list start: made in a protected
// folder when the first entry is written, replaced only over what its record proves, kept
// while entries are left, removed as far as its record proves with the last one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "install/ProgramCopy.h"
#include "install/ProgramListEntry.h"
#include "platform/Platform.h"
#include "support/FakeFileSystem.h"
#include "support/FakeProgramList.h"
#include "support/MemoryRegistry.h"

namespace setup::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Runs EnsureProgramCopy and RemoveProgramCopyWhenUnused against a file system, a registry and a
// program list held in memory, and finally the text form of the record alone. CopyWorld hands its
// fakes over through a scoped platform, so the calls under test need nothing but a callback for
// their notes. A case usually makes the copy with Ensure, then changes a file, an entry or a
// fault, calls Ensure or RemoveWhenUnused, and looks at the files, the record and the notes. The
// order matters: an entry has to be gone before RemoveWhenUnused can take the copy away.
const char kFolder[] = "C:\\Program Files\\Kelvaro\\Setup";
const char kCopy[] = "C:\\Program Files\\Kelvaro\\Setup\\SETUP.EXE";
const char kCopyLibrary[] = "C:\\Program Files\\Kelvaro\\Setup\\Setup32.dll";
// The record lies outside the folder it describes, so it can outlast that folder, as it does when
// a removal waits for a restart.
const char kRecord[] = "C:\\ProgramData\\Kelvaro\\Programmkopie\\Setup.txt";

// A medium with the program on D:, an empty program files folder, the list in memory.
class CopyWorld {
public:
    // One fake file system serves as files, records, locks and queries, so a test sees everything
    // in one place. C:\Program Files and C:\ProgramData exist beforehand; for that reason the
    // folders a first copy makes begin at Kelvaro and never include C:\Program Files itself.
    CopyWorld() {
        files.AddFile("D:\\SETUP.EXE", "program 1");
        files.AddFile("D:\\Setup32.dll", "library 1");
        files.AddDirectory("C:\\Program Files");
        files.AddDirectory("C:\\ProgramData");
        Platform platform;
        platform.fs = &files;
        platform.records = &files;
        platform.locks = &files;
        platform.queries = &files;
        platform.registry = &registry;
        platform.programs = &programs;
        m_scope.emplace(platform);
    }

    // Gives the path an entry may start, or nothing when no entry may be written for it. The notes
    // add up over several calls and are not cleared here.
    std::optional<std::string> Ensure() {
        return EnsureProgramCopy([this](const std::string& line) { notes.push_back(line); });
    }
    void RemoveWhenUnused() {
        RemoveProgramCopyWhenUnused([this](const std::string& line) { notes.push_back(line); });
    }
    // A missing file gives a text instead of a null pointer, so a failed comparison shows what
    // happened and the test goes on.
    std::string Data(const std::string& path) const {
        const FakeFileSystem::Node* node = files.Find(path);
        return node ? node->data : "<missing>";
    }
    // Writes a real entry, with the section also used as its title, whose commands point into
    // kFolder. Such an entry is what keeps the copy in place. ASSERT_EQ needs a void function and
    // on failure leaves just this helper, not the calling test.
    void AddEntry(const std::string& section) {
        long error = 0;
        ASSERT_EQ(EntryWrite::kWritten,
                  WriteProgramListEntry(MakeProgramListEntry({section, section, "C:\\Dorv\\" + section, 1}, kFolder, "20240315"),
                                      error));
    }
    std::string AllNotes() const {
        std::string text;
        for (const std::string& note : notes) text += note + "\n";
        return text;
    }

    // Declared before programs, which is built from it; members are initialised in the order of
    // their declaration.
    FakeFileSystem files;
    MemoryRegistry registry;
    FakeProgramList programs{files};
    std::vector<std::string> notes;

private:
    // Declared after the fakes, so it is destroyed before them, while everything its platform
    // points to still exists. It is optional because the platform is filled in the constructor's
    // body first.
    std::optional<ScopedPlatform> m_scope;
};

// CopyWorld is a base rather than a member, so a test can hand itself to the functions in a table,
// and other tests can build further worlds of their own.
class ProgramCopyTest : public ::testing::Test, public CopyWorld {};

TEST_F(ProgramCopyTest, TheFirstCopyMakesAProtectedFolderAndRecordsWhatItPutThere) {
    EXPECT_EQ(kCopy, Ensure().value_or("<none>"));
    EXPECT_EQ("program 1", Data(kCopy));
    EXPECT_EQ("library 1", Data(kCopyLibrary));
    // Both levels are missing, so both are made and protected, the outer one first.
    EXPECT_THAT(programs.protectedFolders, ElementsAre("C:\\Program Files\\Kelvaro", kFolder));
    ProgramCopyRecord record;
    ASSERT_TRUE(ParseProgramCopyRecord(Data(kRecord), record)) << Data(kRecord);
    EXPECT_EQ(kFolder, record.folder);
    EXPECT_THAT(record.madeFolders, ElementsAre("C:\\Program Files\\Kelvaro", kFolder));
    ASSERT_EQ(2u, record.files.size());
    EXPECT_EQ("SETUP.EXE", record.files[0].path);
    EXPECT_EQ(9u, record.files[0].size);
    // The recorded time is that of the file in the folder, since this is the file a later run has
    // to recognise. The size, 9, is the length of "program 1".
    EXPECT_EQ(files.Find(kCopy)->modified, record.files[0].modified);
    EXPECT_EQ("Setup32.dll", record.files[1].path);
}

TEST_F(ProgramCopyTest, TheSameVersionIsNotCopiedAgainAndAnotherReplacesIt) {
    ASSERT_TRUE(Ensure());
    // Empties the log of copies, so that the check below counts the second call alone.
    files.copies.clear();
    ASSERT_TRUE(Ensure());
    EXPECT_TRUE(files.copies.empty());

    files.AddFile("D:\\SETUP.EXE", "program 2, longer");
    EXPECT_EQ(kCopy, Ensure().value_or("<none>"));
    EXPECT_EQ("program 2, longer", Data(kCopy));
    EXPECT_EQ("library 1", Data(kCopyLibrary));
    ProgramCopyRecord record;
    ASSERT_TRUE(ParseProgramCopyRecord(Data(kRecord), record));
    // The record follows the replacement: 17 characters in "program 2, longer" instead of the
    // former 9. A record left at 9 would make the next run take the copy for a changed file.
    EXPECT_EQ(17u, record.files[0].size);
}

TEST_F(ProgramCopyTest, AProgramThatRunsFromTheCopyCopiesNothing) {
    ASSERT_TRUE(Ensure());
    files.copies.clear();
    // The running program is now the copy itself, so source and target would be the same file.
    files.modulePath = kCopy;
    EXPECT_EQ(kCopy, Ensure().value_or("<none>"));
    EXPECT_TRUE(files.copies.empty());
}

TEST_F(ProgramCopyTest, AFileTheRecordDoesNotProveIsNeverReplaced) {
    // Something else put a program of that name there: it stays, and no entry may start it.
    files.AddFile(kCopy, "another program");
    EXPECT_FALSE(Ensure());
    EXPECT_EQ("another program", Data(kCopy));
    EXPECT_THAT(AllNotes(), HasSubstr("stammt nicht von Setup oder wurde geändert"));

    // Nor one of ours changed since.
    files.Remove(kCopy);
    ASSERT_TRUE(Ensure());
    files.AddFile(kCopy, "program 1, patched");
    // A new version on the medium gives Ensure a reason to replace the copy. The file there has 18
    // characters where the record says 9, so the record no longer proves it and the replacement is
    // refused.
    files.AddFile("D:\\SETUP.EXE", "program 2");
    EXPECT_FALSE(Ensure());
    EXPECT_EQ("program 1, patched", Data(kCopy));
}

TEST_F(ProgramCopyTest, ACopyThatCannotBeWrittenLeavesNoProgramToStart) {
    // Each fault alone must be enough. The copy fault hits the library and not the program, which
    // shows that a program without its library does not count as a copy.
    const struct {
        const char* what;
        std::function<void(CopyWorld&)> fault;
    } cases[] = {
        {"folder", [](CopyWorld& t) { t.programs.failMake = true; }},
        {"copy", [](CopyWorld& t) { t.files.Fail(FakeFileSystem::Call::kCopy, "D:\\Setup32.dll"); }},
        {"no program folder", [](CopyWorld& t) { t.programs.folder.clear(); }},
        {"file in the way", [](CopyWorld& t) { t.files.AddFile(kFolder, "a file, not a folder"); }},
    };
    for (const auto& each : cases) {
        // A fresh world for each case keeps one fault from reaching the next. It is built while
        // the fixture's own world is still alive, and its nested platform is the one Ensure works
        // on.
        CopyWorld world;
        each.fault(world);
        EXPECT_FALSE(world.Ensure()) << each.what;
        EXPECT_FALSE(world.notes.empty()) << each.what;
    }
}

// A new version whose copy did not read the program whole and unchanged leaves the copy
// there as it was, and no entry is to start it until a later copy goes through.
TEST_F(ProgramCopyTest, ANewVersionReadCutOrChangedLeavesTheOldCopy) {
    for (const auto fault : {FakeFileSystem::ReadFault::kShortRead, FakeFileSystem::ReadFault::kSourceResized,
                             FakeFileSystem::ReadFault::kSourceRetimed}) {
        CopyWorld world;
        ASSERT_TRUE(world.Ensure());
        world.files.AddFile("D:\\SETUP.EXE", "program 2, longer");
        world.files.FaultRead("D:\\SETUP.EXE", fault);
        EXPECT_FALSE(world.Ensure());
        EXPECT_EQ("program 1", world.Data(kCopy));
        EXPECT_THAT(world.AllNotes(), HasSubstr(std::string("Programmkopie nicht geschrieben: ") + kCopy));
        // The same call goes through without any repair in between: the fault applies to one read,
        // and the failed attempt left nothing that blocks the next.
        EXPECT_EQ(kCopy, world.Ensure().value_or("<none>"));
        // Compared with the medium as it now stands, not with a fixed text, because a fault that
        // resizes the source may have changed what it holds.
        EXPECT_EQ(world.Data("D:\\SETUP.EXE"), world.Data(kCopy));
    }
}

TEST_F(ProgramCopyTest, ARecordThatCannotBeWrittenKeepsTheCopyUsable) {
    // The record is put in place by a replace, so failing that call for this path keeps it from
    // ever appearing, while the program files are still copied.
    files.Fail(FakeFileSystem::Call::kReplace, kRecord);
    EXPECT_EQ(kCopy, Ensure().value_or("<none>"));
    EXPECT_THAT(AllNotes(), HasSubstr("Aufzeichnung der Programmkopie nicht geschrieben"));
    // Without a record nothing of it is ever removed.
    RemoveWhenUnused();
    EXPECT_EQ("program 1", Data(kCopy));
}

TEST_F(ProgramCopyTest, TheCopyStaysWhileAnEntryIsLeftAndGoesWithTheLast) {
    ASSERT_TRUE(Ensure());
    AddEntry("Alpha");
    // Alpha's entry still starts the copy, so this call has to leave it alone.
    RemoveWhenUnused();
    EXPECT_EQ("program 1", Data(kCopy));

    // Removing the entry does not touch the copy; the call after it finds no entry left and clears
    // up.
    ASSERT_EQ(EntryRemoval::kRemoved, RemoveProgramListEntry("Alpha"));
    RemoveWhenUnused();
    EXPECT_FALSE(files.Find(kCopy));
    EXPECT_FALSE(files.Find(kCopyLibrary));
    EXPECT_FALSE(files.Find(kFolder));
    EXPECT_FALSE(files.Find("C:\\Program Files\\Kelvaro"));
    // This folder was there before the first copy and is not among the folders recorded as made,
    // so it stays even though it is empty.
    EXPECT_TRUE(files.IsDirectory("C:\\Program Files"));
    EXPECT_FALSE(files.Find(kRecord));
}

TEST_F(ProgramCopyTest, AnEntryOfAnotherProgramDoesNotKeepTheCopy) {
    ASSERT_TRUE(Ensure());
    std::vector<unsigned char> name{'X', 0};
    // The key carries the program's own name prefix but has no value that marks it as its own, so
    // it does not count as an entry.
    registry.Put("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kelvaro DORV Fremd", "DisplayName", kRegSz, name);
    RemoveWhenUnused();
    EXPECT_FALSE(files.Find(kCopy));
}

TEST_F(ProgramCopyTest, TheRunningCopyGoesAtTheNextStartOutOfTheWayOfTheNextInstallation) {
    ASSERT_TRUE(Ensure());
    // A file in use cannot be deleted at once, as happens when the program is removed by its own
    // copy.
    programs.inUse.insert(kCopy);
    RemoveWhenUnused();
    // Even in use, the file has left its name: it was renamed to end in .1.alt, which frees
    // SETUP.EXE for a new copy before the restart.
    EXPECT_FALSE(files.Find(kCopy));
    EXPECT_FALSE(files.Find(kCopyLibrary));
    // The order is needed, because a folder can be deleted only once it is empty: first the
    // renamed file, then the inner folder, then the outer one. The library is not listed, having
    // been deleted at once.
    EXPECT_THAT(programs.atRestart, ElementsAre(std::string(kCopy) + ".1.alt", kFolder, "C:\\Program Files\\Kelvaro"));
    EXPECT_THAT(AllNotes(), HasSubstr("wird beim nächsten Start von Windows gelöscht"));
    programs.Restart();
    EXPECT_FALSE(files.Find("C:\\Program Files\\Kelvaro"));
}

// The folders the program made go with the copy, whatever happens between: a new copy put
// there before the restart the removal waited for, or a run that ended before its copy was
// in place. Folders it did not make stay.
TEST_F(ProgramCopyTest, TheFoldersTheProgramMadeGoWithTheCopyAcrossARestart) {
    struct Case {
        const char* name;
        std::function<void(ProgramCopyTest&)> between;  // after the folders were made
    };
    const Case cases[] = {
        {"ReinstalledBeforeTheRestart",
         [](ProgramCopyTest& t) {
             t.programs.inUse.insert(kCopy);
             ASSERT_EQ(EntryRemoval::kRemoved, RemoveProgramListEntry("Alpha"));
             t.RemoveWhenUnused();
             // The folders still stand here, waiting for the restart, so this call makes none
             // itself. Unless the new record takes over the made folders of the old one, the last
             // removal would leave them behind.
             ASSERT_TRUE(t.Ensure());
             t.AddEntry("Alpha");
             t.programs.Restart();
             t.programs.inUse.clear();
             // The deletions ordered for the restart name the renamed file and the folders. The
             // new copy keeps its folder from being empty, so it has to survive them.
             EXPECT_TRUE(t.files.IsFile(kCopy));
         }},
        {"ReinstalledTwiceBeforeTheRestart",
         [](ProgramCopyTest& t) {
             // In the second round the file set aside by the first still waits for the restart, so
             // renaming and the handing on of the made folders have to work twice in a row.
             for (int i = 0; i < 2; ++i) {
                 t.programs.inUse.insert(kCopy);
                 ASSERT_EQ(EntryRemoval::kRemoved, RemoveProgramListEntry("Alpha"));
                 t.RemoveWhenUnused();
                 t.programs.inUse.clear();
                 ASSERT_TRUE(t.Ensure());
                 t.AddEntry("Alpha");
             }
             t.programs.Restart();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture. Without this, Ensure could find folders and a record from
        // the case before and would not have to make them.
        files.Remove("C:\\Program Files\\Kelvaro");
        files.Remove(kRecord);
        ASSERT_TRUE(Ensure());
        AddEntry("Alpha");
        c.between(*this);
        ASSERT_EQ(EntryRemoval::kRemoved, RemoveProgramListEntry("Alpha"));
        RemoveWhenUnused();
        EXPECT_FALSE(files.Find("C:\\Program Files\\Kelvaro")) << AllNotes();
        EXPECT_TRUE(files.IsDirectory("C:\\Program Files"));
        EXPECT_FALSE(files.Find(kRecord));
    }
}

// The folders are recorded as soon as they are made, before the copy is written: a run that
// ends between leaves the proof that they are the program's.
TEST_F(ProgramCopyTest, TheFoldersAreRecordedBeforeTheCopyIsWritten) {
    // Takes the record's text at the moment of the first copy call. If there is no record yet, it
    // holds "<missing>", which then fails to parse.
    std::string recordWhenCopying;
    // Used as an observer: it returns false each time, so no call fails.
    files.failIf = [&](FakeFileSystem::Call call, const std::string&) {
        if (call == FakeFileSystem::Call::kCopy && recordWhenCopying.empty()) recordWhenCopying = Data(kRecord);
        return false;
    };
    ASSERT_TRUE(Ensure());
    ProgramCopyRecord record;
    ASSERT_TRUE(ParseProgramCopyRecord(recordWhenCopying, record)) << recordWhenCopying;
    EXPECT_THAT(record.madeFolders, ElementsAre("C:\\Program Files\\Kelvaro", kFolder));
}

// A record whose folders were already removed at a restart proves nothing more: the next
// copy makes and records its folders anew.
TEST_F(ProgramCopyTest, ARecordLeftForARestartGivesWayToTheNextCopy) {
    ASSERT_TRUE(Ensure());
    AddEntry("Alpha");
    programs.inUse.insert(kCopy);
    ASSERT_EQ(EntryRemoval::kRemoved, RemoveProgramListEntry("Alpha"));
    RemoveWhenUnused();
    // The restart deletes the renamed program and both folders, but the record stays behind and
    // now names folders that no longer exist.
    programs.Restart();
    programs.inUse.clear();
    EXPECT_FALSE(files.Find("C:\\Program Files\\Kelvaro"));
    ASSERT_TRUE(Ensure());
    ProgramCopyRecord record;
    ASSERT_TRUE(ParseProgramCopyRecord(Data(kRecord), record));
    EXPECT_THAT(record.madeFolders, ElementsAre("C:\\Program Files\\Kelvaro", kFolder));
    // Exactly two files: the lines of the old record are not carried over next to the new ones.
    EXPECT_EQ(2u, record.files.size());
}

TEST_F(ProgramCopyTest, WhatChangedOrWasAddedStaysWithItsFolder) {
    ASSERT_TRUE(Ensure());
    // Now 18 characters against the recorded 9. The program beside it is unchanged and goes, so
    // each file is judged by itself.
    files.AddFile(kCopyLibrary, "library 1, patched");
    files.AddFile(std::string(kFolder) + "\\Notiz.txt", "note");
    RemoveWhenUnused();
    EXPECT_FALSE(files.Find(kCopy));
    EXPECT_EQ("library 1, patched", Data(kCopyLibrary));
    EXPECT_EQ("note", Data(std::string(kFolder) + "\\Notiz.txt"));
    EXPECT_THAT(AllNotes(), HasSubstr("bleibt (seit der Installation geändert)"));
}

TEST_F(ProgramCopyTest, ARecordThatIsNotTrustedProvesNothing) {
    // Written or changed by someone who is not an administrator: neither replaced nor removed.
    ASSERT_TRUE(Ensure());
    files.untrustedRecords.insert(kRecord);
    files.AddFile("D:\\SETUP.EXE", "program 2");
    // A new version would have to replace the copy, and the proof for that is void although the
    // files still match the record.
    EXPECT_FALSE(Ensure());
    EXPECT_EQ("program 1", Data(kCopy));
    RemoveWhenUnused();
    EXPECT_EQ("program 1", Data(kCopy));
    EXPECT_THAT(AllNotes(), HasSubstr("wird nicht vertraut"));
}

TEST_F(ProgramCopyTest, ARecordNamingAnotherFolderDeletesNothing) {
    files.AddFile("C:\\Daten\\SETUP.EXE", "program 1");
    // With 9 characters and the time 5 the file matches its line in the record exactly, so nothing
    // but the folder can be the reason it stays.
    files.Touch("C:\\Daten\\SETUP.EXE", 5);
    files.AddFile(kRecord, "DORV-Programmkopie 1\r\nOrdner=C:\\Daten\r\nAngelegt=C:\\Daten\r\nDatei=9\t5\tSETUP.EXE\r\n");
    RemoveWhenUnused();
    EXPECT_EQ("program 1", Data("C:\\Daten\\SETUP.EXE"));
    EXPECT_TRUE(files.IsDirectory("C:\\Daten"));
}

TEST(ProgramCopyRecordText, RefusesWhatCouldDeleteElsewhere) {
    // A record steers deletions, so one bad line refuses it whole. Files must carry a name of the
    // program, so boot.ini is refused although it has no path. A made folder must be the copy's
    // folder or one above it: C:\P\Setup2 begins with the same characters as C:\P\Setup but is
    // neither, and a bare drive is refused too.
    const char* const refused[] = {
        "",
        "DORV-Dateiliste 1\r\nOrdner=C:\\P\\Setup\r\n",
        "DORV-Programmkopie 1\r\n",
        "DORV-Programmkopie 1\r\nOrdner=Setup\r\n",
        "DORV-Programmkopie 1\r\nOrdner=C:\\P\\..\\Windows\r\n",
        "DORV-Programmkopie 1\r\nOrdner=C:\\P\\Setup\r\nDatei=1\t2\t..\\SETUP.EXE\r\n",
        "DORV-Programmkopie 1\r\nOrdner=C:\\P\\Setup\r\nDatei=1\t2\tboot.ini\r\n",
        "DORV-Programmkopie 1\r\nOrdner=C:\\P\\Setup\r\nDatei=1\tx\tSETUP.EXE\r\n",
        "DORV-Programmkopie 1\r\nOrdner=C:\\P\\Setup\r\nAngelegt=C:\\Windows\r\n",
        "DORV-Programmkopie 1\r\nOrdner=C:\\P\\Setup\r\nAngelegt=C:\r\n",
        "DORV-Programmkopie 1\r\nOrdner=C:\\P\\Setup\r\nAngelegt=C:\\P\\Setup2\r\n",
        "DORV-Programmkopie 1\r\nOrdner=C:\\P\\Setup\r\nOrdner=C:\\Q\r\n",
        "DORV-Programmkopie 1\r\nOrdner=C:\\P\\Setup\r\nWas=anderes\r\n",
    };
    for (const char* text : refused) {
        ProgramCopyRecord record;
        EXPECT_FALSE(ParseProgramCopyRecord(text, record)) << text;
    }
    // The accepted counterpart: the folder itself and its parent may be listed as made. Size and
    // time differ in both files, so swapped fields would show.
    ProgramCopyRecord record{"C:\\P\\Setup", {"C:\\P", "C:\\P\\Setup"}, {{"SETUP.EXE", 7, 99}, {"Setup32.dll", 3, 98}}};
    ProgramCopyRecord back;
    ASSERT_TRUE(ParseProgramCopyRecord(FormatProgramCopyRecord(record), back));
    EXPECT_EQ(record.folder, back.folder);
    EXPECT_EQ(record.madeFolders, back.madeFolders);
    ASSERT_EQ(2u, back.files.size());
    EXPECT_EQ(98, back.files[1].modified);
}

}  // namespace
}  // namespace setup::test
