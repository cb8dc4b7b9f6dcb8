// The resource table of Options.exe: the pages and dialogs, the menu bars,
// their strings, the program's icon and the high-resolution marker.
#pragma once

#include "platform/api/resources.h"
#include "resources/options/OptionsResourceIds.h"

namespace zemrick {

const ce::RESOURCE_ENTRY* OptionsResources(ce::DWORD* count);

// The web and support addresses the About box shows.
inline constexpr const char16_t* kHomeAddress = u"zemrick.example.org";
inline constexpr const char16_t* kSupportAddress = u"help@zemrick.example.org";

}  // namespace zemrick
