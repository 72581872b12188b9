#pragma once
// The world the installation engine runs in during a test: scripted user interface, the
// test's file system, a registry wrapped for fault injection, and the setup data in force.
#include <string>

#include "model/SetupData.h"
#include "platform/Platform.h"
#include "support/CopyPageDouble.h"
#include "support/FakeFileSystem.h"
#include "support/RecordingRegistry.h"
#include "support/ScriptedUi.h"

namespace setup::test {

class InstallScope {
public:
    InstallScope(FakeFileSystem& files, IRegistry& registry)
        : fs(files), reg(registry), m_platform(MakePlatform(ui, fs, reg)) {
        g_pSetupData = &data;
        // One file at a time unless a test asks for more, so that order and abort points
        // can be told exactly.
        data.m_copySettings.threads = 1;
    }
    ~InstallScope() {
        data.DestroyDatasets();
        g_pSetupData = nullptr;
    }
    InstallScope(const InstallScope&) = delete;
    InstallScope& operator=(const InstallScope&) = delete;

    // Appends a catalogue record; fileCount is what the size scan would have counted.
    CDataset& AddStock(const std::string& section, const std::string& shortName, int stockNumber, bool selected,
                       int fileCount) {
        auto* dataset = new CDataset;
        dataset->m_strSection = section;
        dataset->m_strShortName = shortName;
        dataset->m_nStockNumber = stockNumber;
        dataset->m_bSelected = selected ? 1 : 0;
        dataset->m_nFileCount = fileCount;
        data.m_datasets.push_back(dataset);
        return *dataset;
    }

    headless::ScriptedUi ui;
    FakeFileSystem& fs;
    RecordingRegistry reg;
    CSetupData data;
    CopyPageDouble page;

private:
    static Platform MakePlatform(IUserInterface& ui, FakeFileSystem& fs, IRegistry& registry) {
        Platform platform = OnFake({}, fs);
        platform.ui = &ui;
        platform.registry = &registry;
        return platform;
    }
    ScopedPlatform m_platform;
};

}  // namespace setup::test
