/*
 * Gives tests the German captions and messages as shared compile-time constants.
 */
#pragma once
// Page captions as the user sees them.
namespace setup::testing {

inline constexpr const char* kWelcome = "Willkommen";
// Texts with umlauts match only if the compared text uses the same encoding as the compiler's
// narrow string literals.
inline constexpr const char* kTargetPath = "Zielpfad wählen";
inline constexpr const char* kInstallType = "Installationsart wählen";
inline constexpr const char* kSelect = "Auswahl der zu installierenden Datenbestände";
inline constexpr const char* kCopy = "Kopiervorgang läuft";
inline constexpr const char* kFinish = "Kopiervorgang abgeschlossen";
inline constexpr const char* kAbout = "Info über Setup";
inline constexpr const char* kWaitBox = "";

inline constexpr const char* kCancelledMessage = "Setupvorgang abgebrochen";
inline constexpr const char* kCopyAbortedMessage = "Kopiervorgang abgebrochen";
// The line break is part of the text, so an exact comparison must include it.
inline constexpr const char* kNoSpaceMessage =
    "Der Festplattenplatz reicht nicht zum Kopieren!\nBitte überprüfen Sie Ihre Angaben!";

}  // namespace setup::testing
