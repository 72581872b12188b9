#pragma once
// The rows of a list view in report view: texts per column and the item state bits, with
// the insertion order of a sorted list. Notification is left to the window.
#include <string>
#include <vector>

namespace setup::newtui {

struct ListColumn {
    std::string heading;
    int format = 0;  // kColumnLeft or kColumnRight
    int widthPixels = 0;
};

struct ListRow {
    int key = 0;  // stays with the row while others are inserted before it
    std::vector<std::string> texts;
    unsigned state = 0;
};

class ListModel {
public:
    explicit ListModel(bool sorted = false) : m_sorted(sorted) {}

    void SetExtendedStyle(unsigned mask, unsigned style);
    unsigned ExtendedStyle() const { return m_extendedStyle; }
    bool HasCheckBoxes() const;

    void InsertColumn(int column, const ListColumn& info);
    const std::vector<ListColumn>& Columns() const { return m_columns; }

    // Inserts a row at index, or in label order in a sorted list (without regard to case,
    // after rows with an equal label). Returns the row's index.
    int InsertRow(int index, const std::string& label);
    int Count() const { return static_cast<int>(m_rows.size()); }
    bool Valid(int item) const { return item >= 0 && item < Count(); }
    const ListRow& Row(int item) const { return m_rows[item]; }
    const std::vector<ListRow>& Rows() const { return m_rows; }
    int IndexOfKey(int key) const;

    void SetText(int item, int column, const std::string& text);
    std::string Text(int item, int column) const;
    // Sets the masked bits; returns the state from before.
    unsigned SetState(int item, unsigned state, unsigned mask);

    // The state after the user toggles the row's check box: an empty or missing box
    // becomes ticked, a ticked one empty.
    static unsigned Toggled(unsigned state);
    // The state shows a ticked box.
    static bool IsTicked(unsigned state);

private:
    bool m_sorted;
    unsigned m_extendedStyle = 0;
    int m_nextKey = 1;
    std::vector<ListColumn> m_columns;
    std::vector<ListRow> m_rows;
};

}  // namespace setup::newtui
