#pragma once
// The terminal screen: one newt window per visible layer (page, message box, chooser), kept
// in the order the layers were created, the help line at the bottom, and the busy state.
#include <set>
#include <string>
#include <vector>

#include "platform/newt/DialogLayout.h"
#include "platform/newt/PumpThrottle.h"
#include "platform/newt/TerminalText.h"

namespace setup::newtui {

// Colour set of disabled controls.
inline constexpr int kDisabledColorSet = 30 + 1;

class Layer {
public:
    virtual ~Layer() = default;
    // The inside of the layer's window on the screen.
    virtual CellRect WindowRect() const = 0;
    // Window title, Windows-1252; empty for a window without caption.
    virtual std::string Title() const = 0;
    // Draws the contents; the layer's window is the current newt window.
    virtual void Draw() = 0;
    // The keys the layer answers to, for the help line (Windows-1252).
    virtual std::string Help(bool busy) const = 0;
};

class Screen {
public:
    explicit Screen(TerminalText text) : m_text(text) {}
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    const TerminalText& Text() const { return m_text; }
    int Cols() const;
    int Rows() const;

    // A new layer, above all others, hidden.
    void Add(Layer* layer);
    // Takes the layer off the screen at once.
    void Remove(Layer* layer);
    void SetVisible(Layer* layer, bool visible);
    bool IsVisible(const Layer* layer) const;
    // The layer's contents changed; drawn at the next Sync.
    void Invalidate(Layer* layer);
    // Puts the screen in the state of the layers: windows opened and closed, changed
    // layers drawn, help line, refresh.
    void Sync();
    // Sync, at most once per pump interval: for texts and bars that a long operation
    // updates between pumps.
    void SyncSoon() {
        if (m_syncThrottle.Due(PumpThrottle::Clock::now())) Sync();
    }
    // The topmost visible layer, or null.
    Layer* Top() const;

    // The layer whose keys are awaited now (null: none); the help line shows its keys.
    void SetWaiting(const Layer* layer);
    // Counted busy state, shown as "Bitte warten..." in the help line while the program
    // is not waiting for a key.
    void SetBusyCount(int count);

    void UpdateHelpLine();

private:
    struct Entry {
        Layer* layer;
        bool visible;
    };
    void PopTo(size_t count);
    void Open(Layer* layer);

    TerminalText m_text;
    std::vector<Entry> m_layers;   // in creation order
    std::vector<Layer*> m_opened;  // layers that have a newt window, bottom first
    std::set<Layer*> m_dirty;
    const Layer* m_waiting = nullptr;
    int m_busy = 0;
    bool m_helpPushed = false;
    std::string m_help;
    PumpThrottle m_syncThrottle{kPumpInterval};
};

}  // namespace setup::newtui
