// The entries of a list box or a combo box: texts with a value each, kept
// in insertion or case-insensitive order, with the searches both controls
// answer.
#pragma once

#include <string>
#include <vector>

#include "platform/api/controls.h"

namespace device::controls {

using namespace ce;

class StringItems {
public:
    struct Item {
        std::u16string text;
        LPARAM data = 0;
    };

    explicit StringItems(bool sorted) : sorted_(sorted) {}

    int count() const { return static_cast<int>(items_.size()); }
    bool valid(int index) const { return index >= 0 && index < count(); }
    const Item& at(int index) const { return items_[static_cast<std::size_t>(index)]; }
    Item& at(int index) { return items_[static_cast<std::size_t>(index)]; }

    // Appends, or in a sorted list places after the entries that do not sort after it.
    int add(std::u16string text);
    // Inserts at index (-1: the end) whether sorted or not; -1 when index is out of range.
    int insert(int index, std::u16string text);
    bool erase(int index);
    void clear() { items_.clear(); }

    // The first entry after start (-1: from the first) that begins with
    // prefix, or equals text when exact, ignoring case and wrapping round;
    // -1 when none does.
    int find(int start, std::u16string_view text, bool exact) const;

private:
    bool sorted_;
    std::vector<Item> items_;
};

}  // namespace device::controls
