#pragma once
// The copy engine run by a benchmark: the platform it needs (the Linux file system, a user
// interface without a screen, a registry that accepts everything), a page that counts the
// files, and one stock of the medium on drive M: copied to a target.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "install/CopyEngine.h"
#include "model/SetupData.h"
#include "platform/Platform.h"
#include "platform/posix/files/PosixFileSystem.h"

namespace bench {

// Drive M: is the medium, drive T: the target; the records of the files each copy put in
// place go beside a registry file of the benchmark's own in work.
inline void MapDrives(const std::filesystem::path& medium, const std::filesystem::path& target,
                      const std::filesystem::path& work) {
    setenv("SETUP_DRIVE_M", medium.c_str(), 1);
    setenv("SETUP_DRIVE_T", target.c_str(), 1);
    setenv("SETUP_REGISTRY_FILE", (work / "registry.reg").c_str(), 1);
}

// The page as a screen would have it: the status line and the bar change for every file.
class CountingPage : public setup::ICopyPage {
public:
    void SetStatusText(const std::string& text) override { m_status = text; }
    void ProgressSetRange(int lower, int upper) override {
        m_lower = lower;
        m_upper = upper;
    }
    void ProgressSetStep(int step) override { m_step = step; }
    void ProgressSetPos(int pos) override { m_pos = pos; }
    void ProgressStepIt() override {
        m_pos += m_step;
        if (m_pos > m_upper) m_pos = m_lower;
        ++m_steps;
    }
    bool AbortRequested() const override { return false; }
    setup::WindowHandle OwnerWindow() const override { return nullptr; }
    long Steps() const { return m_steps; }

private:
    std::string m_status;
    int m_lower = 0, m_upper = 0, m_step = 0, m_pos = 0;
    long m_steps = 0;
};

// Accepts every key and value: the benchmarks time the copy, not the registry file.
class NullRegistry : public setup::IRegistry {
public:
    long CreateKey(const std::string&, setup::RegistryKey& key) override {
        key = this;
        return 0;
    }
    long SetValue(setup::RegistryKey, const std::string&, uint32_t, const unsigned char*, uint32_t) override {
        return 0;
    }
    long CloseKey(setup::RegistryKey) override { return 0; }
    // The benchmarks only write.
    long ReadKeyValues(const std::string&, std::vector<setup::StoredValue>&) override { return setup::kRegCannotRead; }
    long ListSubKeys(const std::string&, std::vector<std::string>&) override { return setup::kRegCannotRead; }
    long DeleteKey(const std::string&) override { return setup::kRegCannotWrite; }
};

// The platform the engine runs on, in force for the lifetime of the object.
class EnginePlatform {
public:
    EnginePlatform() = default;
    EnginePlatform(const EnginePlatform&) = delete;
    EnginePlatform& operator=(const EnginePlatform&) = delete;

    MessageKeepingUi ui;
    setup::posix::PosixFileSystem fileSystem;

private:
    NullRegistry m_registry;
    setup::ScopedPlatform m_inForce{{.ui = &ui,
                                     .fs = &fileSystem,
                                     .registry = &m_registry,
                                     .records = &fileSystem,
                                     .locks = &fileSystem,
                                     .queries = &fileSystem}};
};

struct StockCopy {
    int code = 0;
    double seconds = 0;  // the engine's copy alone
};

// The stock (section and folder named stock, of files files) copied by the engine through fs
// from the medium on drive M: to target (a DOS path such as T:\Dorv) with page, on the
// platform in force.
inline StockCopy CopyStock(const std::string& stock, int files, const std::string& target, setup::ICopyPage& page,
                           setup::IFileSystem& fs) {
    setup::CSetupData data;
    setup::g_pSetupData = &data;
    data.m_strSourceDir = "M:\\";
    data.SetTargetPath(target);
    auto* dataset = new setup::CDataset;
    dataset->m_strSection = stock;
    dataset->m_strShortName = stock;
    dataset->m_nStockNumber = 1;
    dataset->m_nFileCount = files;
    dataset->m_bSelected = 1;
    data.m_datasets.push_back(dataset);

    setup::CCopyEngine engine(page, fs);
    StockCopy copy;
    const auto start = Clock::now();
    copy.code = engine.CopySelectedDatasets();
    copy.seconds = Seconds(start);

    data.DestroyDatasets();
    setup::g_pSetupData = nullptr;
    return copy;
}

}  // namespace bench
