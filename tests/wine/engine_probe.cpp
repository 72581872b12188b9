// Runs the copy engine with the real Windows backends: the file copy and the other file functions,
// the registry, and the real wait box on the screen. Messages are printed instead of shown.
//
//   engine_probe.exe [--refuse=SECTION]... SOURCE_DIR TARGET STOCK...
//
// SOURCE_DIR ends in a backslash (the medium's root); TARGET is the installation directory;
// each STOCK is "section,short name,stock number,file count,selected (0|1)", in catalogue
// order. With --refuse, the key of that stock can be neither created nor opened: the real
// registry behind the seam answers ERROR_ACCESS_DENIED for it, as it does for a user
// without administrator rights. Prints one "status=TEXT" line per status text,
// "range=LOW HIGH", "steps=N", one "message=TEXT" line per message (line breaks as "\n"),
// one "unregistered=SECTION" line per stock the writer could not register, and
// "result=CODE".
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <windows.h>

#include "model/SetupData.h"
#include "install/CopyEngine.h"
#include "platform/Platform.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32Registry.h"
#include "platform/win32/Win32UserInterface.h"

namespace {

std::string OneLine(const std::string& text) {
    std::string line;
    for (const char c : text) line += c == '\n' ? std::string("\\n") : std::string(1, c);
    return line;
}

// The Windows user interface, except that messages go to the console so nothing waits for OK.
class ConsoleMessagesUi : public setup::win32::Win32UserInterface {
public:
    void ShowMessage(const std::string& text) override { std::printf("message=%s\n", OneLine(text).c_str()); }
};

// Prints the stocks that the registry writing reports as not registered.
class UnregisteredPrinter : public setup::IRunEvents {
public:
    void RegistryWritten(const std::vector<std::string>& sections) override {
        for (const std::string& section : sections) std::printf("unregistered=%s\n", section.c_str());
    }
};

class ConsoleCopyPage : public setup::ICopyPage {
public:
    void SetStatusText(const std::string& text) override { std::printf("status=%s\n", OneLine(text).c_str()); }
    void ProgressSetRange(int lower, int upper) override { std::printf("range=%d %d\n", lower, upper); }
    void ProgressSetStep(int step) override { m_step = step; }
    void ProgressSetPos(int pos) override { m_pos = pos; }
    void ProgressStepIt() override { m_pos += m_step; }
    bool AbortRequested() const override { return false; }
    setup::WindowHandle OwnerWindow() const override { return nullptr; }

    int Position() const { return m_pos; }

private:
    int m_step = 0;
    int m_pos = 0;
};

// The real registry, except that the keys of some stocks are refused.
class RefusingRegistry : public setup::IRegistry {
public:
    explicit RefusingRegistry(setup::IRegistry& inner) : m_inner(inner) {}
    std::vector<std::string> refused;  // section names

    long CreateKey(const std::string& subKey, setup::RegistryKey& key) override {
        for (const std::string& section : refused) {
            if (subKey.size() > section.size() && subKey.compare(subKey.size() - section.size(), section.size(), section) == 0 &&
                subKey[subKey.size() - section.size() - 1] == '\\') {
                key = nullptr;
                return ERROR_ACCESS_DENIED;
            }
        }
        return m_inner.CreateKey(subKey, key);
    }
    long SetValue(setup::RegistryKey key, const std::string& name, uint32_t type, const unsigned char* data,
                  uint32_t size) override {
        return m_inner.SetValue(key, name, type, data, size);
    }
    long CloseKey(setup::RegistryKey key) override { return m_inner.CloseKey(key); }
    long ReadKeyValues(const std::string& subKey, std::vector<setup::StoredValue>& values) override {
        return m_inner.ReadKeyValues(subKey, values);
    }
    long ListSubKeys(const std::string& subKey, std::vector<std::string>& names) override {
        return m_inner.ListSubKeys(subKey, names);
    }
    long DeleteKey(const std::string& subKey) override { return m_inner.DeleteKey(subKey); }

private:
    setup::IRegistry& m_inner;
};

bool AddStock(setup::CSetupData& data, const std::string& spec) {
    std::vector<std::string> fields;
    std::stringstream stream(spec);
    for (std::string field; std::getline(stream, field, ',');) fields.push_back(field);
    if (fields.size() != 5) return false;
    auto* dataset = new setup::CDataset;
    dataset->m_strSection = fields[0];
    dataset->m_strShortName = fields[1];
    dataset->m_nStockNumber = std::atoi(fields[2].c_str());
    dataset->m_nFileCount = std::atoi(fields[3].c_str());
    dataset->m_bSelected = fields[4] == "1" ? 1 : 0;
    data.m_datasets.push_back(dataset);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    setup::win32::Win32Registry real;
    RefusingRegistry registry(real);
    int first = 1;
    const std::string refuse = "--refuse=";
    for (; first < argc && std::string(argv[first]).rfind(refuse, 0) == 0; ++first)
        registry.refused.push_back(argv[first] + refuse.size());
    if (argc - first < 2) {
        std::fprintf(stderr, "usage: engine_probe [--refuse=SECTION]... SOURCE_DIR TARGET STOCK...\n");
        return 2;
    }
    ConsoleMessagesUi ui;
    setup::win32::Win32FileSystem files;
    setup::ScopedPlatform platform(
        {.ui = &ui, .fs = &files, .registry = &registry, .records = &files, .locks = &files, .queries = &files});

    setup::CSetupData data;
    setup::g_pSetupData = &data;
    UnregisteredPrinter events;
    data.m_pEvents = &events;
    data.m_strSourceDir = argv[first];
    int code = 2;
    bool usable = data.SetTargetPath(argv[first + 1]);
    for (int i = first + 2; i < argc; ++i) usable = AddStock(data, argv[i]) && usable;
    if (usable) {
        ConsoleCopyPage page;
        setup::CCopyEngine engine(page, files);
        const int result = engine.CopySelectedDatasets();
        std::printf("steps=%d\nresult=%d\n", page.Position(), result);
        code = 0;
    } else {
        std::fprintf(stderr, "engine_probe: bad arguments\n");
    }
    std::fflush(stdout);
    data.DestroyDatasets();
    setup::g_pSetupData = nullptr;
    return code;
}
