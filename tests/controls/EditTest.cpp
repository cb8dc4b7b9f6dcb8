/*
 * Feeds characters and edit messages to a real edit control and reads back its text, caret and
 * notices. The fixture makes a fresh field for each test and then empties the notice log, so
 * counts start at zero. Within a test the log runs on, which makes the later change counts
 * cumulative.
 */
#include <string>

#include "ControlsTest.h"

namespace controlstest {
namespace {

using namespace ce;

class EditTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        edit_ = create(WC_EDIT, ES_AUTOHSCROLL | WS_BORDER, RECT{5, 5, 200, 25}, 1027);
        notices().clear();
    }
    std::u16string text() const {
        char16_t buffer[128] = {};
        GetWindowText(edit_, buffer, 128);
        return buffer;
    }
    void type(std::u16string_view chars) const {
        // Sent straight to the control, so the field needs no focus and has handled one character
        // before the next goes out.
        for (char16_t c : chars) SendMessage(edit_, WM_CHAR, c, 0);
    }
    size_t changes() { return notices_of({EN_CHANGE}).size(); }

    HWND edit_ = nullptr;
};

TEST_F(EditTest, TypingEditsAtTheCaretAndEachChangeIsAnnounced) {
    type(u"abc\b");
    EXPECT_EQ(text(), u"ab");
    // Three letters and the backspace make four changes.
    EXPECT_EQ(changes(), 4u);
    SendMessage(edit_, EM_SETSEL, 0, 1);
    type(u"X");
    EXPECT_EQ(text(), u"Xb");
    // Starts at 9, a value neither answer has, so a message that writes nothing fails the checks
    // below.
    DWORD start = 9;
    DWORD end = 9;
    SendMessage(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 1u);
    // Control characters are not text; backspace at the start deletes nothing.
    SendMessage(edit_, EM_SETSEL, 0, 0);
    type(u"\r\x1b\b");
    EXPECT_EQ(text(), u"Xb");
    // Four earlier changes plus the X make five; the three control characters added none.
    EXPECT_EQ(changes(), 5u);
    SendMessage(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"  Inbox  "));
    EXPECT_EQ(text(), u"  Inbox  ");
    EXPECT_EQ(SendMessage(edit_, WM_GETTEXTLENGTH, 0, 0), 9);
    EXPECT_EQ(changes(), 6u);
}

TEST_F(EditTest, LimitRefusesTheRestAndSaysSo) {
    SendMessage(edit_, EM_LIMITTEXT, 3, 0);
    SendMessage(edit_, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    type(u"abcd");
    EXPECT_EQ(text(), u"abc");
    EXPECT_EQ(notices_of({EN_MAXTEXT}).size(), 1u);
    SendMessage(edit_, EM_SETSEL, 0, static_cast<LPARAM>(-1));
    SendMessage(edit_, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(u"wxyz"));
    // The whole text is selected, so replacing it frees all three places: w, x and y fit and z is
    // dropped.
    EXPECT_EQ(text(), u"wxy");
    EXPECT_EQ(SendMessage(edit_, EM_GETMODIFY, 0, 0), TRUE);
}

TEST_F(EditTest, PasswordFieldKeepsTheRealText) {
    HWND secret = create(WC_EDIT, ES_PASSWORD, RECT{5, 40, 200, 60}, 1);
    SendMessage(secret, WM_CHAR, 'p', 0);
    SendMessage(secret, WM_CHAR, 'w', 0);
    char16_t buffer[8] = {};
    GetWindowText(secret, buffer, 8);
    EXPECT_EQ(std::u16string(buffer), u"pw");
    EXPECT_EQ(SendMessage(secret, EM_GETPASSWORDCHAR, 0, 0), u'*');
}

}  // namespace
}  // namespace controlstest
