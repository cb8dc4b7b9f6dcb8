// "\Windows\notes.exe": Notes. One long note in a rich edit, read by
// scrolling; the Top key goes back to its first line.
#include <array>
#include <string>

#include "device/apps/AppFrame.h"
#include "device/apps/AppIcon.h"
#include "device/core/Programs.h"
#include "platform/api/views.h"

namespace device {
namespace {

using namespace ce;

constexpr const char16_t* kClassName = u"Notes";
constexpr UINT kMenuBar = 1;
constexpr WORD kTop = 1001;
constexpr int kEditId = 10;
// Counts the title too: note_text writes it first and then the entries 1 to 119, which makes 120
// lines.
constexpr int kNoteLines = 120;

constexpr std::array kDays = {u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"};
constexpr std::array kThings = {
    u"call the garage about the tyres", u"buy milk, eggs and bread",   u"team meeting at ten",
    u"post the parcel to Clara",        u"swim before work",           u"lunch with Ben at noon",
    u"pay the window cleaner",          u"finish the travel expenses", u"book tickets for the concert",
    u"collect the photos",              u"water the tomatoes",         u"choir practice at seven",
    u"return the library books",
};

// A diary of short lines, numbered so that every line can be told apart.
std::u16string note_text() {
    std::u16string text = u"Notes for the season";
    // Starting at 1 leaves index 0 to the title, so the number an entry shows is also its
    // zero-based line in the edit.
    for (int i = 1; i < kNoteLines; ++i) {
        std::string number = std::to_string(i);
        // The remainders keep both indices inside their arrays. As 5 and 13 share no factor, any
        // thirteen lines in a row use every thing once. For i = 1 the day is 1 and the thing 5:
        // "1. Tue: lunch with Ben at noon"; for i = 2 they are 2 and 10: "2. Wed: water the
        // tomatoes".
        text += u"\r\n" + std::u16string(number.begin(), number.end()) + u". " + kDays[i % kDays.size()] + u": " +
                kThings[(i * 5) % kThings.size()];
    }
    return text;
}

class NotesWindow : public AppFrame {
public:
    NotesWindow() : AppFrame(Spec{kClassName, u"Notes", kMenuBar, true}) {}

private:
    bool create_content() override {
        // Created with no size, which lay_out gives it later. For a child window the menu argument
        // carries the control's id.
        edit_ = CreateWindowEx(0, MSFTEDIT_CLASS, u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 0, 0, hwnd(),
                               reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kEditId)), instance(), nullptr);
        // Succeeds only when the control exists and has taken the text; a null handle stops the
        // test before the text is built.
        return edit_ != nullptr && SetWindowText(edit_, note_text().c_str());
    }

    void lay_out(const RECT& client) override { MoveWindow(edit_, 0, 0, client.right, client.bottom, TRUE); }

    bool on_command(WORD id, WORD, HWND) override {
        if (id != kTop) return false;
        // SB_TOP moves the view and leaves the caret where it is. Both arguments after the code
        // are 0, as no thumb position or scroll bar control is involved.
        SendMessage(edit_, WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
        return true;
    }

    HWND edit_ = nullptr;
};

// A yellow pad with ruled lines and a pencil across it.
void paint_icon(AppIcon& icon) {
    icon.rect(5, 3, 25, 30, 0xFFFFE680);
    icon.frame(5, 3, 25, 30, 0xFFB08A20);
    icon.rect(5, 3, 25, 7, 0xFFE0A030);
    for (int row = 0; row < 5; ++row) icon.rect(8, 11 + row * 4, 22, 12 + row * 4, 0xFF8A9AB8);
    icon.line(14, 27, 28, 13, 3.2, 0xFFE85A30);
    icon.line(26.5, 14.5, 28.5, 12.5, 3.2, 0xFFF0A0A0);
    icon.line(13, 28, 14.5, 26.5, 1.5, 0xFF303030);
}

const RESOURCE_ENTRY* resources(DWORD* count) {
    // Static, so the object is built on the first call and outlives it along with the table it
    // hands out.
    static const AppResources kResources({{kMenuBar, MENUBAR_TEMPLATE{{u"Top", kTop}, {u"Menu", AppFrame::kMenuKey}}}}, paint_icon);
    return kResources.table(count);
}

int notes_main(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
    return run_single_instance<NotesWindow>(instance, kClassName, show);
}

// Set during static initialisation, before any program runs. The resources are registered only if
// the program was.
const bool registered = register_builtin_program(u"\\Windows\\notes.exe", notes_main) &&
                        register_builtin_resources(u"\\Windows\\notes.exe", resources);

}  // namespace
}  // namespace device
