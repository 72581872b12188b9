#pragma once
// The world of the runs that look after installed stocks: a medium D:\ with two stocks in
// the in-memory file system, the in-memory registry, the catalogue, the unattended user,
// and an installation of both stocks into C:\Dorv made by the copy engine itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "install/CopyEngine.h"
#include "install/StockRecord.h"
#include "model/SetupData.h"
#include "platform/Platform.h"
#include "run/CommandLine.h"
#include "run/upkeep/UpkeepRun.h"
#include "run/UnattendedUi.h"
#include "support/FakeFileSystem.h"
#include "support/FakeProfile.h"
#include "support/MemoryRegistry.h"

namespace setup::test {

inline constexpr char kKeyAlpha[] = "SOFTWARE\\Kelvaro\\Version 2.0\\Alpha";
inline constexpr char kKeyBeta[] = "SOFTWARE\\Kelvaro\\Version 2.0\\Beta";
inline constexpr char kListAlpha[] = "C:\\ProgramData\\Kelvaro\\Dateilisten\\Alpha.txt";

class MemoryLogFile : public ILogFile {
public:
    bool AppendLine(const std::string& text) override {
        lines.push_back(text.substr(20));  // without the time stamp
        return true;
    }
    std::vector<std::string> lines;
};

class UpkeepTest : public ::testing::Test {
public:
    UpkeepTest() {
        files.AddFile("D:\\Setup.ini", "");
        files.AddFile("D:\\Dorv\\Dorv_cbp.mdw", "database");
        files.AddFile("D:\\Dorv\\Alpha\\a1.dat", "alpha one");
        files.AddFile("D:\\Dorv\\Alpha\\Sub\\s1.dat", "sub one");
        files.AddFile("D:\\Dorv\\Beta\\b1.dat", "beta one");
        files.AddDirectory("C:\\");
        profile.Add("Alpha", {{"Kurzform", "AL"}, {"Bestandsnummer", "11"}});
        profile.Add("Beta", {{"Kurzform", "BE"}, {"Bestandsnummer", "22"}});
    }

    Platform MakePlatform() {
        Platform platform;
        platform.ui = &ui;
        platform.fs = &files;
        platform.records = &files;
        platform.locks = &files;
        platform.queries = &files;
        platform.registry = &registry;
        platform.profile = &profile;
        return platform;
    }

    // Installs both stocks into C:\Dorv as the copy page does.
    void Install() {
        CSetupData data;
        g_pSetupData = &data;
        data.m_strSourceDir = "D:\\";
        data.SetTargetPath("C:\\Dorv");
        for (const auto& [section, maker, number, count] :
             {std::tuple{"Alpha", "AL", 11, 2}, std::tuple{"Beta", "BE", 22, 1}}) {
            auto* dataset = new CDataset;
            dataset->m_strSection = section;
            dataset->m_strShortName = maker;
            dataset->m_nStockNumber = number;
            dataset->m_bSelected = 1;
            dataset->m_nFileCount = count;
            data.m_datasets.push_back(dataset);
        }
        Page page;
        ASSERT_EQ(COPY_DONE, CCopyEngine(page, files).CopySelectedDatasets());
        data.DestroyDatasets();
        g_pSetupData = nullptr;
    }

    // Runs the program with a Windows command line; returns its exit code.
    int Run(const std::string& commandLine) {
        log.lines.clear();
        SetupOptions options = ParseCommandLine(SplitCommandLine(commandLine), CommandLineStyle::Windows);
        CSetupLog setupLog(&log);
        UpkeepRun run(options, setupLog, files, files, files, files);
        const int code = run.Run();
        table = run.Table();
        return code;
    }

    bool Logged(const std::string& text) const {
        for (const std::string& line : log.lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::string LogText() const {
        std::string text;
        for (const std::string& line : log.lines) text += line + "\n";
        return text;
    }

    void PutString(const char* key, const char* name, const std::string& text) {
        std::vector<unsigned char> data(text.begin(), text.end());
        data.push_back(0);
        registry.Put(key, name, kRegSz, data);
    }

    // Registers Alpha where it lies on the medium reached as root ("D:" or another drive
    // mapped to it), as the finish page does: its key and an in-place record.
    void RegisterAlphaInPlace(const std::string& root = "D:") {
        PutString(kKeyAlpha, "Pfad", root + "\\Dorv\\Alpha");
        PutString(kKeyAlpha, "Herstellername", "AL");
        registry.Put(kKeyAlpha, "Bestandsnummer", kRegDword, {11, 0, 0, 0});
        StockRecord record;
        record.section = "Alpha";
        record.kind = RecordKind::kInPlace;
        record.folder = root + "\\Dorv\\Alpha";
        record.identity = IdentityOf(record.folder);
        ASSERT_TRUE(WriteStockRecord(record));
    }

    // Alpha's record as it is now.
    StockRecord AlphaRecord() {
        StockRecord record;
        std::string problem;
        EXPECT_EQ(RecordRead::kRead, ReadStockRecord("Alpha", record, problem)) << problem;
        return record;
    }

    // Whether a call of the file system since index wrote or deleted anything.
    std::vector<std::string> ChangesSince(size_t index) const {
        std::vector<std::string> changes;
        for (size_t i = index; i < files.log.size(); ++i) {
            const std::string& call = files.log[i];
            if (call.starts_with("copy") || call.starts_with("replace") || call.starts_with("delete") ||
                call.starts_with("mkdir") || call.starts_with("rmdir"))
                changes.push_back(call);
        }
        return changes;
    }

    struct Page : ICopyPage {
        void SetStatusText(const std::string&) override {}
        void ProgressSetRange(int, int) override {}
        void ProgressSetStep(int) override {}
        void ProgressSetPos(int) override {}
        void ProgressStepIt() override {}
        bool AbortRequested() const override { return false; }
        WindowHandle OwnerWindow() const override { return nullptr; }
    };

    volatile std::sig_atomic_t stop = 0;
    headless::UnattendedUi ui{&stop};
    FakeFileSystem files;
    MemoryRegistry registry;
    testing::FakeProfile profile;
    ScopedPlatform inForce{MakePlatform()};
    MemoryLogFile log;
    std::vector<std::string> table;
};

}  // namespace setup::test
