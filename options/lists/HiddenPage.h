// The Alt-Tab page: the window titles that program switching passes over
// (HIDDEN) and the choice between switching directly and the task switcher,
// which the page assigns to the gesture key of the hand the General page
// shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "options/appearance/SkinPage.h"
#include "options/shell/ConfigFile.h"
#include "platform/classlib/Controls.h"
#include "platform/classlib/ListControls.h"

namespace zemrick {

// The program a gesture key starts, as the engine reads the file: the value
// of the key's last entry ("" when there is none).
std::u16string GestureProgram(const CConfigFile& store, std::u16string_view key);
// Whether a store shows "Show Alt-Tab window": the gesture key of the hand
// the engine reads (right when HAND is missing or "RIGHT", left for "LEFT")
// starts the task switcher. Other HAND values show direct switching.
bool ShowsSwitcher(std::u16string_view hand, std::u16string_view forward, std::u16string_view backward);
// The titles HIDDEN is to hold: the list's, then "ActiveSync" unless the
// list has it in any letter case.
std::vector<std::u16string> HiddenTitlesToStore(std::vector<std::u16string> listed);
// Takes the task switcher off every gesture key but the one it is to stay
// on: with it chosen, FORWARD for the left hand (index 0) or BACKWARD for the
// right (index 1), which then starts it; any other index assigns nothing.
// Entries that name other programs keep their values and places.
void StoreGestureKeys(CConfigFile& store, bool showSwitcher, int handIndex);

class CHiddenPage : public CSkinPage {
public:
    CHiddenPage();

    // Stores the list and the gesture keys; the sheet calls it on "Save and Exit".
    void OnOK() override;

protected:
    void DoDataExchange() override;
    bool OnInitDialog() override;
    // The base's set-up, then the page's font and its settings.
    void SetupSkin() override;
    void OnSettingChange(ce::WPARAM flag) override;
    bool OnCommand(ce::WORD id, ce::WORD code, ce::HWND from) override;

private:
    void LayOut();
    void UpdateButtons();
    void OnAdd();
    void OnRemove();
    void OnRemoveAll();
    // The hand the General page shows now: 0 left, 1 right, -1 none.
    int LiveHandIndex() const;

    classlib::Static label_;
    classlib::ListBox list_;
    classlib::Button add_, remove_, removeAll_;
    classlib::Button automatic_, showSwitcher_;
};

}  // namespace zemrick
