/*
 * Puts a run's exit code into a German phrase, which HelpText also prints in its list of codes.
 */
#include "run/ExitCode.h"

namespace setup {

std::string ExitCodeMeaning(int code) {
    switch (code) {
        case kExitInstalled: return "installiert oder registriert";
        case kExitCannotStart: return "konnte nicht beginnen";
        case kExitCancelled: return "abgebrochen oder nichts zu installieren";
        case kExitNoSpace: return "zu wenig Platz auf dem Ziellaufwerk";
        case kExitFilesFailed: return "installiert, aber nicht alle Dateien kopiert";
        case kExitCopyStopped: return "Kopieren wegen eines schweren Fehlers abgebrochen";
        case kExitRegistryFailed: return "kopiert, aber die Registry konnte nicht geschrieben werden";
        case kExitDiffers: return "Unterschiede oder Fehler gefunden";
        // The parameter is a plain int, so a number outside the enum still gets a text. kExitLast
        // equals kExitDiffers and needs no case.
        default: return "unbekannt";
    }
}

}  // namespace setup
