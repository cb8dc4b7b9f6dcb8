// The General page: start or stop the engine now, the scroll orientation
// (HAND) and the area where Alt-Tab works (TOUCHTAB).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "options/appearance/SkinPage.h"
#include "platform/classlib/Controls.h"

namespace zemrick {

// The five controls' rectangles, top to bottom: button, orientation label,
// orientation box, area label, area box.
using GeneralLayout = std::array<ce::RECT, 5>;

// The layout in the sheet's client rectangle at scale s, for a button
// caption h pixels high in the page font.
GeneralLayout ComputeGeneralLayout(ce::RECT sheetClient, double s, int h);

// The boxes' items for a stored value, and the values stored for an item.
std::u16string_view HandItemFor(std::u16string_view value);      // "" -> "Right handed"
std::u16string_view HandValueFor(std::u16string_view item);      // "RIGHT" or "LEFT"
std::u16string_view AreaItemFor(std::u16string_view value);      // "" -> "Taskbar and Menubar"
std::u16string_view AreaValueFor(std::u16string_view item);      // "ALLBUTSCROLLING" or "TASKANDMENU"

class CGeneralPage : public CSkinPage {
public:
    CGeneralPage();

    // Stores the two choices (HAND, TOUCHTAB); the sheet calls it on "Save and Exit".
    void OnOK() override;
    // The orientation box's selection: 0 "Left handed", 1 "Right handed".
    int HandIndex() const { return hand_.GetCurSel(); }

protected:
    void DoDataExchange() override;
    bool OnInitDialog() override;
    // The base's set-up, then the page's font on its controls and its settings.
    void SetupSkin() override;
    void OnSettingChange(ce::WPARAM flag) override;

private:
    void Layout();
    void OnStartStop();

    classlib::Button button_;
    classlib::Static handLabel_;
    classlib::ComboBox hand_;
    classlib::Static areaLabel_;
    classlib::ComboBox area_;
};

}  // namespace zemrick
