#pragma once
// A wrapper around a registry that records every call and injects faults.
#include <map>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace setup::test {

class RecordingRegistry : public IRegistry {
public:
    explicit RecordingRegistry(IRegistry& inner) : m_inner(inner) {}

    // "create <key>", "set <name>", "close".
    std::vector<std::string> log;
    // Calls that fail with the given result: "create <key>" (the key can be neither created
    // nor opened), "set <key> <name>" and "close <key>" (the call is carried out, its result
    // replaced). A failed create still hands back the handle of another key, so values
    // written in spite of the failure would show there.
    std::map<std::string, long> faults;
    // What LastFailureDetail answers.
    RegistryFailureDetail detail;
    static constexpr const char* kDecoyKey = "SOFTWARE\\Decoy";

    long CreateKey(const std::string& subKey, RegistryKey& key) override;
    long SetValue(RegistryKey key, const std::string& name, uint32_t type, const unsigned char* data,
                  uint32_t size) override;
    long CloseKey(RegistryKey key) override;
    // Batches begun and committed; what the commit answers when commitFault is not 0.
    int batchesBegun = 0;
    int batchesCommitted = 0;
    long commitFault = 0;
    void BeginBatch() override {
        ++batchesBegun;
        m_inner.BeginBatch();
    }
    long CommitBatch() override {
        ++batchesCommitted;
        const long result = m_inner.CommitBatch();
        return commitFault ? commitFault : result;
    }
    long ReadKeyValues(const std::string& subKey, std::vector<StoredValue>& values) override {
        return m_inner.ReadKeyValues(subKey, values);
    }
    long ListSubKeys(const std::string& subKey, std::vector<std::string>& names) override {
        return m_inner.ListSubKeys(subKey, names);
    }
    // "delete <key>"; faults as for the others.
    long DeleteKey(const std::string& subKey) override;
    RegistryFailureDetail LastFailureDetail() const override { return detail; }

private:
    long Fault(const std::string& call) const;

    IRegistry& m_inner;
    std::map<RegistryKey, std::string> m_open;  // handle -> key
};

}  // namespace setup::test
