// The shell's icons: the system image lists (small and large) with the icons
// of documents, folders and programs, and a program's own icon as an HICON.
#pragma once

#include <string>

#include "platform/api/controls.h"

namespace device {

// A new icon from rows top down of 0xAARRGGBB pixels with straight alpha.
ce::HICON icon_from_argb(int width, int height, const ce::DWORD* argb);

// The system image list of the size asked for; made on first use.
ce::HIMAGELIST system_image_list(bool small);
// The index in the system image lists of the icon for a device path (a
// program's own icon, a shortcut's target's, a folder's or a document's).
int system_icon_index(const std::u16string& path, ce::DWORD attributes);
// A new icon for a device path at the size asked for; the caller destroys it.
ce::HICON make_file_icon(const std::u16string& path, ce::DWORD attributes, bool small);

}  // namespace device
