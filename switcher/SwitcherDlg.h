// The strip: a row of program icons across the screen with the selected
// program's title under it. A tap selects and, 200 ms later, activates; a
// swipe slides the row; Left, Right and Return work the selection; losing
// activation ends it.
#pragma once

#include "platform/api/gdi.h"
#include "platform/classlib/Dialog.h"
#include "platform/classlib/Gdi.h"
#include "switcher/StripLayout.h"
#include "switcher/WindowList.h"

namespace pivrane {

enum SlideState { SlideIdle = 0, SlideRunning = 1, SlideSettling = 3 };

constexpr ce::UINT_PTR kActivateTimer = 2;
constexpr ce::UINT kActivateDelayMs = 200;
constexpr ce::UINT_PTR kSlideTimer = 3;
constexpr ce::UINT kSlidePeriodMs = 20;

class CSwitcherDlg : public classlib::Dialog {
public:
    CSwitcherDlg();

    void ComputeStripRect();
    void LayoutCells();
    void RebuildList();
    void PaintStrip(ce::HDC dc, const ce::RECT& client);
    void RefreshForRotation();
    void ActivateSelection();
    void StartSlide();

    // What tests and the paint read.
    const ce::RECT& StripRectangle() const { return strip_rect_; }
    int SelectedIndex() const { return selected_; }
    int FirstVisible() const { return first_visible_; }
    int VisibleCount() const { return visible_; }
    int FirstCellX() const { return first_x_; }
    bool ArrowsShown() const { return arrows_; }
    int Count() const { return count_; }
    const WindowEntry* Entries() const { return entries_.get(); }
    SlideState Slide() const { return slide_state_; }
    int SlideOffset() const { return slide_offset_; }
    int SlideTarget() const { return slide_target_; }
    int SlideNewFirst() const { return slide_new_first_; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    int s() const;
    void HideMenuBarAndBars();
    ce::LRESULT OnActivate(ce::WPARAM wParam);
    ce::LRESULT OnKeyDown(ce::UINT key);
    ce::LRESULT OnStylusDown(int x, int y);
    ce::LRESULT OnStylusUp(int x, int y);
    ce::LRESULT OnTimer(ce::UINT_PTR id);
    ce::LRESULT OnPaint();
    void FinishSlide();
    void ReleaseResources();

    ce::HICON icon_ = nullptr;
    ce::RECT strip_rect_{};
    ce::COLORREF frame_colour_ = ce::RGB(128, 128, 128);
    ce::COLORREF selection_colour_ = ce::RGB(128, 128, 128);
    ce::COLORREF background_colour_ = ce::RGB(255, 255, 255);
    ce::COLORREF text_colour_ = ce::RGB(32, 32, 32);
    int selected_ = 0;
    int first_visible_ = 0;
    int visible_ = 0;
    int first_x_ = 0;
    bool arrows_ = false;
    ce::POINT press_{};
    bool press_seen_ = false;
    SlideState slide_state_ = SlideIdle;
    int slide_direction_ = kSlideForward;
    int slide_offset_ = 0;
    int slide_target_ = 0;
    int slide_new_first_ = 0;
    int slide_step_ = 0;
    WindowEntryBlock entries_;
    int count_ = 0;
    classlib::Bitmap slide_bitmap_;
    classlib::MemoryDc memory_dc_;
    ce::HGDIOBJ memory_dc_default_bitmap_ = nullptr;  // the memory DC's own bitmap while another is selected
    classlib::Font font_;
    classlib::Bitmap arrows_bitmap_;  // loaded on first use
};

}  // namespace pivrane
