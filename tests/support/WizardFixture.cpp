/*
 * Builds a complete machine for one wizard run inside a temporary folder and reads back what the
 * run left there. The constructor lays out both drives, points the environment at them and
 * installs the platform objects; a test then queues its steps on ui and calls RunSetup. The
 * readers afterwards look at the files on disk, not at objects in memory. Environment and
 * free-space text are shared by the whole process, so fixtures must not overlap, and the
 * destructor clears both.
 */
#include "support/WizardFixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace setup::testing {

namespace fs = std::filesystem;

namespace {
// File-wide because the replacement is a plain function with no object to carry the text. Empty
// means that the real library function is used.
std::string g_freeSpaceText;

int ScriptedFreeSpace(const char*, char* text, int textSize) {
    const int n = static_cast<int>(g_freeSpaceText.size());
    // The terminating zero needs room as well: 10 characters do not fit a textSize of 10. Too long
    // a text gives 0 and leaves the buffer untouched.
    if (n == 0 || n >= textSize) return 0;
    std::memcpy(text, g_freeSpaceText.c_str(), n + 1);
    return n;
}
}  // namespace

// The Linux drive queries, with the library's text replaced when a test sets one.
class WizardFixture::SystemWithFreeSpace : public posix::PosixSystemInfo {
public:
    FreeSpaceProc FindExport(LibraryHandle library, const std::string& name) override {
        FreeSpaceProc real = posix::PosixSystemInfo::FindExport(library, name);
        // The text is looked at when the export is looked up, so a test sets it before the drive
        // measurement. An export the real lookup does not find stays missing.
        return real && !g_freeSpaceText.empty() ? &ScriptedFreeSpace : real;
    }
};

WizardFixture::WizardFixture() {
    const char* sourceRoot = std::getenv("SETUP_SOURCE_ROOT");
    const fs::path examples = fs::path(sourceRoot ? sourceRoot : ".") / "examples" / "medium";
    fs::copy(examples, Medium(), fs::copy_options::recursive);
    // One more stock, of stock number 0, that the wizard must leave alone.
    std::ofstream(Medium() / "Setup.ini", std::ios::binary | std::ios::app)
        << "[Muster]\r\nKurzform=Musterbestand\r\nBestandsnummer=0\r\n";
    fs::create_directories(Medium() / "Dorv" / "Muster");
    std::ofstream(Medium() / "Dorv" / "Muster" / "nur_beispiel.dat", std::ios::binary) << std::string(100, 'm');
    fs::create_directories(DriveC());
    // Set before the registry and system objects below are made, so they find these paths from
    // their construction on.
    setenv("SETUP_DRIVE_D", Medium().c_str(), 1);
    setenv("SETUP_DRIVE_C", DriveC().c_str(), 1);
    setenv("SETUP_REGISTRY_FILE", (m_root / "registry.reg").c_str(), 1);
    g_freeSpaceText.clear();

    m_fs = std::make_unique<test::FakeFileSystem>(m_posixFs);
    m_fs->modulePath = "D:\\SETUP.EXE";
    m_registry = std::make_unique<posix::RegistryFile>();
    m_system = std::make_unique<SystemWithFreeSpace>();
    // The platform holds bare pointers to members of this fixture; one fake file system over the
    // real one fills four of the roles.
    Platform p;
    p.ui = &ui;
    p.folders = &folders;
    p.fs = m_fs.get();
    p.records = m_fs.get();
    p.locks = m_fs.get();
    p.queries = m_fs.get();
    p.registry = m_registry.get();
    p.system = m_system.get();
    p.profile = &m_profile;
    m_platform = std::make_unique<ScopedPlatform>(p);
}

WizardFixture::~WizardFixture() {
    // The platform is withdrawn first, while the objects it points to and the environment still
    // exist.
    m_platform.reset();
    unsetenv("SETUP_DRIVE_D");
    unsetenv("SETUP_DRIVE_C");
    unsetenv("SETUP_REGISTRY_FILE");
    g_freeSpaceText.clear();
}

// Steps and texts must be in place before the call. The checks do not stop the test, so a script
// that went wrong reports its failures and its leftover steps together.
void WizardFixture::RunSetup() {
    CSetupApp app;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(nullptr, g_pSetupData);
    EXPECT_TRUE(ui.Failures().empty()) << ::testing::PrintToString(ui.Failures());
    EXPECT_EQ(0, ui.StepsLeft());
    EXPECT_EQ(0, ui.WaitCursorCount());
}

void WizardFixture::SetFreeSpaceText(const std::string& text) { g_freeSpaceText = text; }

// A file that cannot be opened reads as "", the same as an empty one.
std::string WizardFixture::ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string WizardFixture::RegistryText() const { return ReadFile(m_root / "registry.reg"); }

std::vector<std::string> WizardFixture::RegisteredStocks() const {
    static const std::string prefix = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\";
    std::vector<std::string> stocks;
    std::istringstream in(RegistryText());
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The prefix ends in a backslash, so the version key itself is not a stock. A key line
        // ending in "Version 2.0\Glasora]" gives "Glasora".
        if (line.rfind(prefix, 0) == 0 && line.back() == ']')
            stocks.push_back(line.substr(prefix.size(), line.size() - prefix.size() - 1));
    }
    return stocks;
}

std::string WizardFixture::RegistryValue(const std::string& stock, const std::string& name) const {
    const std::string header = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\" + stock + "]";
    std::istringstream in(RegistryText());
    bool inKey = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Each key line switches inKey on or off, so a value of the same name under another stock
        // is passed over. The closing quote and '=' in the search keep "Pfad" from matching a
        // longer name.
        if (!line.empty() && line[0] == '[') inKey = line == header;
        else if (inKey && line.rfind("\"" + name + "\"=", 0) == 0) return line;
    }
    return "";
}

std::vector<std::string> WizardFixture::FilesBelow(const fs::path& dir) {
    std::vector<std::string> files;
    if (!fs::exists(dir)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), dir).generic_string());
    // Directory iteration has no fixed order; sorting lets tests compare whole lists.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> WizardFixture::RecordFiles(const std::vector<std::string>& sections) {
    std::vector<std::string> files;
    for (const std::string& section : sections) files.push_back("ProgramData/Kelvaro/Dateilisten/" + section + ".txt");
    // Sorted by path, not catalogue order: Norholz, Glasora comes back with Glasora first.
    std::sort(files.begin(), files.end());
    return files;
}

std::string Text(const headless::HeadlessDialogWindow& page, int id) { return page.GetItemText(id); }

}  // namespace setup::testing
