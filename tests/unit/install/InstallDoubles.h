#pragma once
// Test doubles for the installation engine: the copy page, and a wrapper around a registry
// that records every call and injects faults.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "install/CopyEngine.h"
#include "platform/Registry.h"

namespace setup::test {

// The copy progress page as the engine sees it.
class CopyPageDouble : public ICopyPage {
public:
    std::vector<std::string> statusTexts;
    std::vector<std::string> progress;  // "range 0 n", "step 1", "pos 0", "stepit"
    int lower = 0, upper = 0, pos = 0, step = 0, stepIts = 0;
    bool abort = false;
    WindowHandle owner = reinterpret_cast<WindowHandle>(static_cast<intptr_t>(0x5150));

    void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }
    void ProgressSetRange(int low, int high) override;
    void ProgressSetStep(int size) override;
    void ProgressSetPos(int position) override;
    void ProgressStepIt() override;
    bool AbortRequested() const override { return abort; }
    WindowHandle OwnerWindow() const override { return owner; }
};

class RecordingRegistry : public IRegistry {
public:
    explicit RecordingRegistry(IRegistry& inner) : m_inner(inner) {}

    // "create <key>", "set <name>", "close".
    std::vector<std::string> log;
    // Keys that can be neither created nor opened. The failed call still hands back the
    // handle of another key, so values written in spite of the failure would show there.
    std::set<std::string> failCreate;
    static constexpr const char* kDecoyKey = "SOFTWARE\\Decoy";

    long CreateKey(const std::string& subKey, RegistryKey& key) override;
    long SetValue(RegistryKey key, const std::string& name, uint32_t type, const unsigned char* data,
                  uint32_t size) override;
    long CloseKey(RegistryKey key) override;

private:
    IRegistry& m_inner;
};

}  // namespace setup::test
