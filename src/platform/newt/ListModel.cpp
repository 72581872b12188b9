/*
 * Keeps the rows, columns and state bits of a list as plain data. Inserting a row shifts the
 * indexes behind it but not the keys, which IndexOfKey() turns back into indexes. Text and state
 * calls on an invalid row do nothing, whereas insertion positions are clamped. SetState() hands
 * back the old state so that the caller can tell whether anything changed.
 */
#include "platform/newt/ListModel.h"

#include <algorithm>
#include <cctype>

#include "platform/Ui.h"

namespace setup::newtui {

namespace {

bool LabelLess(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

void ListModel::SetExtendedStyle(unsigned mask, unsigned style) {
    // A mask of 0 replaces every extended style.
    m_extendedStyle = mask == 0 ? style : (m_extendedStyle & ~mask) | (style & mask);
}

bool ListModel::HasCheckBoxes() const { return (m_extendedStyle & kListExCheckBoxes) != 0; }

void ListModel::InsertColumn(int column, const ListColumn& info) {
    const int at = std::clamp(column, 0, static_cast<int>(m_columns.size()));
    m_columns.insert(m_columns.begin() + at, info);
}

int ListModel::InsertRow(int index, const std::string& label) {
    int at = std::clamp(index, 0, Count());
    if (m_sorted) {
        // Stops at the first row that sorts after the label: "b" put into "a", "B", "c" passes "B"
        // and lands at 2.
        at = 0;
        while (at < Count() && !LabelLess(label, m_rows[at].texts[0])) ++at;
    }
    ListRow row;
    row.key = m_nextKey++;
    // One text exists even without columns, which is what makes texts[0] valid here and in the
    // sorted search.
    row.texts.resize(std::max<size_t>(m_columns.size(), 1));
    row.texts[0] = label;
    m_rows.insert(m_rows.begin() + at, std::move(row));
    return at;
}

int ListModel::IndexOfKey(int key) const {
    for (int i = 0; i < Count(); ++i)
        if (m_rows[i].key == key) return i;
    return -1;
}

void ListModel::SetText(int item, int column, const std::string& text) {
    if (!Valid(item) || column < 0) return;
    auto& texts = m_rows[item].texts;
    if (column >= static_cast<int>(texts.size())) texts.resize(column + 1);
    texts[column] = text;
}

std::string ListModel::Text(int item, int column) const {
    if (!Valid(item) || column < 0) return {};
    const auto& texts = m_rows[item].texts;
    return column < static_cast<int>(texts.size()) ? texts[column] : std::string();
}

unsigned ListModel::SetState(int item, unsigned state, unsigned mask) {
    if (!Valid(item)) return 0;
    const unsigned old = m_rows[item].state;
    // Bits outside the mask survive: binary 0101 with state 0010 and mask 0011 becomes 0110.
    m_rows[item].state = (old & ~mask) | (state & mask);
    return old;
}

unsigned ListModel::Toggled(unsigned state) {
    // Image number 2 is the ticked box; 0 and 1 both turn into ticked. The bits outside the image
    // mask are kept.
    const unsigned image = (state & kItemStateImageMask) >> 12;
    return (state & ~kItemStateImageMask) | (image == 2 ? kStateImageUnchecked : kStateImageChecked);
}

bool ListModel::IsTicked(unsigned state) { return ((state & kItemStateImageMask) >> 12) == 2; }

}  // namespace setup::newtui
