// The shell's faces a program meets: the device's date and the Today screen's
// lines, and the soft input panel (its calls, the room programs make for it,
// and its keys reaching the focus window).
#include <string>
#include <vector>

#include "AppsTest.h"
#include "device/apps/Today.h"
#include "device/core/Input.h"
#include "device/shell/InputPanel.h"
#include "platform/api/controls.h"
#include "platform/api/registry.h"
#include "platform/api/sip.h"
#include "platform/api/threads.h"
#include "platform/api/window.h"

namespace appstest {
namespace {

using namespace ce;

class ShellFacesTest : public AppsTest {
protected:
    static SIPINFO sip_info() {
        SIPINFO info;
        EXPECT_TRUE(SipGetInfo(&info));
        return info;
    }

    static void set_unread(DWORD count) {
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, device::kUnreadKey, 0, 0, &key), ERROR_SUCCESS);
        RegSetValueEx(key, device::kUnreadValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
        RegCloseKey(key);
    }

    static void set_owner(const std::u16string& name) {
        BYTE owner[device::kOwnerBytes] = {};
        for (std::size_t i = 0; i < name.size(); ++i) {
            owner[2 * i] = static_cast<BYTE>(name[i] & 0xFF);
            owner[2 * i + 1] = static_cast<BYTE>(name[i] >> 8);
        }
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, device::kOwnerKey, 0, 0, &key), ERROR_SUCCESS);
        RegSetValueEx(key, device::kOwnerValue, 0, REG_BINARY, owner, sizeof owner);
        RegCloseKey(key);
    }

    // Taps the open panel's key with this name.
    static void tap_key(const std::string& name) {
        RECT key{};
        ASSERT_TRUE(device::input_panel_key(name, &key)) << name;
        tap(POINT{(key.left + key.right) / 2, (key.top + key.bottom) / 2});
    }
};

SYSTEMTIME at(WORD year, WORD month, WORD day, WORD hour, WORD minute) {
    SYSTEMTIME t;
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    return t;
}

// A scripted device starts on one date and moves on with device time; the
// Today screen's lines follow the date, the owner and the counts.
TEST_F(ShellFacesTest, TodayLinesFollowTheDateTheOwnerAndTheInbox) {
    using Lines = std::vector<std::u16string>;
    EXPECT_EQ(device::today_lines(),
              (Lines{u"Tuesday, March 9, 2004", u"Sam Porter", u"2 unread messages", u"20 active tasks"}));

    SYSTEMTIME t = at(2004, 12, 31, 23, 59);
    ASSERT_TRUE(SetLocalTime(&t));
    Sleep(60 * 1000);
    SYSTEMTIME now;
    GetLocalTime(&now);
    EXPECT_EQ(now.wYear, 2005);
    EXPECT_EQ(now.wMonth, 1);
    EXPECT_EQ(now.wDay, 1);
    EXPECT_EQ(now.wDayOfWeek, 6);
    EXPECT_EQ(now.wHour, 0);
    set_unread(1);
    set_owner(u"");
    EXPECT_EQ(device::today_lines(), (Lines{u"Saturday, January 1, 2005", u"Tap here to set owner information",
                                            u"1 unread message", u"20 active tasks"}));
    set_unread(0);
    EXPECT_EQ(device::today_lines()[2], u"No unread messages");
}

// What the user does in Tasks is what the Today screen counts, and what
// Tasks shows when it starts again.
TEST_F(ShellFacesTest, TodayCountsTheTasksAsTasksLeftThem) {
    const auto tasks_line = [] { return device::today_lines().at(3); };
    const auto ticked = [](HWND list, int item) {
        return (SendMessage(list, LVM_GETITEMSTATE, static_cast<WPARAM>(item), LVIS_STATEIMAGEMASK) >> 12) == 2;
    };
    EXPECT_EQ(tasks_line(), u"20 active tasks");
    HWND frame = launch(u"Tasks");
    ASSERT_NE(frame, nullptr);
    HWND list = find_child(frame, WC_LISTVIEW);
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(ticked(list, 0));
    // The first task ticked, as its box does when tapped.
    LVITEM tick;
    tick.stateMask = LVIS_STATEIMAGEMASK;
    tick.state = INDEXTOSTATEIMAGEMASK(2);
    ASSERT_TRUE(SendMessage(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&tick)));
    EXPECT_EQ(tasks_line(), u"19 active tasks");
    SendMessage(frame, WM_COMMAND, 1001, 0);  // New
    EXPECT_EQ(tasks_line(), u"20 active tasks");

    SendMessage(frame, WM_CLOSE, 0, 0);
    settle();
    frame = launch(u"Tasks");
    ASSERT_NE(frame, nullptr);
    list = find_child(frame, WC_LISTVIEW);
    const int count = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    ASSERT_EQ(count, 31);
    EXPECT_TRUE(ticked(list, 0));
    char16_t subject[64] = {};
    LVITEM read;
    read.mask = LVIF_TEXT;
    read.pszText = subject;
    read.cchTextMax = 64;
    SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(count - 1), reinterpret_cast<LPARAM>(&read));
    EXPECT_EQ(std::u16string(subject), u"New task 1");
    // The next new task goes on from there.
    SendMessage(frame, WM_COMMAND, 1001, 0);
    SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&read));
    EXPECT_EQ(std::u16string(subject), u"New task 2");
    EXPECT_EQ(tasks_line(), u"21 active tasks");
}

