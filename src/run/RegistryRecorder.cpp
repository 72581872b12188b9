#include "run/RegistryRecorder.h"

namespace setup {

namespace {

const char kRoot[] = "HKEY_LOCAL_MACHINE\\";

std::string ShownValue(const std::string& name, uint32_t type, const unsigned char* data, uint32_t size) {
    if (type == kRegDword && size == 4) {
        const uint32_t value = data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<uint32_t>(data[3]) << 24);
        return name + " = " + std::to_string(value);
    }
    std::string text(reinterpret_cast<const char*>(data), size);
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return name + " = \"" + text + "\"";
}

}  // namespace

long CRegistryRecorder::CreateKey(const std::string& subKey, RegistryKey& key) {
    const long result = m_inner.CreateKey(subKey, key);
    if (result != 0) {
        m_log.Line(std::string("Registry: Schlüssel ") + kRoot + subKey + " nicht angelegt (Fehler " + std::to_string(result) + ")");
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
    const OpenKey& open = it->second;
    if (result == 0 && !open.failed) {
        for (const std::string& value : open.values) m_log.Line(std::string("Registry: ") + kRoot + open.path + ": " + value);
    } else {
        m_log.Line("Registry: " + std::string(kRoot) + open.path + " nicht geschrieben" +
                   (result != 0 ? " (Fehler " + std::to_string(result) + ")" : ""));
    }
    m_open.erase(it);
    return result;
}

long CRegistryRecorder::DeleteKey(const std::string& subKey) {
    const long result = m_inner.DeleteKey(subKey);
    if (result == 0)
        m_log.Line(std::string("Registry: Schlüssel ") + kRoot + subKey + " gelöscht");
    else if (result != kRegNotFound)
        m_log.Line(std::string("Registry: Schlüssel ") + kRoot + subKey + " nicht gelöscht (Fehler " +
                   std::to_string(result) + ")");
    return result;
}

}  // namespace setup
