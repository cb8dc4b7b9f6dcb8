/*
 * Compares, orders and matches UTF-16 names without regard to letter case by folding one code unit
 * at a time. Since folding maps a unit to a unit, lengths never change, and names can be compared
 * in place without building folded copies.
 */
#include "device/storage/CaseFold.h"

#include <algorithm>

namespace device {

std::u16string FoldCase(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) c = FoldCase(c);
    return out;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return true;
}

bool LessNoCase(std::u16string_view a, std::u16string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t fa = FoldCase(a[i]);
        const char16_t fb = FoldCase(b[i]);
        if (fa != fb) return fa < fb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    // Reached only when the folded texts are equal, so the exact units decide: "ABC" comes before
    // "abc" because 'A' is 0x41 and 'a' is 0x61.
    return a < b;
}

bool WildcardMatch(std::u16string_view pattern, std::u16string_view name) {
    if (pattern == u"*.*") pattern = u"*";
    // Greedy matching that backtracks only to the last '*': linear in practice
    // and never recursive, so a hostile pattern cannot exhaust the stack.
    size_t p = 0;
    size_t n = 0;
    size_t star = std::u16string_view::npos;
    size_t star_n = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            star_n = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == u'?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
            ++p;
            ++n;
        } else if (star != std::u16string_view::npos) {
            // Lets the last '*' swallow one more unit and retries from there. With "*ab" on "aab",
            // 'b' fails against the second 'a', so star_n becomes 1 and matching resumes at
            // name[1], which succeeds.
            p = star + 1;
            n = ++star_n;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}

}  // namespace device
