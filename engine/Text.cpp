#include "engine/Text.h"

namespace zemrick {

namespace {

char16_t fold(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
    return c;
}

}  // namespace

bool EqualIgnoringCase(const char16_t* a, const char16_t* b) {
    for (; *a != 0 && *b != 0; ++a, ++b)
        if (fold(*a) != fold(*b)) return false;
    return *a == *b;
}

bool ContainsText(const char16_t* text, const char16_t* needle) {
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
