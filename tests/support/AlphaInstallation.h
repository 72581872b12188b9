#pragma once
// A test's installation of one stock, Alpha, from a medium in D: into C:\Dorv by the copy
// engine, on the in-memory file system and registry: a database file and two files, one in
// a sub-folder.
#include <gtest/gtest.h>

#include <string>

#include "drive/ScanDatasetSize.h"
#include "install/CopyEngine.h"
#include "support/FakeFileSystem.h"
#include "support/InstallScope.h"
#include "support/MemoryRegistry.h"

namespace setup::test {

class AlphaInstallation : public ::testing::Test {
protected:
    AlphaInstallation() {
        scope.data.m_strSourceDir = "D:\\";
        scope.data.SetTargetPath("C:\\Dorv");
        fs.AddDirectory("C:\\");
        fs.AddFile("D:\\Dorv\\Dorv_cbp.mdw", "database");
        fs.AddFile("D:\\Dorv\\Alpha\\a.dat", "a");
        fs.AddFile("D:\\Dorv\\Alpha\\Sub\\s1.dat", "s1");
        scope.AddStock("Alpha", "Alpha", 1, true, 0);
    }

    // Measures the stocks and copies them, as the wizard does; the copy's result.
    int Install() {
        for (CDataset* stock : scope.data.m_datasets) ScanDatasetSize(scope.data, *stock);
        CCopyEngine engine(scope.page, scope.fs);
        return engine.CopySelectedDatasets();
    }

    // What the file at path holds; empty when it is no file.
    std::string Content(const std::string& path) const {
        const FakeFileSystem::Node* node = fs.Find(path);
        return node && !node->directory ? node->data : std::string();
    }

    FakeFileSystem fs;
    MemoryRegistry registry;
    InstallScope scope{fs, registry};
};

}  // namespace setup::test
