/*
 * Compares texts through the platform and searches by trying each start position in turn.
 */
#include "engine/Text.h"

#include "platform/api/text.h"

namespace zemrick {

bool EqualIgnoringCase(const char16_t* a, const char16_t* b) {
    return ce::CompareString(ce::LOCALE_USER_DEFAULT, ce::NORM_IGNORECASE, a, -1, b, -1) == ce::CSTR_EQUAL;
}

bool ContainsText(const char16_t* text, const char16_t* needle) {
    // Needed for an empty text, where the loop never runs to find an empty needle.
    if (needle[0] == 0) return true;
    for (; *text != 0; ++text) {
        const char16_t* t = text;
        const char16_t* n = needle;
        while (*n != 0 && *t == *n) ++t, ++n;
        if (*n == 0) return true;
    }
    return false;
}

}  // namespace zemrick
