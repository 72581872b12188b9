#pragma once
// The registry as the run's log sees it: every call passed on, every value written put in
// the log once its key has been closed (in a batch: once the batch is committed), and every
// key that could not be written logged, in the order of the keys.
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
    void BeginBatch() override;
    long CommitBatch() override;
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

    // A key's lines, or a line of its own, kept until the batch is committed.
    struct Held {
        OpenKey key;
        std::string line;  // when not empty: logged as it is
    };

    void Log(const OpenKey& key, long result);
    void Log(std::string line);

    IRegistry& m_inner;
    bool m_batching = false;
    std::vector<Held> m_held;
    CSetupLog& m_log;
    std::map<RegistryKey, OpenKey> m_open;
};

}  // namespace setup
