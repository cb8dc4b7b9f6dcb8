// Resources of program modules: strings, menu bars, bitmaps, icons, dialogs.
#pragma once

#include "platform/api/gdi.h"
#include "platform/api/types.h"

namespace ce {

constexpr UINT RT_BITMAP = 2;
constexpr UINT RT_ICON = 3;
constexpr UINT RT_DIALOG = 5;
constexpr UINT RT_STRING = 6;
constexpr UINT RT_MENUBAR = 0x6D00;  // a menu bar's two soft keys (MENUBAR_TEMPLATE)
// The platform names this type "CEUX" and its one entry "HI_RES_AWARE" (a
// WORD 1: the program sees and draws in real screen pixels); resource tables
// here number both. The device gives every program real pixels.
constexpr UINT RT_CEUX = 0x6D01;
constexpr UINT CEUX_HI_RES_AWARE = 1;

struct RESOURCE_ENTRY {
    UINT type;
    UINT id;
    const void* data;
    DWORD size;
};

// A program module publishes its resources by exporting a function of this
// type under the name "ModuleResources"; the device's own programs register
// theirs with the device.
using MODULE_RESOURCES_PROC = const RESOURCE_ENTRY* (*)(DWORD* count);

// An item of a soft key's menu: a text and its command, or a separator
// (MF_SEPARATOR in flags). The text may come from a string resource of the
// menu bar's module (text null, textId its number).
struct MENUITEM_TEMPLATE {
    UINT flags;
    UINT command;
    LPCWSTR text;
    UINT textId = 0;
};

// A soft key of a menu bar: its text and the command it sends to the owner.
// A key whose command is 0 and whose items are set opens a popup of them,
// and the chosen item's command goes to the owner. The text may come from a
// string resource of the menu bar's module (text null, textId its number).
// A key without text is left blank and does nothing.
struct SOFTKEY_TEMPLATE {
    LPCWSTR text;
    UINT command;
    UINT textId = 0;
    const MENUITEM_TEMPLATE* items = nullptr;
    UINT itemCount = 0;
};

struct MENUBAR_TEMPLATE {
    SOFTKEY_TEMPLATE left;
    SOFTKEY_TEMPLATE right;
};

// A program's icon (RT_ICON; id 1 the large one, 2 the small one): rows top
// down of 0xAARRGGBB pixels with straight alpha.
struct ICON_TEMPLATE {
    int width;
    int height;
    const DWORD* argb;
};

// A bitmap resource (RT_BITMAP): rows top down of 0x00RRGGBB pixels.
struct BITMAP_TEMPLATE {
    int width;
    int height;
    const DWORD* rgb;
};

// Resource names are numbers carried in a pointer, as the platform does.
inline LPCWSTR MAKEINTRESOURCE(UINT id) { return reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(id)); }

// A new bitmap (a 24-bit DIB section) from a RT_BITMAP resource, or 0.
HBITMAP LoadBitmap(HINSTANCE instance, LPCWSTR name);
// An icon from a RT_ICON resource (shared: it need not be destroyed), or 0.
HICON LoadIcon(HINSTANCE instance, LPCWSTR name);

// The data of a resource of the module behind an instance (a process's
// instance handle, or a library from LoadLibrary); null when there is none.
const void* LoadResourceData(HINSTANCE instance, UINT type, UINT id, DWORD* size);
// Copies a string resource (RT_STRING data is a zero-terminated UTF-16 text);
// returns its length, 0 when there is none.
int LoadString(HINSTANCE instance, UINT id, LPWSTR buffer, int maxCount);

}  // namespace ce
