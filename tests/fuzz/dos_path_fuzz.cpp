// The DOS view of the file system on any path: the one-pass conversion of a whole path
// agrees with the conversion of its components, a path on drive C: never leads out of the
// drive's directory, and Windows-1252 text survives the way to UTF-8 and back. Only the
// conversions run: nothing on the disk is looked at.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "platform/posix/dospath/DosPath.h"
#include "base/Cp1252.h"

namespace {

constexpr std::string_view kDriveC = "/dorv-fuzz/laufwerk-c";

bool LeadsOut(std::string_view host) {
    if (!host.starts_with(kDriveC)) return true;
    host.remove_prefix(kDriveC.size());
    if (!host.empty() && host.front() != '/') return true;
    // No component may be "." or ".." (a name may contain dots).
    for (size_t pos = 0; pos < host.size();) {
        const size_t end = std::min(host.find('/', pos + 1), host.size());
        const std::string_view component = host.substr(pos + 1, end - pos - 1);
        if (component == "." || component == "..") return true;
        pos = end;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SETUP_DRIVE_C", std::string(kDriveC).c_str(), 1);
    // Only C: and Z: are mapped; every other letter stays unmapped.
    for (char letter = 'A'; letter <= 'Y'; ++letter) {
        if (letter == 'C') continue;
        const std::string name = std::string("SETUP_DRIVE_") + letter;
        unsetenv(name.c_str());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string dos(reinterpret_cast<const char*>(data), size);

    const auto exact = setup::posix::ExactHostPath(std::string_view(dos));
    const auto split = setup::posix::SplitDosPath(dos);
    FUZZ_CHECK(exact.has_value() == split.has_value());
    if (exact) {
        FUZZ_CHECK(*exact == setup::posix::ExactHostPath(*split, split->names.size()));
        for (const auto& name : split->names) FUZZ_CHECK(!name.empty() && name != "." && name != "..");
        const bool onDriveC = dos.size() >= 2 && (dos[0] == 'C' || dos[0] == 'c') && dos[1] == ':';
        if (onDriveC) FUZZ_CHECK(!LeadsOut(*exact));
    }

    const std::string utf8 = setup::Cp1252ToUtf8(dos);
    FUZZ_CHECK(setup::Utf8ToCp1252(utf8) == dos);
    return 0;
}
