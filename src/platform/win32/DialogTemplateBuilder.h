#pragma once
// Turns a dialog template of res/Templates.h into the in-memory DLGTEMPLATE that
// DialogBoxIndirectParamA and CreateDialogIndirectParamA take.
#include <windows.h>

#include <string>
#include <vector>

#include "res/Templates.h"

namespace setup::win32 {

// The window class and styles one template control becomes.
struct ControlStyle {
    const char* className;  // the class name as GetClassNameA reports it
    WORD atom;              // the predefined class atom (0x0080 BUTTON ...), 0 for a registered class
    DWORD style;
    DWORD exStyle;
};

ControlStyle StyleOfControl(const ControlTemplate& control);
DWORD StyleOfDialog(const DialogTemplate& dialog);
DWORD ExStyleOfDialog(const DialogTemplate& dialog);

// Windows-1252 text to UTF-16, the encoding a dialog template stores.
std::wstring WideFromCp1252(const char* text);

// The template in memory, DWORD-aligned as the dialog manager requires.
class DialogTemplateBuilder {
public:
    explicit DialogTemplateBuilder(const DialogTemplate& dialog);

    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_words.data()); }
    std::size_t SizeInBytes() const { return m_words.size() * sizeof(WORD); }

private:
    void AddWord(WORD word) { m_words.push_back(word); }
    void AddDword(DWORD value);
    void AddString(const char* cp1252Text);
    void AlignToDword();
    void AddControl(const ControlTemplate& control);

    std::vector<WORD> m_words;
};

}  // namespace setup::win32
