#pragma once
// The operations in force: one implementation of each interface, chosen at start-up by the
// program (or a test) and reached from the layers above through Sys().
#include "platform/FileSystem.h"
#include "platform/FolderDialog.h"
#include "platform/MachineLocks.h"
#include "platform/Profile.h"
#include "platform/ProgramList.h"
#include "platform/RecordStore.h"
#include "platform/Registry.h"
#include "platform/SystemInfo.h"
#include "platform/SystemQueries.h"
#include "platform/Ui.h"

namespace setup {

struct Platform {
    IUserInterface* ui = nullptr;
    IFolderDialog* folders = nullptr;
    IFileSystem* fs = nullptr;
    IRegistry* registry = nullptr;
    ISystemInfo* system = nullptr;
    IProfileReader* profile = nullptr;
    // Windows' list of installed programs; null on a platform that keeps none.
    IProgramList* programs = nullptr;
    IRecordStore* records = nullptr;
    IMachineLocks* locks = nullptr;
    ISystemQueries* queries = nullptr;
};

Platform& Sys();

// Puts another set in force for the lifetime of the object, then restores the previous one.
class ScopedPlatform {
public:
    explicit ScopedPlatform(const Platform& platform);
    ~ScopedPlatform();
    ScopedPlatform(const ScopedPlatform&) = delete;
    ScopedPlatform& operator=(const ScopedPlatform&) = delete;

private:
    Platform m_previous;
};

}  // namespace setup
