#pragma once
// The common message box in the terminal: captioned with the program's title, the text
// beside an exclamation mark, one OK button. Enter, Space or Escape close it.
#include <newt.h>

#include <string>
#include <vector>

#include "platform/newt/Screen.h"

namespace setup::newtui {

class NewtMessageBox : public Layer {
public:
    NewtMessageBox(Screen& screen, std::string title, const std::string& text);
    ~NewtMessageBox() override;
    NewtMessageBox(const NewtMessageBox&) = delete;
    NewtMessageBox& operator=(const NewtMessageBox&) = delete;

    // Shows the box over everything and waits for OK.
    void Run();

    CellRect WindowRect() const override { return m_rect; }
    std::string Title() const override { return m_title; }
    void Draw() override;
    std::string Help(bool) const override { return "Enter: OK"; }

private:
    Screen& m_screen;
    std::string m_title;
    std::vector<std::string> m_lines;  // folded
    CellRect m_rect;
    newtComponent m_form = nullptr;
};

}  // namespace setup::newtui
