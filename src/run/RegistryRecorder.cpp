/*
 * Passes registry calls on and turns their results into log lines. CreateKey opens an entry in
 * m_open under the new handle, SetValue collects the shown values in it, and CloseKey logs the
 * entry or, in a batch, moves it to m_held. CommitBatch then logs the held entries with its own
 * result, because only the commit decides whether they count as written.
 */
#include "run/RegistryRecorder.h"

namespace setup {

namespace {

const char kRoot[] = "HKEY_LOCAL_MACHINE\\";

std::string ShownValue(const std::string& name, uint32_t type, const unsigned char* data, uint32_t size) {
    // The lowest byte comes first: 01 02 00 00 is shown as 513. A DWORD of any other size is shown
    // as text.
    if (type == kRegDword && size == 4) {
        const uint32_t value = data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<uint32_t>(data[3]) << 24);
        return name + " = " + std::to_string(value);
    }
    // The size of a stored string can include its terminating zeros, which must not reach the log.
    std::string text(reinterpret_cast<const char*>(data), size);
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return name + " = \"" + text + "\"";
}

}  // namespace

long CRegistryRecorder::CreateKey(const std::string& subKey, RegistryKey& key) {
    const long result = m_inner.CreateKey(subKey, key);
    if (result != 0) {
        Log(std::string("Registry: Schlüssel ") + kRoot + subKey + " nicht angelegt (Fehler " + std::to_string(result) + ")");
        return result;
    }
    m_open[key] = OpenKey{subKey, {}, false};
    return result;
}

long CRegistryRecorder::SetValue(RegistryKey key, const std::string& name, uint32_t type, const unsigned char* data,
                                 uint32_t size) {
    const long result = m_inner.SetValue(key, name, type, data, size);
    auto it = m_open.find(key);
    if (it == m_open.end()) return result;
    if (result == 0)
        it->second.values.push_back(ShownValue(name, type, data, size));
    else
        it->second.failed = true;
    return result;
}

long CRegistryRecorder::CloseKey(RegistryKey key) {
    const long result = m_inner.CloseKey(key);
    auto it = m_open.find(key);
    if (it == m_open.end()) return result;
    // Only a key without any failure has to wait for the commit's result. A failed one is worded
    // now, but Log still queues its line during a batch, which keeps the keys in order.
    if (m_batching && result == 0 && !it->second.failed) {
        m_held.push_back({std::move(it->second), {}});
    } else {
        Log(it->second, result);
    }
    m_open.erase(it);
    return result;
}

void CRegistryRecorder::BeginBatch() {
    m_inner.BeginBatch();
    m_batching = true;
}

long CRegistryRecorder::CommitBatch() {
    const long result = m_inner.CommitBatch();
    m_batching = false;
    for (const Held& held : m_held) {
        // An empty line marks a held key, whose wording depends on the commit. m_batching is
        // already false, so Log writes straight to the log and does not append to m_held while
        // this loop walks it.
        if (held.line.empty()) Log(held.key, result);
        else m_log.Line(held.line);
    }
    m_held.clear();
    return result;
}

void CRegistryRecorder::Log(const OpenKey& key, long result) {
    // One failed value makes the whole key count as not written, and its other values are not
    // listed.
    if (result == 0 && !key.failed) {
        for (const std::string& value : key.values) Log(std::string("Registry: ") + kRoot + key.path + ": " + value);
    } else {
        Log("Registry: " + std::string(kRoot) + key.path + " nicht geschrieben" +
            (result != 0 ? " (Fehler " + std::to_string(result) + ")" : ""));
    }
}

void CRegistryRecorder::Log(std::string line) {
    if (m_batching) m_held.push_back({{}, std::move(line)});
    else m_log.Line(line);
}

long CRegistryRecorder::DeleteKey(const std::string& subKey) {
    const long result = m_inner.DeleteKey(subKey);
    // A key that was not there is no change and no failure, so it leaves no line.
    if (result == 0)
        m_log.Line(std::string("Registry: Schlüssel ") + kRoot + subKey + " gelöscht");
    else if (result != kRegNotFound)
        m_log.Line(std::string("Registry: Schlüssel ") + kRoot + subKey + " nicht gelöscht (Fehler " +
                   std::to_string(result) + ")");
    return result;
}

}  // namespace setup
