/*
 * Checks which control styles can be created, and that a static control keeps the text and bitmap
 * it is given. Controls are made through the host, and a refusal shows as a null handle.
 */
#include "ControlsTest.h"

namespace controlstest {
namespace {

using namespace ce;

class CreationTest : public ControlsTest {};

// Kinds the device does not support refuse to be created rather than
// behaving as some other kind.
TEST_F(CreationTest, UnsupportedKindsAreRefused) {
    struct Case {
        const char16_t* cls;
        DWORD style;
        bool made;
    } cases[] = {
        {WC_LISTVIEW, LVS_REPORT, true},       {WC_LISTVIEW, LVS_REPORT | LVS_OWNERDATA, false},
        {WC_TREEVIEW, TVS_HASBUTTONS, true},   {WC_TREEVIEW, TVS_CHECKBOXES, false},
        {WC_LISTBOX, LBS_SORT, true},          {WC_LISTBOX, LBS_MULTIPLESEL, false},
        {WC_COMBOBOX, CBS_DROPDOWNLIST, true}, {WC_COMBOBOX, CBS_DROPDOWN, false},
        {WC_BUTTON, BS_GROUPBOX, true},        {WC_BUTTON, BS_OWNERDRAW, false},
        {WC_STATIC, SS_BITMAP, true},          {WC_STATIC, 0x0D /* owner-drawn */, false},
        {WC_EDIT, ES_AUTOHSCROLL, true},       {WC_EDIT, ES_MULTILINE, false},
    };
    // Supported and refused styles of one class stand side by side, so a refusal can be put down
    // to the style and not to the class. Controls made here stay until the device shuts down.
    for (const Case& c : cases) {
        HWND made = create(c.cls, c.style, RECT{0, 0, 50, 20});
        EXPECT_EQ(made != nullptr, c.made) << std::hex << c.style;
    }
    INITCOMMONCONTROLSEX init;
    init.dwICC = ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES;
    EXPECT_TRUE(InitCommonControlsEx(&init));
}

TEST_F(CreationTest, StaticKeepsItsImageAndTextAndAnswersThePrevious) {
    HWND label = create(WC_STATIC, SS_LEFT, RECT{0, 0, 100, 20});
    SendMessage(label, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"The title of the program"));
    char16_t buffer[64] = {};
    GetWindowText(label, buffer, 64);
    EXPECT_EQ(std::u16string(buffer), u"The title of the program");
    HWND picture = create(WC_STATIC, SS_BITMAP, RECT{0, 30, 100, 60});
    // No pixel data is given, since the checks compare handles and not what is drawn.
    HBITMAP first = CreateBitmap(8, 8, 1, 32, nullptr);
    HBITMAP second = CreateBitmap(8, 8, 1, 32, nullptr);
    // The first call answers 0 because no image was set before; the second hands back the first
    // bitmap.
    EXPECT_EQ(SendMessage(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(first)), 0);
    EXPECT_EQ(SendMessage(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(second)),
              reinterpret_cast<LRESULT>(first));
    EXPECT_EQ(SendMessage(picture, STM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(second));
    settle();  // paints with the bitmap
    // The control gave this bitmap up when the second replaced it, so deleting it takes nothing
    // from the control.
    DeleteObject(first);
}

}  // namespace
}  // namespace controlstest
