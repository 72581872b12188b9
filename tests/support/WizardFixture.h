#pragma once
// A whole program run on the scripted user interface: a copy of the sample medium as
// drive D:, an empty drive C:, a registry file, and the real Linux file system, registry
// file, catalogue reader and drive queries.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "wizard/SetupApp.h"
#include "model/SetupData.h"
#include "platform/Platform.h"
#include "support/ScriptedFolderDialog.h"
#include "support/ScriptedUi.h"
#include "support/TemporaryFolder.h"
#include "platform/posix/profile/IniProfileReader.h"
#include "platform/posix/files/PosixFileSystem.h"
#include "platform/posix/files/PosixSystemInfo.h"
#include "platform/posix/registry/RegistryFile.h"
#include "support/FakeFileSystem.h"

namespace setup::testing {

// The stocks of the sample medium that a complete installation installs, in catalogue order.
inline const std::vector<std::string> kSampleStocks{"Norholz", "Glasora", "Tonhagen", "Brausfeld"};

class WizardFixture : public ::testing::Test {
protected:
    WizardFixture();
    ~WizardFixture() override;

    // Runs the program from D:\SETUP.EXE, as start-up does.
    void RunSetup();

    // Sets the free-space text the drive measurement gets from the library.
    void SetFreeSpaceText(const std::string& text);

    std::filesystem::path Medium() const { return m_root / "medium"; }
    std::filesystem::path DriveC() const { return m_root / "c"; }
    std::filesystem::path RegistryPath() const { return m_root / "registry.reg"; }
    std::string RegistryText() const;
    // The registry file's keys below SOFTWARE\Kelvaro\Version 2.0, in file order.
    std::vector<std::string> RegisteredStocks() const;
    // A value line of a stock's key, e.g. "\"Pfad\"=\"C:\\\\Dorv\\\\Glasora\"", or "" when absent.
    std::string RegistryValue(const std::string& stock, const std::string& name) const;
    // Every file below dir, as paths relative to it, sorted.
    static std::vector<std::string> FilesBelow(const std::filesystem::path& dir);
    // The record files of stocks below drive C: (where the tests' common data folder lies),
    // as FilesBelow names them, sorted.
    static std::vector<std::string> RecordFiles(const std::vector<std::string>& sections);
    static std::string ReadFile(const std::filesystem::path& file);

    // The file system the wizard sees, for its switches (the machine-wide lock, ...).
    test::FakeFileSystem& Fs() { return *m_fs; }

    headless::ScriptedUi ui;
    headless::ScriptedFolderDialog folders;

private:
    class SystemWithFreeSpace;

    test::TemporaryFolder m_folder{"wizard"};
    std::filesystem::path m_root = m_folder.Path();
    posix::PosixFileSystem m_posixFs;
    std::unique_ptr<test::FakeFileSystem> m_fs;
    std::unique_ptr<posix::RegistryFile> m_registry;
    std::unique_ptr<SystemWithFreeSpace> m_system;
    posix::IniProfileReader m_profile;
    std::unique_ptr<ScopedPlatform> m_platform;
};

// Reading pages: shorthands for what a scripted user looks at.
std::string Text(const headless::HeadlessDialogWindow& page, int id);

}  // namespace setup::testing
