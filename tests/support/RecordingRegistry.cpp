/*
 * Logs each call before forwarding it, then lets a matching entry in the fault table decide the
 * result. Handles from successful creates are remembered with their key, so that later set and
 * close calls can be matched by key.
 */
#include "support/RecordingRegistry.h"

namespace setup::test {

// Matching is exact, including case; 0 means no fault.
long RecordingRegistry::Fault(const std::string& call) const {
    const auto found = faults.find(call);
    return found == faults.end() ? 0 : found->second;
}

long RecordingRegistry::CreateKey(const std::string& subKey, RegistryKey& key) {
    log.push_back("create " + subKey);
    if (const long fault = Fault("create " + subKey)) {
        // The decoy's handle is not remembered, so sets and closes through it take no fault.
        m_inner.CreateKey(kDecoyKey, key);
        return fault;
    }
    const long result = m_inner.CreateKey(subKey, key);
    if (result == 0) m_open[key] = subKey;
    return result;
}

long RecordingRegistry::SetValue(RegistryKey key, const std::string& name, uint32_t type, const unsigned char* data,
                                 uint32_t size) {
    log.push_back("set " + name);
    const long result = m_inner.SetValue(key, name, type, data, size);
    const auto open = m_open.find(key);
    // The log holds only "set Path", but the fault entry needs the key as passed to CreateKey:
    // "set SOFTWARE\App Path".
    const long fault = open == m_open.end() ? 0 : Fault("set " + open->second + " " + name);
    return fault ? fault : result;
}

long RecordingRegistry::CloseKey(RegistryKey key) {
    log.push_back("close");
    const long result = m_inner.CloseKey(key);
    const auto open = m_open.find(key);
    if (open == m_open.end()) return result;
    // Must be looked up before the erase, which destroys the key text.
    const long fault = Fault("close " + open->second);
    m_open.erase(open);
    return fault ? fault : result;
}

long RecordingRegistry::DeleteKey(const std::string& subKey) {
    log.push_back("delete " + subKey);
    // Unlike set and close, a faulted delete never reaches the inner registry.
    if (const long fault = Fault("delete " + subKey)) return fault;
    return m_inner.DeleteKey(subKey);
}

}  // namespace setup::test
