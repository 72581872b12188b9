#include "InstallDoubles.h"

namespace setup::test {

namespace {

bool DoubleNul(const char* text) {
    if (!text) return false;
    const std::string path = text;
    return text[path.size() + 1] == '\0';
}

}  // namespace

void CopyPageDouble::ProgressSetRange(int low, int high) {
    lower = low;
    upper = high;
    progress.push_back("range " + std::to_string(low) + " " + std::to_string(high));
}

void CopyPageDouble::ProgressSetStep(int size) {
    step = size;
    progress.push_back("step " + std::to_string(size));
}

void CopyPageDouble::ProgressSetPos(int position) {
    pos = position;
    progress.push_back("pos " + std::to_string(position));
}

void CopyPageDouble::ProgressStepIt() {
    pos += step;
    ++stepIts;
    progress.push_back("stepit");
}

std::vector<std::string> FaultyFileSystem::CopiedSources() const {
    std::vector<std::string> sources;
    for (const RecordedCopy& copy : copies) sources.push_back(copy.from);
    return sources;
}

std::unique_ptr<IDirectorySearch> FaultyFileSystem::FindFirst(const std::string& pattern) {
    log.push_back("find " + pattern);
    if (unreadable.count(pattern)) return nullptr;
    return m_inner.FindFirst(pattern);
}

bool FaultyFileSystem::MakeDirectory(const std::string& path) {
    log.push_back("mkdir " + path);
    return m_inner.MakeDirectory(path);
}

bool FaultyFileSystem::CopyOneFile(const CopyRequest& request) {
    RecordedCopy copy;
    copy.from = request.from ? request.from : "";
    copy.to = request.to ? request.to : "";
    copy.owner = request.owner;
    copy.func = request.func;
    copy.flags = request.flags;
    copy.doubleNul = DoubleNul(request.from) && DoubleNul(request.to);
    copies.push_back(copy);
    log.push_back("copy " + copy.from);
    if (beforeCopy) beforeCopy(copy);
    if (failCopy && failCopy(copy.from)) return false;
    return m_inner.CopyOneFile(request);
}

bool FaultyFileSystem::FileExists(const std::string& path) {
    log.push_back("exists " + path);
    return m_inner.FileExists(path);
}

bool FaultyFileSystem::ResetAttributes(const std::string& path) {
    log.push_back("reset " + path);
    if (failReset) return false;
    return m_inner.ResetAttributes(path);
}

long RecordingRegistry::CreateKey(const std::string& subKey, RegistryKey& key) {
    log.push_back("create " + subKey);
    if (failCreate.count(subKey)) {
        m_inner.CreateKey(kDecoyKey, key);
        return 5;  // ERROR_ACCESS_DENIED
    }
    return m_inner.CreateKey(subKey, key);
}

long RecordingRegistry::SetValue(RegistryKey key, const std::string& name, uint32_t type, const unsigned char* data,
                                 uint32_t size) {
    log.push_back("set " + name);
    return m_inner.SetValue(key, name, type, data, size);
}

long RecordingRegistry::CloseKey(RegistryKey key) {
    log.push_back("close");
    return m_inner.CloseKey(key);
}

}  // namespace setup::test
