#include "platform/newt/Screen.h"

#include <newt.h>

#include <algorithm>

#include "platform/newt/TextWrap.h"

namespace setup::newtui {

int Screen::Cols() const {
    int cols = 0, rows = 0;
    newtGetScreenSize(&cols, &rows);
    return cols;
}

int Screen::Rows() const {
    int cols = 0, rows = 0;
    newtGetScreenSize(&cols, &rows);
    return rows;
}

void Screen::Add(Layer* layer) { m_layers.push_back({layer, false}); }

void Screen::Remove(Layer* layer) {
    const auto opened = std::find(m_opened.begin(), m_opened.end(), layer);
    if (opened != m_opened.end()) PopTo(static_cast<size_t>(opened - m_opened.begin()));
    std::erase_if(m_layers, [&](const Entry& e) { return e.layer == layer; });
    m_dirty.erase(layer);
    if (m_waiting == layer) m_waiting = nullptr;
    Sync();
}

void Screen::SetVisible(Layer* layer, bool visible) {
    for (Entry& e : m_layers)
        if (e.layer == layer) e.visible = visible;
}

bool Screen::IsVisible(const Layer* layer) const {
    for (const Entry& e : m_layers)
        if (e.layer == layer) return e.visible;
    return false;
}

void Screen::Invalidate(Layer* layer) { m_dirty.insert(layer); }

Layer* Screen::Top() const {
    for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it)
        if (it->visible) return it->layer;
    return nullptr;
}

void Screen::PopTo(size_t count) {
    while (m_opened.size() > count) {
        newtPopWindowNoRefresh();
        m_opened.pop_back();
    }
}

void Screen::Open(Layer* layer) {
    const CellRect r = layer->WindowRect();
    const std::string title = layer->Title();
    const std::string shown = m_text.ToTerminal(title);
    newtOpenWindow(r.col, r.row, r.width, r.height, title.empty() ? nullptr : shown.c_str());
    m_opened.push_back(layer);
    layer->Draw();
    m_dirty.erase(layer);
}

void Screen::Sync() {
    std::vector<Layer*> wanted;
    for (const Entry& e : m_layers)
        if (e.visible) wanted.push_back(e.layer);

    size_t keep = 0;
    while (keep < m_opened.size() && keep < wanted.size() && m_opened[keep] == wanted[keep]) ++keep;
    // A changed layer that is not to be the top one is drawn again by opening it and those
    // above it anew (the top one is drawn where it is).
    for (size_t i = 0; i < keep && i + 1 < wanted.size(); ++i) {
        if (m_dirty.count(m_opened[i])) {
            keep = i;
            break;
        }
    }
    PopTo(keep);
    for (size_t i = keep; i < wanted.size(); ++i) Open(wanted[i]);
    if (!m_opened.empty() && m_dirty.count(m_opened.back())) {
        m_opened.back()->Draw();
        m_dirty.erase(m_opened.back());
    }
    UpdateHelpLine();
    newtRefresh();
}

void Screen::SetWaiting(const Layer* layer) {
    m_waiting = layer;
    UpdateHelpLine();
}

void Screen::SetBusyCount(int count) {
    if (count == m_busy) return;
    m_busy = count;
    UpdateHelpLine();
    newtRefresh();
}

void Screen::UpdateHelpLine() {
    std::string help;
    if (m_waiting)
        help = m_waiting->Help(false);
    else if (const Layer* top = Top())
        help = top->Help(m_busy > 0);
    else if (m_busy > 0)
        help = "Bitte warten...";
    help = std::string(" ").append(FitText(m_text.Fold(help), Cols() - 2));
    if (m_helpPushed && help == m_help) return;
    if (m_helpPushed) newtPopHelpLine();
    newtPushHelpLine(m_text.Encode(help).c_str());
    m_helpPushed = true;
    m_help = help;
}

}  // namespace setup::newtui
