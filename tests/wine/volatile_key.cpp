// Makes a volatile key below HKEY_LOCAL_MACHINE in the registry's 32-bit view, where the
// setup program writes. The registry refuses to create a lasting key below a volatile one,
// so every stock key below it fails as it would without the rights to create it. The key
// lasts as long as the Wine server that holds it (keep that one running).
//
//   volatile_key.exe SUBKEY
//
// Prints "created" and exits 0, or prints the error code and exits 1.
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: volatile_key SUBKEY\n");
        return 2;
    }
    HKEY key = nullptr;
    const LONG result = RegCreateKeyExA(HKEY_LOCAL_MACHINE, argv[1], 0, nullptr, REG_OPTION_VOLATILE,
                                        KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key, nullptr);
    if (result != ERROR_SUCCESS) {
        std::printf("error %ld\n", static_cast<long>(result));
        return 1;
    }
    RegCloseKey(key);
    std::printf("created\n");
    return 0;
}
