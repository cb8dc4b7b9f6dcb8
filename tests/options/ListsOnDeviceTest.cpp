// The program lists' parts on a device: the Touch page's edits of a sorted
// list box, the Start Menu scan, and the browser's folder tree filled on
// demand. The controls live on the test's own thread under a host window.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "options/OptionsTest.h"
#include "options/lists/FileTreeCtrl.h"
#include "options/lists/ListEdits.h"
#include "options/lists/StartMenu.h"
#include "platform/api/controls.h"
#include "platform/api/shell.h"
#include "platform/classlib/ListControls.h"

namespace {

using namespace ce;
using zemrick::CFileTreeCtrl;
using Texts = std::vector<std::u16string>;

// Keeps the low byte of each UTF-16 unit, which is enough for the ASCII names that the failure
// messages print.
std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// A top-level window bound to a class-library object, so that its controls
// hear their own notifications as they would in a dialog.
class Host : public classlib::Window {
public:
    // Each Host registers the same class name again and does not look at the result: creating the
    // window needs the class to exist, no matter which Host registered it.
    Host() {
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = u"ListsTestHost";
        RegisterClass(&wc);
        Subclass(CreateWindowEx(0, u"ListsTestHost", u"Host", WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr, nullptr,
                                nullptr));
    }
    // The handle may be null already, since a window can go before its object does. Destroying the
    // host takes its child controls with it, so the tests need not destroy a control that is still
    // there at the end.
    ~Host() override {
        ce::HWND hwnd = Handle();
        if (hwnd != nullptr) ce::DestroyWindow(hwnd);
    }
    // For a child window the menu argument carries the control's identifier, here 100 for any
    // control made this way. The host owns the new window; the caller binds it to a class-library
    // object with Subclass.
    HWND Child(const char16_t* cls, DWORD style) {
        return CreateWindowEx(0, cls, u"", WS_CHILD | WS_VISIBLE | style, 0, 0, 240, 268, Handle(),
                              reinterpret_cast<HMENU>(100), nullptr, nullptr);
    }
};

bool WriteText(const std::u16string& path, const std::string& text) {
    // CreateDirectory makes one level at a time, so each prefix that ends before a backslash is
    // created in turn: "\Tree\Odd\e" makes "\Tree" and then "\Tree\Odd". The search starts at 1 to
    // pass over the root's backslash. Results are ignored because a folder that already exists is
    // refused; a real failure shows when the file is written.
    for (std::size_t at = path.find(u'\\', 1); at != std::u16string::npos; at = path.find(u'\\', at + 1))
        CreateDirectory(path.substr(0, at).c_str(), nullptr);
    return options_test::WriteFile(path, text);
}

// A shortcut file to a command line, in the platform's form.
bool WriteShortcut(const std::u16string& path, const std::string& command) {
    // The form is the command's length, a '#' and the command: "\Windows\calc.exe" becomes
    // "17#\Windows\calc.exe".
    return WriteText(path, std::to_string(command.size()) + "#" + command);
}

class ListsOnDevice : public options_test::DeviceFiles {
protected:
    // The base prepares the device's files before the host window exists, and a fixture that
    // derives from this one must call this SetUp before it asks host_ for a control.
    void SetUp() override {
        DeviceFiles::SetUp();
        host_ = std::make_unique<Host>();
    }
    void TearDown() override {
        // The windows go first, in the reverse order of SetUp. The control objects in the derived
        // fixtures are members and outlive their windows, as the fixture itself is destroyed after
        // TearDown.
        host_.reset();
        DeviceFiles::TearDown();
    }
    std::unique_ptr<Host> host_;
};

// --- The Touch page's list ------------------------------------------------------

class ProgramList : public ListsOnDevice {
protected:
    // The box sorts as it fills, so the selected index counts in sorted order, not in the order of
    // the entries: with calc.exe, c.exe and notes.exe, index 0 is c.exe. -1 leaves nothing
    // selected. A failed ASSERT leaves this helper but not the test that called it.
    void Fill(const Texts& entries, int selected) {
        ASSERT_TRUE(list_.Subclass(host_->Child(WC_LISTBOX, LBS_SORT | LBS_NOTIFY | WS_VSCROLL)));
        for (const std::u16string& e : entries) list_.AddString(e);
        list_.SetCurSel(selected);
    }
    // GetCurSel is negative when nothing is selected, and there is then no text to ask for.
    std::u16string Selected() const { return list_.GetCurSel() < 0 ? u"<none>" : list_.GetText(list_.GetCurSel()); }
    classlib::ListBox list_;
};

// "Add App": entries that a shown shortcut covers go unless a checked one
// covers them too; checked programs are added once (the prefix rule) and
// the last one added is selected.
TEST_F(ProgramList, PickedProgramsPruneAndAdd) {
    struct Case {
        const char* what;
        Texts before;
        int selected;
        Texts shown;    // targets, trimmed
        Texts checked;  // targets of the shown shortcuts left checked
        Texts after;
        std::u16string selectedAfter;
    };
    // An entry is covered when a shown target contains it, letter case included:
    // "\Windows\calc.exe" holds both "calc.exe" and "c.exe". Adding is looser about case and asks
    // whether an entry begins with the name, so "Calc.exe" escapes removal and yet keeps
    // "calc.exe" out. The entry "calc" does not begin with "calc.exe", so there the name is added
    // beside it. In the last row a name of 250 characters is refused and one of 249 goes in.
    const Case cases[] = {
        {"an unchecked shortcut to calc.exe removes calc.exe and c.exe, not notes.exe",
         {u"calc.exe", u"c.exe", u"notes.exe"}, 0, {u"\\Windows\\calc.exe"}, {}, {u"notes.exe"}, u"<none>"},
        {"a quoted target with an argument adds the program", {}, -1,
         {u"\\Windows\\pword.exe\" -opennew"}, {u"\\Windows\\pword.exe\" -opennew"}, {u"pword.exe"}, u"pword.exe"},
        {"an argument path after the program adds nothing", {u"notes.exe"}, 0,
         {u"\\Windows\\iexplore.exe \\My Documents\\a.htm"}, {u"\\Windows\\iexplore.exe \\My Documents\\a.htm"},
         {u"notes.exe"}, u"notes.exe"},
        {"OK without changes removes nothing and adds the missing names of pre-checked shortcuts",
         {u"calc", u"mine.exe"}, 1, {u"\\Windows\\calc.exe", u"\\Windows\\notes.exe"}, {u"\\Windows\\calc.exe"},
         {u"calc", u"calc.exe", u"mine.exe"}, u"calc.exe"},
        {"an entry in other letters stays and keeps the new name out", {u"Calc.exe"}, 0, {u"\\Windows\\calc.exe"},
         {u"\\Windows\\calc.exe"}, {u"Calc.exe"}, u"Calc.exe"},
        {"an entry that begins with the name keeps it out", {u"notes.exe.old"}, 0, {u"\\Windows\\notes.exe"},
         {u"\\Windows\\notes.exe"}, {u"notes.exe.old"}, u"notes.exe.old"},
        {"entries no shown shortcut covers stay", {u"browsed.exe", u"tasks.exe"}, 1,
         {u"\\Windows\\tasks.exe", u"\\Windows\\calc.exe"}, {u"\\Windows\\calc.exe"}, {u"browsed.exe", u"calc.exe"},
         u"calc.exe"},
        {"the test of coverage is case-sensitive", {u"CALC.EXE"}, 0, {u"\\Windows\\calc.exe"}, {}, {u"CALC.EXE"},
         u"CALC.EXE"},
        {"an unreadable shortcut's empty target adds nothing", {u"a.exe"}, 0, {u""}, {u""}, {u"a.exe"}, u"a.exe"},
        {"two checked programs go in sorted, the last one selected", {}, -1,
         {u"\\Windows\\tasks.exe", u"\\Windows\\calc.exe"}, {u"\\Windows\\tasks.exe", u"\\Windows\\calc.exe"},
         {u"calc.exe", u"tasks.exe"}, u"calc.exe"},
        {"a name longer than an APP line holds is not listed, one that just fits is", {}, -1,
         {u"\\P\\" + std::u16string(246, u'x') + u".exe", u"\\P\\" + std::u16string(245, u'y') + u".exe"},
         {u"\\P\\" + std::u16string(246, u'x') + u".exe", u"\\P\\" + std::u16string(245, u'y') + u".exe"},
         {std::u16string(245, u'y') + u".exe"}, std::u16string(245, u'y') + u".exe"},
    };
    for (const Case& c : cases) {
        Fill(c.before, c.selected);
        // The removals look at both lists of targets, the additions at the checked ones alone.
        // Additions follow the order of the checked list, so with tasks.exe before calc.exe it is
        // calc.exe that ends up selected, though it stands first in the box.
        zemrick::ApplyPickedPrograms(list_, c.shown, c.checked);
        EXPECT_EQ(zemrick::ListEntries(list_), c.after) << c.what;
        EXPECT_EQ(Selected(), c.selectedAfter) << c.what;
        // One list object serves the whole table and Fill binds it to a new box each time, so the
        // old box has to go before the next turn.
        DestroyWindow(list_.Handle());
    }
}

TEST_F(ProgramList, BrowsingAListedProgramSelectsItAndAddsNothing) {
    Fill({u"Calc.exe", u"notes.exe"}, 1);
    // The result is the position of the entry that begins with the name, or of the new entry if
    // none does. Here "Calc.exe" at 0 answers for "calc.exe", and the next call puts tasks.exe
    // last, at 2.
    EXPECT_EQ(zemrick::AddProgramOnce(list_, u"calc.exe"), 0);
    EXPECT_EQ(zemrick::ListEntries(list_), (Texts{u"Calc.exe", u"notes.exe"}));
    EXPECT_EQ(zemrick::AddProgramOnce(list_, u"tasks.exe"), 2);
    // '.' sorts below 'a', so c.exe goes in ahead of Calc.exe, at 0.
    EXPECT_EQ(zemrick::AddProgramOnce(list_, u"c.exe"), 0) << "no entry begins with c.exe";
    EXPECT_EQ(zemrick::ListEntries(list_), (Texts{u"c.exe", u"Calc.exe", u"notes.exe", u"tasks.exe"}));
}

TEST_F(ProgramList, RemovingSelectsTheEntryInItsPlaceOrTheOneBefore) {
    struct Case {
        Texts before;
        int selected;
        Texts after;
        const char16_t* selectedAfter;
    };
    // The selection stays at the same index, where the following entry has moved up. Removing
    // index 2 of three leaves nothing there, so it falls back to 1, "b". Emptying the list leaves
    // no selection.
    const Case cases[] = {
        {{u"a", u"b", u"c"}, 0, {u"b", u"c"}, u"b"},
        {{u"a", u"b", u"c"}, 1, {u"a", u"c"}, u"c"},
        {{u"a", u"b", u"c"}, 2, {u"a", u"b"}, u"b"},
        {{u"a"}, 0, {}, u"<none>"},
        {{u"a", u"b"}, -1, {u"a", u"b"}, u"<none>"},
    };
    for (const Case& c : cases) {
        Fill(c.before, c.selected);
        // With nothing selected the call returns false and the list stays as it was.
        EXPECT_EQ(zemrick::RemoveSelectedEntry(list_), c.selected >= 0);
        EXPECT_EQ(zemrick::ListEntries(list_), c.after) << c.selected;
        EXPECT_EQ(Selected(), c.selectedAfter) << c.selected;
        DestroyWindow(list_.Handle());
    }
}

// --- The Start Menu scan ------------------------------------------------------

TEST_F(ListsOnDevice, TheScanListsProgramShortcutsOfEveryFolder) {
    const std::u16string menu = zemrick::StartMenuFolder();
    ASSERT_EQ(menu, u"\\Windows\\Start Menu");
    // Of these, four must appear: Solitaire, Settings, Twice and the second Notes. Document has no
    // ".exe" in its target, Shouting has it in capitals, Broken does not hold a readable shortcut,
    // and Readme.txt has a shortcut's content but not its extension. With the five programs of a
    // fresh device that makes nine.
    ASSERT_TRUE(WriteShortcut(menu + u"\\Programs\\Games\\Solitaire.lnk", "\\Windows\\solitare.exe"));
    ASSERT_TRUE(WriteShortcut(menu + u"\\Settings.lnk", "\\Windows\\ctlpnl.exe cplmain.cpl,2"));
    ASSERT_TRUE(WriteShortcut(menu + u"\\Document.lnk", "\\My Documents\\x.txt"));
    ASSERT_TRUE(WriteShortcut(menu + u"\\Shouting.lnk", "\\Windows\\SHOUT.EXE"));
    ASSERT_TRUE(WriteShortcut(menu + u"\\Twice.lnk.lnk", "\"\\Windows\\twice.exe\""));
    ASSERT_TRUE(WriteShortcut(menu + u"\\Programs\\Games\\Notes.lnk", "\\Games\\notes.exe"));
    ASSERT_TRUE(WriteText(menu + u"\\Broken.lnk", "no shortcut here"));
    ASSERT_TRUE(WriteShortcut(menu + u"\\Readme.txt", "\\Windows\\notes.exe"));

    Texts shown;
    zemrick::ScanStartMenu(menu, shown);
    // Sorting the paths before the display names are taken keeps the two lists in step, so that
    // shown[6] and names[6] below are the same shortcut.
    zemrick::SortByFileName(shown);
    Texts names;
    for (const std::u16string& path : shown) names.push_back(zemrick::ShortcutDisplayName(path));
    // Two Notes from two folders; the fresh device's five programs.
    ASSERT_EQ(names.size(), 9u);
    EXPECT_EQ(names[0], u"Calculator");
    EXPECT_EQ(names[1], u"Contacts");
    EXPECT_EQ(names[2], u"Internet Explorer");
    EXPECT_EQ(names[3], u"Notes");
    EXPECT_EQ(names[4], u"Notes");
    EXPECT_EQ((Texts{names[5], names[6], names[7], names[8]}),
              (Texts{u"Settings", u"Solitaire", u"Tasks", u"Twice"}));
    EXPECT_EQ(shown[6], u"\\Windows\\Start Menu\\Programs\\Games\\Solitaire.lnk");

    // A folder that does not exist adds nothing to the list and is not an error.
    Texts none;
    zemrick::ScanStartMenu(u"\\No Such Folder", none);
    EXPECT_TRUE(none.empty());
}

// The device refuses paths over 259 characters, so a deep tree cannot be
// listed to its end: the scan lists what it can reach and stops there.
TEST_F(ListsOnDevice, TheScanStopsAtThePathLimit) {
    std::u16string folder = u"\\Windows\\Start Menu\\Deep";
    Texts want;
    ASSERT_TRUE(CreateDirectory(folder.c_str(), nullptr));
    // The loop has no end condition of its own: it stops when the device refuses the next folder.
    // Paths start at 24 characters and grow by 41 a level, through 65, 106, 147 and 188 to 229;
    // the next would be 270. That makes six folders, each with one shortcut.
    for (char16_t letter = u'a';; ++letter) {
        const std::u16string shortcut = folder + u"\\P" + letter + u".lnk";
        ASSERT_TRUE(WriteShortcut(shortcut, "\\Windows\\calc.exe"));
        want.push_back(shortcut);
        const std::u16string next = folder + u"\\" + std::u16string(40, letter);
        if (!CreateDirectory(next.c_str(), nullptr)) break;
        folder = next;
    }
    ASSERT_GT(want.size(), 3u);
    // The last folder fills the path to the limit: no pattern fits in it.
    const std::u16string last = folder + u"\\" + std::u16string(258 - folder.size(), u'z');
    ASSERT_EQ(last.size(), 259u);
    ASSERT_TRUE(CreateDirectory(last.c_str(), nullptr));
    ASSERT_FALSE(CreateDirectory((last + u"\\y").c_str(), nullptr)) << "the device refuses longer paths";

    // Each folder's subfolder ("aaa...") is listed before its shortcut ("Pa.lnk").
    std::reverse(want.begin(), want.end());
    Texts shown;
    // The full-length folder lies within this tree as well, so the scan meets it on the way and
    // must go on to the remaining shortcuts.
    zemrick::ScanStartMenu(u"\\Windows\\Start Menu\\Deep", shown);
    EXPECT_EQ(shown, want);
    Texts none;
    // Starting at the limit, or from a name already past it, must end quietly with an empty list.
    zemrick::ScanStartMenu(last, none);
    zemrick::ScanStartMenu(std::u16string(300, u'x'), none);
    EXPECT_TRUE(none.empty());
}

// --- The browser's tree ---------------------------------------------------------

class FileTree : public ListsOnDevice {
protected:
    // Lays out the folders the tests share and binds the tree control, but does not fill it: each
    // test calls Initialise itself, because the filter differs between them. The files are empty,
    // as the browser goes by names.
    void SetUp() override {
        ListsOnDevice::SetUp();
        for (const char16_t* name : {u"setup.ex", u"a.x", u"a.e", u"e", u"x", u"ex", u"xe", u"exe", u"a.", u"zeta.exe",
                                     u"Beta.exe", u"alpha.EXE", u"notes.txt"})
            ASSERT_TRUE(WriteText(std::u16string(u"\\Tree\\Odd\\") + name, "")) << Narrow(name);
        // Holds nothing that passes ".exe", so whether it announces children depends on the
        // filter.
        ASSERT_TRUE(WriteText(u"\\Tree\\Only Text\\a.txt", ""));
        ASSERT_TRUE(CreateDirectory(u"\\Tree\\Empty", nullptr));
        ASSERT_TRUE(CreateDirectory(u"\\Tree\\Nested", nullptr));
        ASSERT_TRUE(CreateDirectory(u"\\Tree\\Nested\\Inner", nullptr));
        ASSERT_TRUE(WriteText(u"\\Tree\\apps\\CALC.EXE", ""));
        ASSERT_TRUE(WriteText(u"\\Program Files\\Tool\\tool.exe", ""));
        ASSERT_TRUE(tree_.Subclass(
            host_->Child(WC_TREEVIEW, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER)));
    }
    // Looks at the direct children only and compares the text exactly, letter case included. The
    // result is null when no child matches.
    HTREEITEM Find(HTREEITEM parent, const std::u16string& text) {
        for (HTREEITEM i = tree_.GetChildItem(parent); i != nullptr; i = tree_.GetNextSiblingItem(i))
            if (tree_.GetItemText(i) == text) return i;
        return nullptr;
    }
    // Each child's text, with "+" in front when it announces children.
    Texts Children(HTREEITEM parent) {
        // The "+" comes from the item's children flag, not from counting items, so it also shows
        // for a folder that has not been read yet.
        Texts out;
        for (HTREEITEM i = tree_.GetChildItem(parent); i != nullptr; i = tree_.GetNextSiblingItem(i)) {
            TVITEM item;
            item.mask = TVIF_CHILDREN | TVIF_HANDLE;
            item.hItem = i;
            SendMessage(tree_.Handle(), TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
            out.push_back((item.cChildren != 0 ? u"+" : u"") + tree_.GetItemText(i));
        }
        return out;
    }
    HTREEITEM Open(HTREEITEM parent, const std::u16string& text) {
        HTREEITEM item = Find(parent, text);
        // An ASSERT cannot be used in a function that returns a value, so a missing item is
        // recorded here and the test runs on.
        EXPECT_NE(item, nullptr) << Narrow(text);
        // Expanding is what makes the tree read the folder; before it, the item has no children to
        // find.
        tree_.Expand(item, TVE_EXPAND);
        return item;
    }
    CFileTreeCtrl tree_;
};

TEST_F(FileTree, TheRootOpensWithTheSystemsSmallIcons) {
    ASSERT_TRUE(tree_.Initialise(u".exe"));
    SHFILEINFO info;
    // With SHGFI_SYSICONINDEX the call returns the handle of the system's own image list, so
    // comparing handles shows that the tree uses that list and not a copy.
    auto system = reinterpret_cast<HIMAGELIST>(SHGetFileInfo(u"\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    EXPECT_EQ(tree_.GetImageList(TVSIL_NORMAL), system);
    HTREEITEM root = tree_.GetRootItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(tree_.GetItemText(root), u"\\");
    EXPECT_EQ(tree_.CurrentFolder(), u"\\");
    // The root's children are there without a call to Open, so Initialise has already expanded it.
    const Texts top = Children(root);
    for (const char16_t* folder : {u"+Program Files", u"+Tree", u"+Windows"})
        EXPECT_NE(std::find(top.begin(), top.end(), folder), top.end()) << Narrow(folder);
    EXPECT_EQ(tree_.GetSelectedItem(), nullptr) << "the browser selects nothing itself";

    // The tree gives the list back when it goes; the system keeps it.
    const int images = ImageList_GetImageCount(system);
    DestroyWindow(tree_.Handle());
    EXPECT_EQ(ImageList_GetImageCount(system), images);
    // Equal counts would prove nothing if both were 0, so the list must also hold some images.
    EXPECT_GT(images, 0);
}

TEST_F(FileTree, FoldersFirstThenFilesThatPassTheFilterSortedIgnoringCase) {
    ASSERT_TRUE(tree_.Initialise(u".exe"));
    HTREEITEM tree = Open(tree_.GetRootItem(), u"Tree");
    // The current folder is the one last read, in the form with a backslash at the end; before
    // this it was the root's "\".
    EXPECT_EQ(tree_.CurrentFolder(), u"\\Tree\\");
    // Folders with content announce children; the listing's order is sorted already.
    EXPECT_EQ(Children(tree), (Texts{u"+apps", u"Empty", u"+Nested", u"+Odd", u"Only Text"}));
    // SetUp wrote thirteen files here and twelve show, since notes.txt does not pass. Names
    // without a dot, such as "e" and "xe", are listed as files like the others.
    HTREEITEM odd = Open(tree, u"Odd");
    EXPECT_EQ(Children(odd), (Texts{u"a.", u"a.e", u"a.x", u"alpha.EXE", u"Beta.exe", u"e", u"ex", u"exe",
                                    u"setup.ex", u"x", u"xe", u"zeta.exe"}));
    HTREEITEM apps = Open(tree, u"apps");
    EXPECT_EQ(Children(apps), (Texts{u"CALC.EXE"}));
    EXPECT_EQ(Children(Open(tree, u"Nested")), (Texts{u"Inner"}));

    // A folder is read once: what it holds later does not show.
    tree_.Expand(odd, TVE_COLLAPSE);
    ASSERT_TRUE(WriteText(u"\\Tree\\Odd\\new.exe", ""));
    tree_.Expand(odd, TVE_EXPAND);
    tree_.FillOnDemand(odd);
    EXPECT_EQ(Children(odd).size(), 12u);
}

TEST_F(FileTree, EveryFilePassesTheWildcardFilter) {
    ASSERT_TRUE(tree_.Initialise(u".*"));
    HTREEITEM tree = Open(tree_.GetRootItem(), u"Tree");
    // Compared with the ".exe" filter, the one change is the "+" on Only Text, whose a.txt now
    // counts. Empty still announces nothing.
    EXPECT_EQ(Children(tree), (Texts{u"+apps", u"Empty", u"+Nested", u"+Odd", u"+Only Text"}));
    EXPECT_EQ(Children(Open(tree, u"Only Text")), (Texts{u"a.txt"}));
}

TEST_F(FileTree, TheSelectedPathAndWhetherItIsAFile) {
    ASSERT_TRUE(tree_.Initialise(u".exe"));
    // Initialise leaves nothing selected, and the path is then empty, which differs from the "\"
    // that a selected root gives.
    EXPECT_EQ(tree_.SelectedPath(), u"");
    HTREEITEM tool = Open(Open(tree_.GetRootItem(), u"Program Files"), u"Tool");
    HTREEITEM exe = Find(tool, u"tool.exe");
    ASSERT_TRUE(tree_.SelectItem(exe));
    EXPECT_EQ(tree_.SelectedPath(), u"\\Program Files\\Tool\\tool.exe");
    ASSERT_TRUE(tree_.SelectItem(tool));
    EXPECT_EQ(tree_.SelectedPath(), u"\\Program Files\\Tool");
    ASSERT_TRUE(tree_.SelectItem(tree_.GetRootItem()));
    EXPECT_EQ(tree_.SelectedPath(), u"\\");

    struct Case {
        const char16_t* path;
        bool file;
    };
    // The answer comes from what is on the device, not from the look of the name: "\Tree\Odd\e" is
    // a file without an extension, while "\Windows\nothing.exe" looks like a program and does not
    // exist. Folders, the root and an empty path are not files either.
    const Case cases[] = {
        {u"\\Program Files\\Tool\\tool.exe", true}, {u"\\Windows\\calc.exe", true}, {u"\\Tree\\Odd\\e", true},
        {u"\\Program Files\\Tool", false},          {u"\\Windows", false},           {u"\\Storage Card", false},
        {u"\\", false},                             {u"", false},                    {u"\\Windows\\nothing.exe", false},
    };
    for (const Case& c : cases) EXPECT_EQ(zemrick::IsFile(c.path), c.file) << Narrow(c.path);
}

// A big folder goes in with redrawing off, which is on again afterwards: the
// tree then shows its scroll bar for the rows.
TEST_F(FileTree, ABigFolderLeavesRedrawingOn) {
    // The two letters keep the sixty names apart even when case is ignored: the first runs through
    // A to Z and the second moves on after each 26, so 0 gives "pAa.exe", 26 "pAb.exe" and 59
    // "pHc.exe".
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(WriteText(u"\\Big\\p" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                                                            std::u16string(1, static_cast<char16_t>(u'a' + i / 26)) + u".exe",
                                                        ""));
    ASSERT_TRUE(tree_.Initialise(u".exe"));
    HTREEITEM big = Open(tree_.GetRootItem(), u"Big");
    EXPECT_EQ(Children(big).size(), 60u);
    EXPECT_EQ(GetCursor(), nullptr) << "the wait cursor went with the filling";
    SCROLLINFO info;
    // Asks for the range alone. Sixty rows do not fit in a control 268 high, so a tree that draws
    // again must have a vertical bar to report on.
    info.fMask = SIF_RANGE;
    EXPECT_TRUE(GetScrollInfo(tree_.Handle(), SB_VERT, &info));
}

}  // namespace
