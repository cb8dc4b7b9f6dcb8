// Component-object basics that libraries' self-registration entry points use.
#pragma once

#include "platform/api/types.h"

namespace ce {

using HRESULT = std::int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
// The cast keeps the top bit, which makes error codes negative; S_FALSE is positive and so still
// counts as success in a sign test.
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);

struct GUID {
    DWORD Data1 = 0;
    WORD Data2 = 0;
    WORD Data3 = 0;
    BYTE Data4[8] = {};
    bool operator==(const GUID&) const = default;
};
using CLSID = GUID;
using IID = GUID;

}  // namespace ce
