// The window-list rules against a booted device: which windows are listed,
// in what order, merged how, with which program and icon.
#include "SwitcherFixture.h"

#include <vector>

#include "platform/api/toolhelp.h"
#include "switcher/WindowList.h"

namespace {

using namespace ce;
using namespace pivrane;
using switchertest::SwitcherFixture;

struct Spec {
    const char16_t* cls;
    std::u16string title;
    DWORD style = WS_VISIBLE;
};

struct Made {
    std::vector<Spec> specs;
    std::vector<HWND> windows;
    HANDLE ready = nullptr;
};

LRESULT plain_proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// Makes the windows in order on a thread of its own (each new window goes on
// top, so the last made is enumerated first) and serves them.
DWORD make_windows(void* param) {
    auto* made = static_cast<Made*>(param);
    for (const Spec& s : made->specs)
        made->windows.push_back(CreateWindowEx(0, s.cls, s.title.c_str(), s.style, 0, 30, 240, 200, nullptr, nullptr,
                                               nullptr, nullptr));
    SetEvent(made->ready);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    return 0;
}

class WindowListTest : public SwitcherFixture {
protected:
    void SetUp() override {
        Boot(240, 320);
        for (const char16_t* name : {u"Plain", u"Other", u"Explore", u"Worker"}) {
            WNDCLASS wc;
            wc.lpfnWndProc = plain_proc;
            wc.lpszClassName = name;
            RegisterClass(&wc);
        }
    }
    std::vector<HWND> Make(std::vector<Spec> specs) {
        made_.specs = std::move(specs);
        made_.ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        HANDLE t = CreateThread(nullptr, 0, make_windows, &made_, 0, nullptr);
        WaitForSingleObject(made_.ready, INFINITE);
        CloseHandle(made_.ready);
        CloseHandle(t);
        settle();
        return made_.windows;
    }
    struct Listed {
        std::u16string title;
        HWND window;
    };
    static std::vector<Listed> List(HWND own = nullptr) {
        int count = -1;
        WindowEntryBlock block = BuildWindowList(own, &count);
        std::vector<Listed> out;
        for (int i = 0; i < count; ++i) out.push_back(Listed{block[i].title, block[i].window});
        EXPECT_EQ(block == nullptr, count == 0);
        return out;
    }
    static std::vector<std::u16string> Titles(HWND own = nullptr) {
        std::vector<std::u16string> t;
        for (const Listed& l : List(own)) t.push_back(l.title);
        return t;
    }
    Made made_;
};

TEST_F(WindowListTest, HiddenNamesClassesAndUntitledOrInvisibleWindowsAreNotListed) {
    Make({
        {u"Plain", u"Kept"},
        {u"Plain", u"Desktop"},
        {u"Plain", u"Phone"},
        {u"Plain", u"activesync"},  // letter case does not matter
        {u"Plain", u"shell32.exe"},
        {u"Plain", u"Rovask Option"},
        {u"Explore", u"A folder"},
        {u"Worker", u"A worker"},
        {u"worker", u"A worker too"},
        {u"Plain", u""},
        {u"Plain", u"Hidden", 0},
    });
    EXPECT_EQ(Titles(), std::vector<std::u16string>{u"Kept"});
}

TEST_F(WindowListTest, SameTitlesMergeByClassAndDialogsTakeOver) {
    std::u16string long_a(63, u'x'), long_b(63, u'x');
    long_a += u"A";
    long_b += u"B";
    // Made bottom-up: the enumeration sees them from the last to the first.
    std::vector<HWND> w = Make({
        {u"Dialog", u"Mail"},     // under the Mail window: takes its entry over
        {u"Other", u"Mail"},      // same title, other class: dropped
        {u"Other", long_b},       // agrees with long_a in its 63 kept characters: dropped
        {u"Plain", long_a},
        {u"Plain", u"Twin"},      // same title, same class: both listed
        {u"Plain", u"Twin"},
        {u"Plain", u"Mail"},
        {u"Dialog", u"Lonely"},   // a dialog of no listed title gets no entry
        {u"Other", u"\u0160KODA"},  // the same title in capitals beyond Latin-1: dropped
        {u"Plain", u"\u0161koda"},
    });
    std::vector<Listed> l = List();
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[0].title, u"\u0161koda");
    EXPECT_EQ(l[1].title, u"Mail");
    EXPECT_EQ(l[1].window, w[0]) << "the dialog stands in for the Mail window";
    EXPECT_EQ(l[2].title, u"Twin");
    EXPECT_EQ(l[3].title, u"Twin");
    EXPECT_NE(l[2].window, l[3].window);
    EXPECT_EQ(l[4].title, std::u16string(63, u'x'));
}

