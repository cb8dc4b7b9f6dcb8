/*
 * Runs the strip as a small state machine driven by window messages. OnInitDialog fixes the scale,
 * places the window and builds the entry list; after that, keys and stylus change selected_ and
 * first_visible_, and OnPaint draws from them. A swipe hands the row to a timer, and while
 * slide_state_ is not SlideIdle further keys and stylus input are dropped. The memory DC is
 * shared: it lends itself to the arrow bitmap during a normal paint and holds the slide bitmap
 * during a slide. Deactivation destroys the window, and WM_DESTROY then frees the entries and
 * drawing objects.
 */
#include "switcher/SwitcherDlg.h"

#include <string>

#include "platform/api/controls.h"
#include "platform/api/resources.h"
#include "platform/api/shell.h"
#include "resources/switcher/SwitcherResourceIds.h"
#include "switcher/SwitcherApp.h"

namespace pivrane {
namespace {

constexpr ce::DWORD kHideBars = ce::SHFS_HIDETASKBAR | ce::SHFS_HIDESIPBUTTON;  // 0x0A
constexpr ce::DWORD kStyleBit = 0x00010000;

}  // namespace

CSwitcherDlg::CSwitcherDlg() : classlib::Dialog(kDialogSwitcher, nullptr) {
    // Claiming the erase as done avoids a flash of background before OnPaint copies its finished
    // picture, which fills the whole client area itself.
    OnMessage(ce::WM_ERASEBKGND, [](ce::WPARAM, ce::LPARAM) -> ce::LRESULT { return 1; });
    OnMessage(ce::WM_PAINT, [this](ce::WPARAM, ce::LPARAM) { return OnPaint(); });
    OnMessage(ce::WM_ACTIVATE, [this](ce::WPARAM w, ce::LPARAM) { return OnActivate(w); });
    OnMessage(ce::WM_KEYDOWN, [this](ce::WPARAM w, ce::LPARAM) { return OnKeyDown(static_cast<ce::UINT>(w)); });
    // The arrows reach the strip's own key handling instead of moving a focus
    // among controls; Return and Escape stay the dialog manager's.
    OnMessage(ce::WM_GETDLGCODE, [](ce::WPARAM, ce::LPARAM) -> ce::LRESULT { return ce::DLGC_WANTARROWS; });
    OnMessage(ce::WM_LBUTTONDOWN, [this](ce::WPARAM, ce::LPARAM l) {
        return OnStylusDown(ce::GET_X_LPARAM(l), ce::GET_Y_LPARAM(l));
    });
    OnMessage(ce::WM_LBUTTONUP, [this](ce::WPARAM, ce::LPARAM l) {
        return OnStylusUp(ce::GET_X_LPARAM(l), ce::GET_Y_LPARAM(l));
    });
    OnMessage(ce::WM_TIMER, [this](ce::WPARAM w, ce::LPARAM) { return OnTimer(w); });
    OnMessage(ce::WM_SETTINGCHANGE, [this](ce::WPARAM w, ce::LPARAM) -> ce::LRESULT {
        if (w != ce::SETTINGCHANGE_RESET) return Default();
        RefreshForRotation();
        return 0;
    });
    OnMessage(ce::WM_DESTROY, [this](ce::WPARAM, ce::LPARAM) {
        ce::LRESULT r = Default();
        ReleaseResources();
        return r;
    });
}

// Falls back to 1 when there is no application object, so the geometry never multiplies by an
// unset scale.
int CSwitcherDlg::s() const { return CSwitcherApp::Get() != nullptr ? CSwitcherApp::Get()->Scale() : 1; }

// The order matters: the scale must be set before the rectangle is computed from it, and the
// window must have its final width before RebuildList lays out cells from the client rectangle.
bool CSwitcherDlg::OnInitDialog() {
    classlib::Dialog::OnInitDialog();
    CSwitcherApp* app = CSwitcherApp::Get();
    icon_ = ce::LoadIcon(app->Instance(), ce::MAKEINTRESOURCE(kIconSwitcher));
    SendMessage(ce::WM_SETICON, ce::ICON_BIG, reinterpret_cast<ce::LPARAM>(icon_));
    SendMessage(ce::WM_SETICON, ce::ICON_SMALL, reinterpret_cast<ce::LPARAM>(icon_));
    // The style bit's effect belongs to the platform: the device keeps the
    // bit and shows no difference. The shell request for this window that
    // goes with it on the platform has no counterpart here and is not made.
    ModifyStyle(0, kStyleBit, ce::SWP_NOSIZE);
    HideMenuBarAndBars();
    app->SetScale(SwitcherScale(ce::GetSystemMetrics(ce::SM_CYSCREEN)));
    ComputeStripRect();
    MoveWindow(strip_rect_, true);
    RebuildList();
    return true;
}

void CSwitcherDlg::HideMenuBarAndBars() {
    if (ce::HWND bar = ce::SHFindMenuBar(Handle())) ce::ShowWindow(bar, ce::SW_HIDE);
    ce::SHFullScreen(Handle(), kHideBars);
}

void CSwitcherDlg::ComputeStripRect() {
    int w = ce::GetSystemMetrics(ce::SM_CXSCREEN);
    int h = ce::GetSystemMetrics(ce::SM_CYSCREEN);
    // Without a task bar window, or if its rectangle cannot be read, the height stays 0 and the
    // strip may reach the bottom of the screen.
    int bar = 0;
    if (ce::HWND taskBar = ce::FindWindow(u"HHTaskBar", nullptr)) {
        ce::RECT r;
        if (ce::GetWindowRect(taskBar, &r)) bar = r.bottom - r.top;
    }
    int top = CSwitcherApp::Get() != nullptr ? CSwitcherApp::Get()->StripTop() : 0;
    strip_rect_ = StripRect(w, h, bar, top, s());
}

void CSwitcherDlg::LayoutCells() {
    // LayoutFor needs at least one entry. With none, the previous layout values are left as they
    // are.
    if (count_ <= 0) return;
    CellLayout l = LayoutFor(ClientRect().right, count_, s());
    arrows_ = l.arrows;
    visible_ = l.visible;
    first_x_ = l.firstX;
    // A wider strip (after a rotation) shows more cells: the row moves back
    // so that no cell stays empty while entries lie out of view.
    first_visible_ = ClampFirstVisible(count_, visible_, first_visible_);
}

void CSwitcherDlg::RebuildList() {
    selected_ = 0;
    first_visible_ = 0;
    entries_.reset();
    count_ = 0;
    entries_ = BuildWindowList(Handle(), &count_);
    // Posted rather than sent, so the rest of this method and OnInitDialog finish before the empty
    // strip closes.
    if (count_ < 1) PostMessage(ce::WM_CLOSE);
    {
        // The client DC is needed just long enough to create a memory DC compatible with it; the
        // memory DC stays for the arrows and the slides.
        classlib::ClientDc dc(Handle());
        memory_dc_ = classlib::MemoryDc(dc.Get());
    }
    LayoutCells();
    background_colour_ = ce::RGB(255, 255, 255);
    text_colour_ = ce::RGB(32, 32, 32);
    frame_colour_ = ce::RGB(128, 128, 128);
    selection_colour_ = ce::RGB(128, 128, 128);
    ce::LOGFONT lf{};
    int w = ce::GetSystemMetrics(ce::SM_CXSCREEN), h = ce::GetSystemMetrics(ce::SM_CYSCREEN);
    // A negative height asks for character height rather than cell height. A 320 by 320 screen
    // gives -17, 640 by 640 gives -34, and 480 by 640 gives -28.
    lf.lfHeight = -(ScreenShape(w, h) == kShapeLargeSquare ? 17 : 14) * s();
    lf.lfWeight = 600;
    lf.lfQuality = 5;  // ClearType
    // Six characters are copied without a terminator; the zeroed structure supplies it.
    std::u16string(u"Tahoma").copy(lf.lfFaceName, 6);
    font_.Reset(ce::CreateFontIndirect(&lf));
}

// Composes the picture in an offscreen bitmap and copies it to the window in one step, so no
// half-drawn strip shows. During a slide just the row is replaced; otherwise PaintStrip draws the
// whole strip.
ce::LRESULT CSwitcherDlg::OnPaint() {
    classlib::PaintDc paint(Handle());
    ce::RECT client = ClientRect();
    classlib::MemoryDc offscreen(paint.Get());
    classlib::Bitmap picture(ce::CreateCompatibleBitmap(paint.Get(), client.right, client.bottom));
    {
        // The inner block ends the selection before the picture is destroyed, since a bitmap still
        // selected into a DC cannot be deleted.
        classlib::SelectScope into(offscreen.Get(), picture.Get());
        // Starting from what is on screen keeps the frame, arrows and title in place during a
        // slide, when only the row is drawn over them.
        ce::BitBlt(offscreen.Get(), 0, 0, client.right, client.bottom, paint.Get(), 0, 0, ce::SRCCOPY);
        int k = s();
        if (slide_state_ != SlideIdle && slide_bitmap_) {
            // The slide bitmap is selected into the memory DC while the slide runs.
            ce::BitBlt(offscreen.Get(), first_x_ - k, 6 * k, (36 * visible_ - 4) * k, 35 * k, memory_dc_.Get(),
                       slide_offset_, 0, ce::SRCCOPY);
        } else {
            PaintStrip(offscreen.Get(), client);
        }
        ce::BitBlt(paint.Get(), 0, 0, client.right, client.bottom, offscreen.Get(), 0, 0, ce::SRCCOPY);
    }
    return 0;
}

// Draws the strip at rest from the current selection and first visible index. It borrows the
// memory DC for the arrows, so that DC should not be holding a running slide's bitmap; OnPaint
// takes its other branch then.
void CSwitcherDlg::PaintStrip(ce::HDC dc, const ce::RECT& c) {
    int k = s();
    classlib::Brush background(ce::CreateSolidBrush(background_colour_));
    ce::FillRect(dc, &c, background.Get());
    {
        // The client's right and bottom edges are exclusive, so the lines run k short of them to
        // stay visible.
        classlib::Pen frame(ce::CreatePen(ce::PS_SOLID, k, frame_colour_));
        classlib::SelectScope pen(dc, frame.Get());
        ce::MoveToEx(dc, c.left, c.top, nullptr);
        ce::LineTo(dc, c.left, c.bottom - k);
        ce::LineTo(dc, c.right - k, c.bottom - k);
        ce::LineTo(dc, c.right - k, c.top);
        ce::LineTo(dc, c.left, c.top);
        ce::MoveToEx(dc, c.left, c.top + 46 * k, nullptr);
        ce::LineTo(dc, c.right, c.top + 46 * k);
    }
    const StripParts parts = PartsFor(c, CellLayout{arrows_, visible_, first_x_}, k);
    if (arrows_ && memory_dc_.Get() != nullptr) {
        // Loaded on the first paint that needs arrows, by which time the scale is known. If
        // loading fails the arrows are left out and the next paint tries again.
        if (!arrows_bitmap_) {
            bool high = CSwitcherApp::Get() != nullptr && CSwitcherApp::Get()->HighResolution();
            arrows_bitmap_.Reset(ce::LoadBitmap(CSwitcherApp::Get() != nullptr ? CSwitcherApp::Get()->Instance() : nullptr,
                                                ce::MAKEINTRESOURCE(high ? kBitmapArrowsHigh : kBitmapArrows)));
        }
        if (arrows_bitmap_) {
            classlib::SelectScope arrows(memory_dc_.Get(), arrows_bitmap_.Get());
            // Frames 0 and 1 are the left and right arrows that can still move the row, 2 and 3
            // the same arrows at its ends. With seven entries, five cells and first index 0, the
            // left arrow uses frame 2 and the right one frame 1; at first index 2 they use 0 and
            // 3.
            int left_frame = first_visible_ <= 0 ? 2 : 0;
            int right_frame = first_visible_ + visible_ >= count_ ? 3 : 1;
            ce::BitBlt(dc, parts.leftArrow.left, parts.leftArrow.top, 8 * k, 13 * k, memory_dc_.Get(),
                       left_frame * 8 * k, 0, ce::SRCCOPY);
            ce::BitBlt(dc, parts.rightArrow.left, parts.rightArrow.top, 8 * k, 13 * k, memory_dc_.Get(),
                       right_frame * 8 * k, 0, ce::SRCCOPY);
        }
    }
    {
        classlib::Pen selection(ce::CreatePen(ce::PS_SOLID, k, selection_colour_));
        classlib::SelectScope pen(dc, selection.Get());
        for (int j = 0; j < visible_; ++j) {
            int i = first_visible_ + j;
            if (i < 0 || i >= count_) break;
            // The cell rectangle includes the selection frame, so the icon starts k inside it.
            int x = parts.cells[static_cast<std::size_t>(j)].left + k;
            if (entries_[i].icon != nullptr) ce::DrawIconEx(dc, x, 7 * k, entries_[i].icon, 0, 0, 0, nullptr, ce::DI_NORMAL);
            if (i == selected_) {
                ce::MoveToEx(dc, x - k, 6 * k, nullptr);
                ce::LineTo(dc, x - k, 40 * k);
                ce::LineTo(dc, x + 33 * k, 40 * k);
                ce::LineTo(dc, x + 33 * k, 6 * k);
                ce::LineTo(dc, x - k, 6 * k);
            }
        }
    }
    // The selection may lie outside the visible row after a swipe; its title is still shown.
    if (selected_ >= 0 && selected_ < count_ && font_) {
        classlib::SelectScope font(dc, font_.Get());
        ce::SetTextColor(dc, text_colour_);
        ce::SetBkMode(dc, ce::TRANSPARENT);
        // A title wider than the strip ends in dots inside it rather than
        // being cut at both of its ends.
        ce::RECT r = parts.title;
        ce::DrawText(dc, entries_[selected_].title, -1, &r,
                     ce::DT_CENTER | ce::DT_VCENTER | ce::DT_SINGLELINE | ce::DT_END_ELLIPSIS);
    }
}

void CSwitcherDlg::RefreshForRotation() {
    // A slide planned for the old width ends at once where it was going; the
    // new layout then takes the row from there.
    if (slide_state_ != SlideIdle) {
        KillTimer(kSlideTimer);
        FinishSlide();
    }
    // The rectangle comes from the new screen size, and the window is moved before LayoutCells
    // because that reads the client width. The scale is kept from initialisation: turning a 480 by
    // 640 screen gives 2 either way.
    ComputeStripRect();
    MoveWindow(strip_rect_, true);
    LayoutCells();
    HideMenuBarAndBars();
    ce::InvalidateRect(Handle(), nullptr, ce::TRUE);
}

// Brings the selected window to the front and makes sure the strip is gone afterwards. Callers
// must not use members that depend on the window or the entries once this returns.
void CSwitcherDlg::ActivateSelection() {
    ce::HWND own = Handle();
    ce::HWND target = selected_ >= 0 && selected_ < count_ ? entries_[selected_].window : nullptr;
    // Losing activation destroys the strip (and frees the entries) on the way.
    if (target != nullptr) ce::SetForegroundWindow(target);
    // Still true when there was no target or the switch did not deactivate the strip, so it is
    // destroyed here instead.
    if (ce::IsWindow(own)) ce::DestroyWindow(own);
}

void CSwitcherDlg::OnOK() {
    // A slide gates every key, the dialog manager's Return included.
    if (slide_state_ != SlideIdle) return;
    ActivateSelection();
}

ce::LRESULT CSwitcherDlg::OnActivate(ce::WPARAM wParam) {
    // The low word carries the activation state; the high word tells whether the window is
    // minimised and is ignored.
    if (ce::LOWORD(wParam) != ce::WA_INACTIVE) {
        HideMenuBarAndBars();
        MoveWindow(strip_rect_, true);
        return 0;
    }
    // The start icon comes back in either case, the input button only if something other than the
    // desktop was in front when the program started.
    bool restore = CSwitcherApp::Get() != nullptr && CSwitcherApp::Get()->RestoreInputButton();
    ce::SHFullScreen(Handle(), restore ? ce::SHFS_SHOWSIPBUTTON | ce::SHFS_SHOWSTARTICON : ce::SHFS_SHOWSTARTICON);
    DestroyWindow();
    return 0;
}

ce::LRESULT CSwitcherDlg::OnKeyDown(ce::UINT key) {
    if (slide_state_ != SlideIdle) return 0;
    switch (key) {
        case ce::VK_LEFT:
            if (selected_ > 0) --selected_;
            // The row follows the selection leftwards. After a swipe to first index 2 with entry 0
            // still selected, Left brings the row back to 0.
            if (first_visible_ > selected_) first_visible_ = selected_;
            Invalidate();
            break;
        case ce::VK_RIGHT:
            if (selected_ < count_ - 1) ++selected_;
            // With no cell shown there is no row to bring the selection into.
            if (visible_ > 0 && selected_ - first_visible_ >= visible_) first_visible_ = selected_ - visible_ + 1;
            Invalidate();
            break;
        case ce::VK_RETURN:
            ActivateSelection();
            // The strip is gone; nothing of it may be touched any more.
            return 0;
        default:
            break;
    }
    return Default();
}

ce::LRESULT CSwitcherDlg::OnStylusDown(int x, int y) {
    if (slide_state_ != SlideIdle) return 0;
    press_seen_ = true;
    press_ = ce::POINT{x, y};
    // Capture delivers the release to the strip even when the stylus is lifted outside it, which a
    // swipe on so low a window easily does.
    ce::SetCapture(Handle());
    return Default();
}

// Tells a swipe from a tap by how far the stylus moved. A swipe left reveals later entries and a
// swipe right earlier ones, provided some are hidden on that side; a purely vertical one does
// nothing.
ce::LRESULT CSwitcherDlg::OnStylusUp(int x, int y) {
    if (slide_state_ != SlideIdle) return 0;
    if (!press_seen_) return Default();
    ce::ReleaseCapture();
    int dx = x - press_.x, dy = y - press_.y;
    int k = s();
    // Squared distances avoid a root: the limit is 6 pixels at either scale. A move of (6, 0)
    // gives 36 and is a tap, (5, 4) gives 41 and is a swipe.
    if (dx * dx + dy * dy > 36) {
        if (dx < 0 && first_visible_ + visible_ < count_) {
            slide_direction_ = kSlideForward;
            StartSlide();
        } else if (dx > 0 && first_visible_ > 0) {
            slide_direction_ = kSlideBackward;
            StartSlide();
        }
    } else if (y >= 6 * k && y <= 40 * k) {
        // Cells repeat every 36k, so the 4k gap counts towards the cell on its left. With first_x_
        // 30 at scale 1, x 103 gives 73 / 36, cell 2.
        int cell = (x - first_x_) / (36 * k);
        // Only a cell that shows an entry takes a tap.
        if (cell >= 0 && cell < visible_ && first_visible_ + cell < count_) {
            selected_ = first_visible_ + cell;
            Invalidate();
            // The delay lets the new selection be seen. A second tap within it restarts the same
            // timer, and the entry selected when it fires is the one activated.
            SetTimer(kActivateTimer, kActivateDelayMs);
        }
    }
    return Default();
}

// Draws the complete row, hidden entries included, into one wide bitmap, so that a tick need only
// move the source position. The caller sets slide_direction_ first.
void CSwitcherDlg::StartSlide() {
    // Without a cell on screen there is no row to slide.
    if (visible_ <= 0 || count_ <= 0) return;
    int k = s();
    slide_state_ = SlideRunning;
    slide_bitmap_.Reset();
    {
        classlib::ClientDc dc(Handle());
        // Seven entries at scale 1 make a bitmap 248 by 35. Its top row stands for client y 6k, so
        // icons start at k here rather than at 7k as in PaintStrip.
        slide_bitmap_.Reset(ce::CreateCompatibleBitmap(dc.Get(), (36 * count_ - 4) * k, 35 * k));
    }
    // The bitmap stays selected after this method returns. The one it displaced is remembered so
    // that FinishSlide or ReleaseResources can put it back.
    ce::HGDIOBJ previous = ce::SelectObject(memory_dc_.Get(), slide_bitmap_.Get());
    if (previous != slide_bitmap_.Get()) memory_dc_default_bitmap_ = previous;
    ce::HDC dc = memory_dc_.Get();
    ce::RECT all{0, 0, (36 * count_ - 4) * k, 35 * k};
    classlib::Brush white(ce::CreateSolidBrush(ce::RGB(255, 255, 255)));
    ce::FillRect(dc, &all, white.Get());
    {
        classlib::Pen selection(ce::CreatePen(ce::PS_SOLID, k, selection_colour_));
        classlib::SelectScope pen(dc, selection.Get());
        for (int i = 0; i < count_; ++i) {
            int x = 36 * k * i;
            if (entries_[i].icon != nullptr) ce::DrawIconEx(dc, x, k, entries_[i].icon, 0, 0, 0, nullptr, ce::DI_NORMAL);
            if (i == selected_) {
                ce::MoveToEx(dc, x - k, 0, nullptr);
                ce::LineTo(dc, x - k, 34 * k);
                ce::LineTo(dc, x + 33 * k, 34 * k);
                ce::LineTo(dc, x + 33 * k, 0);
                ce::LineTo(dc, x - k, 0);
            }
        }
    }
    SlidePlan plan = PlanSlide(count_, visible_, first_visible_, k, slide_direction_);
    slide_step_ = plan.step;
    slide_offset_ = plan.offset;
    slide_target_ = plan.target;
    slide_new_first_ = plan.newFirst;
    // At scale 1 from index 0 to 2 the offset reaches 68 on the 23rd tick, and one more tick ends
    // the slide: roughly 480 ms.
    SetTimer(kSlideTimer, kSlidePeriodMs);
}

// Makes the planned index current and returns to normal painting. It leaves the slide timer alone;
// both callers stop it first.
void CSwitcherDlg::FinishSlide() {
    // The bitmap must leave the DC before it can be deleted.
    if (memory_dc_default_bitmap_ != nullptr) ce::SelectObject(memory_dc_.Get(), memory_dc_default_bitmap_);
    slide_bitmap_.Reset();
    slide_state_ = SlideIdle;
    first_visible_ = slide_new_first_;
    Invalidate();
}

ce::LRESULT CSwitcherDlg::OnTimer(ce::UINT_PTR id) {
    if (id == kActivateTimer) {
        // Window timers repeat until stopped, and this one is meant to fire once.
        KillTimer(kActivateTimer);
        ce::HWND own = Handle();
        ActivateSelection();
        if (!ce::IsWindow(own)) return 0;
    } else if (id == kSlideTimer) {
        if (slide_state_ == SlideRunning) {
            // The final offset is painted from the slide bitmap first; the following tick, in
            // SlideSettling, drops the bitmap and redraws the strip at its new index.
            if (SlideTick(&slide_offset_, slide_step_, slide_target_)) slide_state_ = SlideSettling;
            Invalidate();
        } else if (slide_state_ == SlideSettling) {
            KillTimer(kSlideTimer);
            FinishSlide();
        }
    }
    return Default();
}

void CSwitcherDlg::ReleaseResources() {
    entries_.reset();
    // A zero count makes the index checks in ActivateSelection and PaintStrip reject the freed
    // entries.
    count_ = 0;
    // The original bitmap goes back and the DC is released before the slide bitmap, which could
    // not be deleted while selected.
    if (memory_dc_default_bitmap_ != nullptr) ce::SelectObject(memory_dc_.Get(), memory_dc_default_bitmap_);
    memory_dc_.Reset();
    slide_bitmap_.Reset();
    arrows_bitmap_.Reset();
    font_.Reset();
}

}  // namespace pivrane
