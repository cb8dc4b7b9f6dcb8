/*
 * Keeps list entries in a vector, placing new ones by a case-insensitive binary search when
 * sorted_ is set, and searches them linearly with wrap-around.
 */
#include "device/controls/StringItems.h"

#include <algorithm>

#include "device/controls/TextOrder.h"

namespace device::controls {

int StringItems::add(std::u16string text) {
    auto at = items_.end();
    if (sorted_)
        at = std::upper_bound(items_.begin(), items_.end(), text, [](const std::u16string& t, const Item& item) {
            return compare_ignore_case(t, item.text) < 0;
        });
    auto placed = items_.insert(at, Item{std::move(text), 0});
    return static_cast<int>(placed - items_.begin());
}

int StringItems::insert(int index, std::u16string text) {
    if (index == -1) index = count();
    if (index < 0 || index > count()) return -1;
    items_.insert(items_.begin() + index, Item{std::move(text), 0});
    return index;
}

bool StringItems::erase(int index) {
    if (!valid(index)) return false;
    items_.erase(items_.begin() + index);
    return true;
}

// The entry at start is tested last: with 5 entries and start 3 the order is 4, 0, 1, 2, 3. When
// start is the last entry, first equals n and the modulo brings it back to 0.
int StringItems::find(int start, std::u16string_view text, bool exact) const {
    int n = count();
    if (n == 0) return -1;
    int first = (start < 0 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        int i = (first + k) % n;
        const std::u16string& t = items_[static_cast<std::size_t>(i)].text;
        if (exact ? equal_ignore_case(t, text) : starts_with_ignore_case(t, text)) return i;
    }
    return -1;
}

}  // namespace device::controls
