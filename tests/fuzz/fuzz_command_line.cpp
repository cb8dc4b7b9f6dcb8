// The switcher's command line comes from whoever starts it: any text must
// read as a number without overflow, and digits alone read as their value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "switcher/SwitcherApp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    int value = pivrane::ParseStripTop(text);
    bool digits_only = !text.empty() && text.size() <= 9;
    for (char16_t c : text) digits_only = digits_only && c >= u'0' && c <= u'9';
    if (digits_only) {
        long expected = 0;
        for (char16_t c : text) expected = expected * 10 + (c - u'0');
        if (value != expected) std::abort();
    }
    return 0;
}
