// CompareString: every case pair of the code page is equal when case is
// ignored, nothing else is, and calls the device does not support fail.
#include <gtest/gtest.h>

#include <string>

#include "device/core/Device.h"
#include "platform/api/text.h"

namespace {

using namespace ce;

std::string Show(const char16_t* s) {
    std::string out;
    for (; *s != 0; ++s) out += *s < 0x80 ? static_cast<char>(*s) : '#';
    return out;
}

TEST(CompareString, CasePairsOfTheCodePage) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int ignoringCase;
        int exact;
    };
    const Case cases[] = {
        {u"Notes", u"NOTES", CSTR_EQUAL, CSTR_GREATER_THAN},
        {u"\u0160koda", u"\u0161koda", CSTR_EQUAL, CSTR_LESS_THAN},          // Š š
        {u"\u0152uvre", u"\u0153uvre", CSTR_EQUAL, CSTR_LESS_THAN},          // Œ œ
        {u"\u017Dupa", u"\u017Eupa", CSTR_EQUAL, CSTR_LESS_THAN},            // Ž ž
        {u"\u0178", u"\u00FF", CSTR_EQUAL, CSTR_GREATER_THAN},               // Ÿ ÿ
        {u"\u00C9clair", u"\u00E9CLAIR", CSTR_EQUAL, CSTR_LESS_THAN},        // É é
        {u"\u00DE", u"\u00FE", CSTR_EQUAL, CSTR_LESS_THAN},                  // Þ þ
        // The multiplication and division signs are no letters; ß has no capital here.
        {u"\u00D7", u"\u00F7", CSTR_LESS_THAN, CSTR_LESS_THAN},
        {u"\u00DF", u"SS", CSTR_GREATER_THAN, CSTR_GREATER_THAN},
        {u"\u00B5", u"\u039C", CSTR_LESS_THAN, CSTR_LESS_THAN},              // µ is not Greek Μ
        {u"\u0160", u"S", CSTR_GREATER_THAN, CSTR_GREATER_THAN},             // no accent is dropped
        {u"abc", u"abcd", CSTR_LESS_THAN, CSTR_LESS_THAN},
        {u"B", u"a", CSTR_GREATER_THAN, CSTR_LESS_THAN},
        {u"", u"", CSTR_EQUAL, CSTR_EQUAL},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareString(LOCALE_USER_DEFAULT, NORM_IGNORECASE, c.a, -1, c.b, -1), c.ignoringCase)
            << Show(c.a) << " / " << Show(c.b);
        EXPECT_EQ(CompareString(LOCALE_SYSTEM_DEFAULT, 0, c.a, -1, c.b, -1), c.exact) << Show(c.a) << " / " << Show(c.b);
    }
}

TEST(CompareString, CountsTakeThatManyCharacters) {
    EXPECT_EQ(CompareString(LOCALE_USER_DEFAULT, NORM_IGNORECASE, u"HIDDEN\tx", 6, u"hidden", -1), CSTR_EQUAL);
    EXPECT_EQ(CompareString(LOCALE_USER_DEFAULT, 0, u"a\0b", 3, u"a\0c", 3), CSTR_LESS_THAN) << "zeros inside count";
    EXPECT_EQ(CompareString(LOCALE_USER_DEFAULT, 0, nullptr, 0, u"", -1), CSTR_EQUAL);
}

// The last error belongs to device threads: the failures run on a booted
// device's driver thread.
TEST(CompareString, UnsupportedCallsFail) {
    device::Device::boot(device::Config{});
    struct Case {
        const char* what;
        LCID locale;
        DWORD flags;
        const char16_t* a;
        int count;
        DWORD error;
    };
    const Case cases[] = {
        {"a flag the device does not know", LOCALE_USER_DEFAULT, 0x2, u"a", -1, ERROR_INVALID_FLAGS},
        {"a locale of its own", 0x0409, NORM_IGNORECASE, u"a", -1, ERROR_INVALID_PARAMETER},
        {"a count below -1", LOCALE_USER_DEFAULT, 0, u"a", -2, ERROR_INVALID_PARAMETER},
        {"no text but a count", LOCALE_USER_DEFAULT, 0, nullptr, 1, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(CompareString(c.locale, c.flags, c.a, c.count, u"a", -1), 0) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    device::Device::shutdown();
}

}  // namespace
