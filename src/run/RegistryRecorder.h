#pragma once
// The registry as the run's log sees it: every call passed on, every value written put in
// the log once its key has been closed, and every key that could not be written logged.
#include <map>
#include <string>
#include <vector>

#include "run/SetupLog.h"
#include "platform/Registry.h"

namespace setup {

class CRegistryRecorder : public IRegistry {
public:
    CRegistryRecorder(IRegistry& inner, CSetupLog& log) : m_inner(inner), m_log(log) {}

    long CreateKey(const std::string& subKey, RegistryKey& key) override;
    long SetValue(RegistryKey key, const std::string& name, uint32_t type, const unsigned char* data,
                  uint32_t size) override;
    long CloseKey(RegistryKey key) override;
    long ReadKeyValues(const std::string& subKey, std::vector<StoredValue>& values) override {
        return m_inner.ReadKeyValues(subKey, values);
    }
    long ListSubKeys(const std::string& subKey, std::vector<std::string>& names) override {
        return m_inner.ListSubKeys(subKey, names);
    }
    // Logged: the key deleted, or why not.
    long DeleteKey(const std::string& subKey) override;
    RegistryFailureDetail LastFailureDetail() const override { return m_inner.LastFailureDetail(); }

private:
    struct OpenKey {
        std::string path;
        std::vector<std::string> values;  // "Pfad = ..." as the log shows them
        bool failed = false;
    };

    IRegistry& m_inner;
    CSetupLog& m_log;
    std::map<RegistryKey, OpenKey> m_open;
};

}  // namespace setup
