// The Today screen: the desktop window's face. Under the task bar it shows
// the device's date, the owner's name, the unread messages and the active
// tasks, a line each; a tap on the tasks' line starts Tasks.
#pragma once

#include <string>
#include <vector>

namespace device {

// Where the platform keeps the owner's details: a REG_BINARY of fixed-size
// UTF-16 fields, the name first (kOwnerNameChars characters, zero-padded).
constexpr const char16_t* kOwnerKey = u"ControlPanel\\Owner";
constexpr const char16_t* kOwnerValue = u"Owner";
constexpr unsigned kOwnerNameChars = 36;
constexpr unsigned kOwnerBytes = 638;  // name, company, address, telephone, e-mail
// The unread messages' count (REG_DWORD), under HKEY_CURRENT_USER.
constexpr const char16_t* kUnreadKey = u"System\\State\\Messages\\TotalUnread";
constexpr const char16_t* kUnreadValue = u"Count";

// The lines the Today screen shows now, top down: the date, the owner, the
// messages, the tasks. Any device thread.
std::vector<std::u16string> today_lines();

}  // namespace device
