/*
 * Turns calls on the copy page and the registry into lines of text in call order, so a test can
 * compare a whole sequence. Registry calls are logged first and then handed to the inner registry,
 * except that a key in failCreate is refused.
 */
#include "InstallDoubles.h"

namespace setup::test {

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
    // Not held to upper: with range 0 2 and step 1, three calls from 0 leave pos at 3.
    pos += step;
    ++stepIts;
    progress.push_back("stepit");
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