TEST_F(ShellFacesTest, SetLocalTimeRefusesADateThatDoesNotExist) {
    const SYSTEMTIME bad[] = {at(2003, 2, 29, 0, 0), at(2004, 13, 1, 0, 0), at(1600, 12, 31, 0, 0),
                              at(2004, 3, 9, 24, 0), at(2004, 3, 9, 9, 60)};
    for (const SYSTEMTIME& t : bad) {
        SetLastError(0);
        EXPECT_FALSE(SetLocalTime(&t)) << t.wYear << "-" << t.wMonth << "-" << t.wDay << " " << t.wHour << ":" << t.wMinute;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    EXPECT_FALSE(SetLocalTime(nullptr));
    SYSTEMTIME now;
    GetLocalTime(&now);
    EXPECT_EQ(now.wYear, 2004);
    EXPECT_EQ(now.wDay, 9);
}

// The panel lies across the screen on the menu bar's band; shown, it takes
// its height off the visible desktop, and a program's window makes room for
// it and takes the room back when it goes.
TEST_F(ShellFacesTest, InputPanelShrinksTheVisibleDesktopAndProgramsMakeRoom) {
    HWND notes = launch(u"Notes");
    ASSERT_EQ(title_of(notes), u"Notes");
    const RECT full = window_rect(notes);
    const RECT area = work_area();
    SIPINFO info = sip_info();
    EXPECT_EQ(info.fdwFlags, SIPF_DOCKED);
    EXPECT_EQ(info.rcVisibleDesktop, area);
    EXPECT_EQ(info.rcSipRect.bottom, full.bottom);  // the panel's bottom on the menu bar's top
    EXPECT_EQ(info.rcSipRect.bottom - info.rcSipRect.top, device::input_panel_height());

    ASSERT_TRUE(SipShowIM(SIPF_ON));
    settle();
    info = sip_info();
    EXPECT_EQ(info.fdwFlags, SIPF_DOCKED | SIPF_ON);
    EXPECT_EQ(info.rcVisibleDesktop, (RECT{area.left, area.top, area.right, info.rcSipRect.top}));
    EXPECT_EQ(window_rect(notes), (RECT{full.left, full.top, full.right, info.rcSipRect.top}));
    EXPECT_EQ(GetForegroundWindow(), notes);

    ASSERT_TRUE(SipShowIM(SIPF_OFF));
    settle();
    EXPECT_EQ(sip_info().fdwFlags, SIPF_DOCKED);
    EXPECT_EQ(window_rect(notes), full);

    SIPINFO wrong;
    wrong.cbSize = sizeof wrong - 1;
    EXPECT_FALSE(SipGetInfo(&wrong));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(SipGetInfo(nullptr));
    EXPECT_FALSE(SipShowIM(SIPF_ON | SIPF_LOCKED));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// SIP_UP and SIP_DOWN reach the shell later, the latest winning; a forced
// hide is done when the call returns.
TEST_F(ShellFacesTest, SipPreferenceFollowsTheLatestWish) {
    HWND notes = launch(u"Notes");
    EXPECT_TRUE(SHSipPreference(notes, SIP_UP));
    EXPECT_FALSE(device::input_panel_shown());
    settle();
    EXPECT_TRUE(device::input_panel_shown());

    EXPECT_TRUE(SHSipPreference(notes, SIP_DOWN));
    EXPECT_TRUE(SHSipPreference(notes, SIP_UP));
    settle();
    EXPECT_TRUE(device::input_panel_shown());

    EXPECT_TRUE(SHSipPreference(notes, SIP_FORCEDOWN));
    EXPECT_FALSE(device::input_panel_shown());
    EXPECT_TRUE(SHSipPreference(notes, SIP_UNCHANGED));

    SetLastError(0);
    EXPECT_FALSE(SHSipPreference(notes, SIP_INPUTDIALOG));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_FALSE(SHSipPreference(notes, static_cast<SIPSTATE>(9)));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(SHSipPreference(nullptr, SIP_UP));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

// The panel's keys type into the focus window of the program in front,
// which keeps the activation and the focus; Shift applies to one key.
TEST_F(ShellFacesTest, InputPanelKeysTypeIntoTheFocusWindow) {
    HWND notes = launch(u"Notes");
    HWND edit = find_child(notes, u"RICHEDIT50W");
    ASSERT_NE(edit, nullptr);
    SetWindowText(edit, u"");
    ASSERT_TRUE(SipShowIM(SIPF_ON));
    settle();
    RECT r = window_rect(edit);
    tap(POINT{r.left + 10, r.top + 10});
    EXPECT_EQ(device::foreground_focus(), edit);
    for (const char* key : {"shift", "h", "i", "space", "1", "shift", "/", "backspace", "return", "tab", "a"})
        tap_key(key);
    settle();
    EXPECT_EQ(title_of(edit), u"Hi 1\r\n\ta");
    EXPECT_EQ(GetForegroundWindow(), notes);
    EXPECT_EQ(device::foreground_focus(), edit);

    RECT hidden{};
    ASSERT_TRUE(SipShowIM(SIPF_OFF));
    settle();
    EXPECT_FALSE(device::input_panel_key("a", &hidden));
}

}  // namespace
}  // namespace appstest
