/*
 * Shows a text with one OK button and blocks until it is closed. The constructor wraps the text
 * and fixes the window's size and place, Draw builds the newt form on first use, and Run puts the
 * box on the screen and handles the keys. The form must exist before newtFormRun, so Run syncs the
 * screen first.
 */
#include "platform/newt/NewtMessageBox.h"

#include <algorithm>
#include <initializer_list>

#include "platform/newt/Keyboard.h"
#include "platform/newt/TextWrap.h"

namespace setup::newtui {

namespace {

constexpr int kTextCol = 6;  // the text stands right of the exclamation mark
constexpr int kMaxTextWidth = 60;
constexpr const char* kOk = "OK";

}  // namespace

NewtMessageBox::NewtMessageBox(Screen& screen, std::string title, const std::string& text)
    : m_screen(screen), m_title(std::move(title)) {
    const int maxWidth = MaxWindowWidth(screen.Cols());
    // With a maximum width of 50 the text gets 50 - 6 - 2 = 42 columns; from 68 upwards it stays
    // at 60.
    const int textWidth = std::min(kMaxTextWidth, maxWidth - kTextCol - 2);
    m_lines = WrapText(screen.Text().Fold(text), textWidth);
    // The 4 rows are the ones that the height below adds to the text. Lines beyond the limit are
    // cut off, but at least one is kept.
    const int maxLines = MaxWindowHeight(screen.Rows()) - 4;
    if (static_cast<int>(m_lines.size()) > maxLines) m_lines.resize(static_cast<size_t>(std::max(maxLines, 1)));

    int widest = 0;
    for (const std::string& line : m_lines) widest = std::max(widest, static_cast<int>(line.size()));
    const int titleWidth = static_cast<int>(screen.Text().Fold(m_title).size()) + 6;
    // A widest line of 30 needs 6 + 30 + 2 = 38 columns, while a title of 40 characters widens the
    // box to 46.
    const int width = std::max({kTextCol + widest + 2, titleWidth, 20});
    // A blank row, the text, a blank row, the button, a blank row.
    const int height = static_cast<int>(m_lines.size()) + 4;
    m_rect = CentredWindow(width, height, screen.Cols(), screen.Rows());
}

NewtMessageBox::~NewtMessageBox() {
    // The screen must let go of this layer before its form is destroyed. After a completed Run the
    // box has already been removed once.
    m_screen.Remove(this);
    if (m_form) newtFormDestroy(m_form);
}

void NewtMessageBox::Draw() {
    if (!m_form) {
        const TerminalText& terminal = m_screen.Text();
        m_form = newtForm(nullptr, nullptr, NEWT_FLAG_NOF12);
        newtFormAddComponent(m_form, newtLabel(2, 1, "(!)"));
        for (size_t i = 0; i < m_lines.size(); ++i)
            newtFormAddComponent(m_form,
                                 newtLabel(kTextCol, 1 + static_cast<int>(i), terminal.Encode(m_lines[i]).c_str()));
        // A compact button is drawn as " <OK>".
        const int buttonWidth = static_cast<int>(std::string(kOk).size()) + 3;
        newtComponent button = newtCompactButton((m_rect.width - buttonWidth) / 2, m_rect.height - 2, kOk);
        newtFormAddComponent(m_form, button);
        newtFormSetCurrent(m_form, button);
        for (int key : std::initializer_list<int>{NEWT_KEY_ESCAPE, NEWT_KEY_F10, static_cast<int>(' '),
                                                  static_cast<int>(NEWT_KEY_ENTER)})
            newtFormAddHotKey(m_form, key);
    }
    newtDrawForm(m_form);
}

void NewtMessageBox::Run() {
    m_screen.Add(this);
    m_screen.SetVisible(this, true);
    for (;;) {
        m_screen.Sync();
        m_screen.SetWaiting(this);
        newtExitStruct exit{};
        newtFormRun(m_form, &exit);
        m_screen.SetWaiting(nullptr);
        if (exit.reason == newtExitStruct::NEWT_EXIT_COMPONENT) break;
        // Only the OK button, Space, Enter and a lone Escape get past this loop; F10 and other
        // exit reasons run the form again.
        if (exit.reason != newtExitStruct::NEWT_EXIT_HOTKEY || exit.u.key == NEWT_KEY_F10) continue;
        // Escape with a key behind it was Alt and a key, or a key sequence newt does not know.
        if (exit.u.key == NEWT_KEY_ESCAPE && PutBackWaiting()) {
            // Discards the rest of the sequence, so that its characters are not taken as keys on
            // the next turn.
            DropPutBack();
            continue;
        }
        break;
    }
    m_screen.Remove(this);
}

}  // namespace setup::newtui
