// Conversion between UTF-16 and the device's 8-bit code page (Windows-1252).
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

}  // namespace ce
