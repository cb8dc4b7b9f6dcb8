// Conversion between UTF-16 and the device's 8-bit code page (Windows-1252),
// and the comparison of texts in the user's locale.
#pragma once

#include <string>
#include <string_view>

#include "platform/api/types.h"

namespace ce {

constexpr UINT CP_ACP = 0;

// Converts 8-bit text to UTF-16. With wideCount 0 returns the length needed.
// A byteCount of -1 converts up to and including the terminating zero.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* bytes, int byteCount,
                        LPWSTR wide, int wideCount);
// Converts UTF-16 to 8-bit text; characters outside the code page become '?'.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount, char* bytes,
                        int byteCount, const char* defaultChar, BOOL* usedDefault);

std::u16string AnsiToWide(std::string_view bytes);
std::string WideToAnsi(std::u16string_view text);

using LCID = DWORD;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr DWORD NORM_IGNORECASE = 0x00000001;
constexpr int CSTR_LESS_THAN = 1;
constexpr int CSTR_EQUAL = 2;
constexpr int CSTR_GREATER_THAN = 3;
constexpr DWORD ERROR_INVALID_FLAGS = 1004;

// Compares two texts in a locale (LOCALE_USER_DEFAULT or LOCALE_SYSTEM_DEFAULT);
// a count of -1 runs to the terminating zero. With NORM_IGNORECASE capitals
// and small letters are equal wherever the code page pairs them (A-Z, the
// Latin-1 letters, Š/š, Œ/œ, Ž/ž, Ÿ/ÿ). Answers CSTR_LESS_THAN, CSTR_EQUAL or
// CSTR_GREATER_THAN; the device orders by the first differing character (its
// small form when case is ignored), a text before its longer continuations.
// Fails with 0: ERROR_INVALID_FLAGS for any other flag, ERROR_INVALID_PARAMETER
// for another locale, a count below -1 or a null text with a non-zero count.
// Any thread; the answer depends on nothing but the arguments.
int CompareString(LCID locale, DWORD flags, LPCWSTR a, int countA, LPCWSTR b, int countB);

}  // namespace ce
