/*
 * Describes the program's dialogs as constant tables and looks them up by id. A table of controls
 * per dialog feeds kTemplates, whose entries add caption, size, flags and font and refer to the
 * controls through a span. The control tables therefore have to stand before kTemplates. All of it
 * is constant data with static lifetime, so the pointers and spans handed out stay valid for the
 * whole run and are never freed. String resources are found by a separate switch.
 */
#include "res/Templates.h"

#include <array>

#include "res/Strings.h"

namespace setup {
namespace {

using K = ControlKind;

// Shared by the six wizard pages, which are all 400 by 250 units. The about box and the wait
// dialog list their own flags, and neither of them includes kDlgVisible.
constexpr unsigned kPage = kDlgVisible | kDlgCaption | kDlgSysMenu | kDlgModalFrame | kDlgCenter | kDlgAppWindow;
constexpr const char* kFont = "MS Sans Serif";

// The wizard side picture, at the same place on every page.
constexpr ControlTemplate kSidePicture{IDC_STATIC_NONE, K::Bitmap, "", 29, 46, 100, 114,
                                       kRealSize | kTransparent, IDB_SIDE_PICTURE};

// IDC_STATIC_NONE is shared by the icon and the texts, so these controls cannot be told apart by
// id; only the OK button has one of its own.
constexpr std::array kAbout{
    ControlTemplate{IDC_STATIC_NONE, K::Icon, "", 7, 22, 20, 20, 0, IDI_SETUP},
    ControlTemplate{IDC_STATIC_NONE, K::StaticText, STR_PROGRAM_VERSION, 38, 7, 119, 8, kNoPrefix | kGroup, 0},
    ControlTemplate{IDC_STATIC_NONE, K::StaticText, "", 38, 25, 119, 8, kGroup, 0},
    ControlTemplate{IDOK, K::PushButton, "OK", 178, 7, 32, 14, kDefault | kGroup | kTabStop, 0},
    ControlTemplate{IDC_STATIC_NONE, K::StaticText, "", 38, 41, 168, 10, kGroup, 0},
};

// The button row is laid out by sums: Back ends at 233 + 50 = 283, where Next starts, and Cancel
// ends at 343 + 50 = 393, level with the text column (160 + 233). A wider button needs its
// neighbours moved.
constexpr std::array kWelcome{
    ControlTemplate{IDC_NEXT, K::PushButton, "&Weiter >", 283, 229, 50, 14, kDefault | kTabStop, 0},
    ControlTemplate{IDCANCEL, K::PushButton, "Abbrechen", 343, 229, 50, 14, kTabStop, 0},
    ControlTemplate{IDC_TEXT1, K::StaticText,
                    "Sehr geehrte Kundin, sehr geehrter Kunde,\nmit folgendem Setup werden 3D Daten zur "
                    "Computerplanung im DORV® Datenformat auf Ihre Festplatte installiert.",
                    160, 7, 233, 24, kGroup, 0},
    ControlTemplate{IDC_BACK, K::PushButton, "< &Zurück", 233, 229, 50, 14, kDisabled | kTabStop, 0},
    ControlTemplate{IDC_TEXT2, K::StaticText,
                    "Es wird dringend empfohlen, daß Sie alle Windows-Programme beenden, bevor Sie das Setup "
                    "ausführen.",
                    160, 42, 233, 19, kGroup, 0},
    ControlTemplate{IDC_TEXT3, K::StaticText,
                    "Klicken Sie auf \"Abbrechen\", um das Setup zu beenden. \nWählen Sie \"Weiter\", um mit dem "
                    "Setup fortzufahren.",
                    160, 64, 233, 23, kGroup, 0},
    ControlTemplate{IDC_TEXT4, K::StaticText, "", 160, 140, 233, 20, kGroup, 0},
    ControlTemplate{IDC_TEXT5, K::StaticText, "", 160, 164, 233, 26, kGroup, 0},
    kSidePicture,
};

// Row order matters: the radio group opens at IDC_REGISTER_IN_PLACE and runs until the next
// kGroup, on IDC_BROWSE, so both radio buttons have to stay between them. The path label has
// kNoPrefix because a directory name may contain an ampersand. It ends at 172 + 154 = 326, one
// unit before the browse button.
constexpr std::array kTargetPath{
    kSidePicture,
    ControlTemplate{IDC_TEXT1, K::StaticText,
                    "Bitte bestimmen Sie das Verzeichnis unter dem die Daten installiert werden sollen.", 160, 7,
                    233, 24, 0, 0},
    ControlTemplate{IDC_TEXT2, K::StaticText,
                    "Klicken Sie auf \"Weiter\" zur Installation in diesem Verzeichnis,\n\"Durchsuchen...\" zur "
                    "Installation in einem anderen Verzeichnis.",
                    159, 42, 234, 19, 0, 0},
    ControlTemplate{IDC_TEXT3, K::StaticText, "Klicken Sie auf \"Abbrechen\", um das Setup zu beenden.", 160, 64,
                    233, 23, 0, 0},
    ControlTemplate{IDC_REGISTER_IN_PLACE, K::RadioButton, "Von aktuellem Pfad registrieren", 172, 98, 113, 10,
                    kGroup | kTabStop, 0},
    ControlTemplate{IDC_INSTALL_TO_DISK, K::RadioButton, "Auf Festplatte installieren", 172, 114, 94, 10, 0, 0},
    ControlTemplate{IDC_TARGET_GROUP, K::GroupBox, "Zielverzeichnis", 160, 169, 233, 53, 0, 0},
    ControlTemplate{IDC_DORV_NOTE, K::StaticText,
                    "(Das Unterverzeichnis \"Dorv\" wird automatisch erstellt, sofern es noch nicht existiert "
                    "und/oder nicht ausgewählt wurde)",
                    172, 178, 213, 16, 0, 0},
    ControlTemplate{IDC_PATH_LABEL, K::StaticText, "C:\\Dorv", 172, 201, 154, 10, kNoPrefix, 0},
    ControlTemplate{IDC_BROWSE, K::PushButton, "D&urchsuchen...", 327, 197, 59, 14, kGroup | kTabStop, 0},
    ControlTemplate{IDC_BACK, K::PushButton, "< &Zurück", 233, 229, 50, 14, kTabStop, 0},
    ControlTemplate{IDC_NEXT, K::PushButton, "&Weiter >", 283, 229, 50, 14, kDefault | kTabStop, 0},
    ControlTemplate{IDCANCEL, K::PushButton, "Abbrechen", 343, 229, 50, 14, kTabStop, 0},
};

// kGroup on IDC_COMPLETE opens the radio pair and kGroup on IDCANCEL closes it; without the
// latter, Cancel would fall into the radio group. The access keys W, Z, V and B have to stay
// distinct within the page.
constexpr std::array kInstallType{
    ControlTemplate{IDC_NEXT, K::PushButton, "&Weiter >", 283, 229, 50, 14, kDefault | kGroup | kTabStop, 0},
    ControlTemplate{IDC_BACK, K::PushButton, "< &Zurück", 233, 229, 50, 14, 0, 0},
    ControlTemplate{IDC_COMPLETE, K::RadioButton, "&Vollständig", 169, 49, 72, 8, kGroup | kTabStop, 0},
    ControlTemplate{IDC_CUSTOM, K::RadioButton, "&Benutzerdefiniert", 169, 86, 72, 8, 0, 0},
    ControlTemplate{IDCANCEL, K::PushButton, "Abbrechen", 343, 229, 50, 14, kGroup | kTabStop, 0},
    ControlTemplate{IDC_TEXT1, K::StaticText,
                    "Klicken Sie auf die gewünschte Installationsart und anschließend auf \"Weiter\".", 160, 7,
                    233, 23, 0, 0},
    ControlTemplate{IDC_STATIC_NONE, K::GroupBox, "Installationsart", 160, 30, 233, 178, kGroup, 0},
    ControlTemplate{IDC_TEXT2, K::StaticText, "Alle Daten installieren.", 245, 49, 140, 26, 0, 0},
    ControlTemplate{IDC_TEXT3, K::StaticText, "Sie können auswählen, welche Daten installiert werden sollen.", 245,
                    86, 140, 17, 0, 0},
    kSidePicture,
};

// Narrower than the other pages: the buttons are 45 wide and Cancel ends at 340 + 45 = 385,
// matching the list's right edge at 160 + 225. IDC_AVAILABLE starts out with the wait message, so
// its text has to be replaced once the list is built.
constexpr std::array kDatasetSelect{
    ControlTemplate{IDC_NEXT, K::PushButton, "&Weiter >", 278, 229, 45, 14, kDefault | kGroup | kTabStop, 0},
    ControlTemplate{IDC_BACK, K::PushButton, "< &Zurück", 233, 229, 45, 14, 0, 0},
    ControlTemplate{IDCANCEL, K::PushButton, "Abbrechen", 340, 229, 45, 14, kGroup | kTabStop, 0},
    ControlTemplate{IDC_TEXT1, K::StaticText,
                    "Wählen Sie die Datenbestände aus, die Sie auf Ihrem Computer installieren möchten.", 160, 7,
                    225, 22, 0, 0},
    ControlTemplate{IDC_DATASET_LIST, K::ListView, "List1", 160, 40, 225, 104,
                    kReportNoHeader | kSortAscending | kShowSelAlways | kNoLabelWrap | kAutoArrange | kBorder |
                        kTabStop,
                    0},
    ControlTemplate{IDC_TEXT2, K::StaticText, "Benötigt:", 160, 160, 34, 9, 0, 0},
    ControlTemplate{IDC_TEXT3, K::StaticText, "Verfügbar:", 160, 174, 34, 9, 0, 0},
    ControlTemplate{IDC_REQUIRED, K::StaticText, "Static", 233, 160, 152, 14, 0, 0},
    ControlTemplate{IDC_AVAILABLE, K::StaticText, "Bitte warten Sie, während die Liste erstellt wird...", 233, 174,
                    152, 10, 0, 0},
    kSidePicture,
};

// Next and Back start disabled, which leaves Cancel as the only usable button until code enables
// another. IDC_AVAILABLE and IDC_REQUIRED also occur on the selection page, there in the opposite
// vertical order, so a control id is unique only within its dialog. The status line has kNoPrefix
// since file names may contain ampersands.
constexpr std::array kCopyProgress{
    ControlTemplate{IDC_NEXT, K::PushButton, "&Weiter >", 283, 229, 50, 14, kDefault | kDisabled | kGroup | kTabStop,
                    0},
    ControlTemplate{IDC_BACK, K::PushButton, "< &Zurück", 233, 229, 50, 14, kDisabled, 0},
    ControlTemplate{IDCANCEL, K::PushButton, "Abbrechen", 343, 229, 50, 14, kGroup | kTabStop, 0},
    ControlTemplate{IDC_TEXT1, K::StaticText, "Kopiere Dateien...", 160, 7, 233, 13, 0, 0},
    ControlTemplate{IDC_PROGRESS, K::Progress, "", 160, 194, 225, 14, kBorder, 0},
    ControlTemplate{IDC_STATUS, K::StaticText, "Datei...", 160, 160, 225, 14, kNoPrefix, 0},
    kSidePicture,
    ControlTemplate{IDC_AVAILABLE, K::StaticText, "Static", 160, 68, 225, 8, 0, 0},
    ControlTemplate{IDC_REQUIRED, K::StaticText, "Static", 160, 80, 225, 8, 0, 0},
};

// Has no button, and its entry in kTemplates has no system menu either, so the dialog offers the
// user nothing to close it with.
constexpr std::array kConfigureWait{
    ControlTemplate{IDC_WAIT_TEXT, K::StaticText, "Bitte warten Sie, während Setup das System konfiguriert.", 36, 5,
                    183, 20, kCenterImage | kGroup, 0},
    ControlTemplate{IDC_STATIC_NONE, K::Icon, "", 7, 5, 20, 20, kCenterImage | kRealSize, IDI_SETUP},
};

// The closing button keeps the id IDC_NEXT although it reads "Beenden"; code has to go by the id,
// not the caption. Back and Cancel are disabled, so it is the only way on.
constexpr std::array kFinish{
    ControlTemplate{IDC_NEXT, K::PushButton, "&Beenden", 283, 229, 50, 14, kDefault | kGroup | kTabStop, 0},
    ControlTemplate{IDC_BACK, K::PushButton, "< &Zurück", 233, 229, 50, 14, kDisabled, 0},
    ControlTemplate{IDCANCEL, K::PushButton, "Abbrechen", 343, 229, 50, 14, kDisabled | kGroup | kTabStop, 0},
    ControlTemplate{IDC_README, K::Edit, "", 160, 7, 225, 201,
                    kMultiLine | kReadOnly | kVScroll | kHScroll | kAutoVScroll | kAutoHScroll | kBorder | kTabStop,
                    0},
    kSidePicture,
};

// Each span takes its length from its array, so a control added to a table needs no count changed
// here. A new dialog can be found only once it has an entry in this list.
constexpr std::array kTemplates{
    DialogTemplate{IDD_ABOUTBOX, "Info über Setup", 217, 68, kDlgCaption | kDlgSysMenu | kDlgModalFrame, kFont, 8,
                   kAbout},
    DialogTemplate{IDD_WELCOME, "Willkommen", 400, 250, kPage, kFont, 8, kWelcome},
    DialogTemplate{IDD_TARGET_PATH, "Zielpfad wählen", 400, 250, kPage, kFont, 8, kTargetPath},
    DialogTemplate{IDD_INSTALL_TYPE, "Installationsart wählen", 400, 250, kPage, kFont, 8, kInstallType},
    DialogTemplate{IDD_DATASET_SELECT, "Auswahl der zu installierenden Datenbestände", 400, 250, kPage, kFont, 8,
                   kDatasetSelect},
    DialogTemplate{IDD_COPY_PROGRESS, "Kopiervorgang läuft", 400, 250, kPage, kFont, 8, kCopyProgress},
    DialogTemplate{IDD_CONFIGURE_WAIT, nullptr, 226, 30, kDlgModalFrame | kDlgCenter | kDlgSetForeground, kFont, 8,
                   kConfigureWait},
    DialogTemplate{IDD_FINISH, "Kopiervorgang abgeschlossen", 400, 250, kPage, kFont, 8, kFinish},
};

}  // namespace

const DialogTemplate* FindDialogTemplate(int id) {
    // Iterates by reference because the address of the element is returned; a copy would leave the
    // caller with a dangling pointer. Id 137, for example, stops at the fifth entry.
    for (const DialogTemplate& t : kTemplates)
        if (t.id == id) return &t;
    return nullptr;
}

std::span<const DialogTemplate> AllDialogTemplates() { return kTemplates; }

// String ids are a number range of their own: 102 gives the browse title here, while
// FindDialogTemplate(102) gives the welcome page.
const char* FindStringResource(int id) {
    switch (id) {
        case IDS_ABOUTBOX: return STR_ABOUTBOX;
        case IDS_BROWSE_TITLE: return STR_BROWSE_TITLE;
        default: return nullptr;
    }
}

}  // namespace setup