TEST_F(WindowListTest, ADialogTakesOverTheWindowButKeepsTheProgramAndIcon) {
    std::vector<HWND> w = Make({{u"Dialog", u"Notes"}});  // a window of no program
    launch(u"\\Windows\\notes.exe");                  // on top of it
    int count = 0;
    WindowEntryBlock block = BuildWindowList(nullptr, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(block[0].window, w[0]);
    EXPECT_EQ(std::u16string(block[0].className), u"Dialog");
    DWORD pid = 0;
    GetWindowThreadProcessId(w[0], &pid);
    EXPECT_EQ(block[0].processId, pid);
    EXPECT_EQ(std::u16string(block[0].title), u"Notes");
    EXPECT_EQ(std::u16string(block[0].programPath), u"\\Windows\\notes.exe");
    EXPECT_NE(block[0].icon, nullptr) << "the icon of the Notes program";
}

TEST_F(WindowListTest, ProgramsComeWithTheirPathAndIconTopmostFirstWithoutTheOwnWindow) {
    launch(u"\\Windows\\contacts.exe");
    launch(u"\\Windows\\notes.exe");
    std::vector<HWND> w = Make({{u"Plain", u"No process"}});
    int count = 0;
    WindowEntryBlock block = BuildWindowList(nullptr, &count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::u16string(block[0].title), u"No process");
    EXPECT_EQ(std::u16string(block[0].programPath), u"") << "a window of no process has no program";
    EXPECT_EQ(block[0].icon, nullptr);
    EXPECT_EQ(std::u16string(block[1].title), u"Notes");
    EXPECT_EQ(std::u16string(block[1].className).empty(), false);
    EXPECT_EQ(std::u16string(block[1].programPath), u"\\Windows\\notes.exe");
    EXPECT_NE(block[1].icon, nullptr);
    EXPECT_EQ(std::u16string(block[2].programPath), u"\\Windows\\contacts.exe");
    DWORD pid = 0;
    GetWindowThreadProcessId(block[2].window, &pid);
    EXPECT_EQ(block[2].processId, pid);

    EXPECT_EQ(Titles(w[0]), (std::vector<std::u16string>{u"Notes", u"Contacts"}));
}

TEST_F(WindowListTest, TheShellsWindowsCountOnlyWithTheCaptionOkButton) {
    std::vector<DWORD> skipped;
    CollectSkippedProcesses(skipped);
    DWORD shell = 0;
    GetWindowThreadProcessId(GetDesktopWindow(), &shell);
    ASSERT_NE(shell, 0u);
    EXPECT_EQ(skipped, std::vector<DWORD>{shell});

    // A window of a process in the skipped set: rejected unless its extended
    // style carries the caption OK button.
    std::vector<HWND> w = Make({{u"Plain", u"Shell dialog"}});
    WindowListState state;
    DWORD pid = 0;
    GetWindowThreadProcessId(w[0], &pid);
    state.skippedProcesses = {pid};
    WCHAR title[kTitleUnits], cls[kTitleUnits];
    DWORD got = 99;
    EXPECT_FALSE(AcceptWindow(state, w[0], title, cls, &got));
    SetWindowLong(w[0], GWL_EXSTYLE, static_cast<LONG_PTR>(WS_EX_CAPTIONOKBTN));
    EXPECT_TRUE(AcceptWindow(state, w[0], title, cls, &got));
    EXPECT_EQ(std::u16string(title), u"Shell dialog");
    EXPECT_EQ(std::u16string(cls), u"Plain");
    EXPECT_EQ(got, pid);
}

TEST_F(WindowListTest, ProcessSnapshotPassesOverProcessZero) {
    CProcessSnapshot snapshot;
    ASSERT_TRUE(snapshot.Take(TH32CS_SNAPPROCESS | TH32CS_SNAPNOHEAPS, 0));
    PROCESSENTRY32 e;
    int seen = 0;
    for (bool more = snapshot.First(&e); more; more = snapshot.Next(&e)) {
        EXPECT_NE(e.th32ProcessID, 0u);
        ++seen;
    }
    EXPECT_GT(seen, 0);
    EXPECT_FALSE(snapshot.Take(TH32CS_SNAPMODULE, 999999)) << "no such process";
    EXPECT_FALSE(snapshot.First(&e));
}

}  // namespace
