/*
 * Keeps a view's first line and column and brings every change of them through two functions. New
 * text, font or size goes to content_changed, which has the derived class measure, pulls the
 * position back into range and updates the bars. Scroll messages and arrow keys end in scroll_to,
 * which moves and repaints at once. Painting turns the position into a pixel offset for the
 * derived class.
 */
#include "device/controls/ScrollView.h"

#include <algorithm>

#include "device/controls/PaintScope.h"
#include "device/controls/Painting.h"
#include "device/controls/ScrollBars.h"

namespace device::controls {

namespace {

struct KeyStep {
    UINT vk;
    int bar;
    WORD request;
};

constexpr KeyStep kKeySteps[] = {
    {VK_UP, SB_VERT, SB_LINEUP},
    {VK_DOWN, SB_VERT, SB_LINEDOWN},
    {VK_LEFT, SB_HORZ, SB_LINELEFT},
    {VK_RIGHT, SB_HORZ, SB_LINERIGHT},
};

bool same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

int ScrollView::visible(int bar) const {
    RECT client;
    GetClientRect(hwnd(), &client);
    int length = bar == SB_VERT ? client.bottom : client.right;
    // Counts whole units only: 100 px with 16 px lines gives 6. The lower bound of 1 lets a page
    // request move even a view shorter than one line.
    return std::max(1, length / std::max(1, unit_px(bar)));
}

int ScrollView::last_first(int bar) const { return std::max(0, units(bar) - visible(bar)); }

int ScrollView::target(int bar, WPARAM request) const {
    int pos = first_[bar];
    switch (LOWORD(request)) {
        case SB_LINEUP: --pos; break;
        case SB_LINEDOWN: ++pos; break;
        case SB_PAGEUP: pos -= visible(bar); break;
        case SB_PAGEDOWN: pos += visible(bar); break;
        case SB_THUMBTRACK:
        // The high word is read as signed, so 0xFFFF means -1 and the clamp below makes it 0.
        case SB_THUMBPOSITION: pos = static_cast<short>(HIWORD(request)); break;
        case SB_TOP: pos = 0; break;
        case SB_BOTTOM: pos = last_first(bar); break;
        default: break;
    }
    return std::clamp(pos, 0, last_first(bar));
}

void ScrollView::content_changed() {
    RECT client;
    GetClientRect(hwnd(), &client);
    extent_ = measure(client.right);
    // A unit size of 0 from measure would break the divisions by it here and in the derived views.
    extent_.line_px = std::max(1, extent_.line_px);
    extent_.column_px = std::max(1, extent_.column_px);
    for (int bar : {SB_HORZ, SB_VERT}) first_[bar] = std::clamp(first_[bar], 0, last_first(bar));
    update_bars();
    InvalidateRect(hwnd(), nullptr, FALSE);
}

// Showing or hiding a bar changes the client area, and the WM_SIZE that
// follows lays the view out again and sets the bars itself; this pass then
// stops, as its figures are stale.
void ScrollView::update_bars() {
    RECT before;
    GetClientRect(hwnd(), &before);
    for (int bar : {SB_VERT, SB_HORZ}) {
        if (!manages(bar)) continue;
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | (keep_bars_ ? SIF_DISABLENOSCROLL : 0);
        info.nMin = 0;
        // The range is inclusive: 20 lines give nMax 19, and with page 6 the bar's furthest
        // position is 19 - 6 + 1 = 14, the same as last_first.
        info.nMax = std::max(0, units(bar) - 1);
        info.nPage = static_cast<UINT>(visible(bar));
        info.nPos = first_[bar];
        // Asks for no redraw, as on_paint draws the bars after the content.
        SetScrollInfo(hwnd(), bar, &info, FALSE);
        RECT after;
        GetClientRect(hwnd(), &after);
        if (!same(before, after)) return;
    }
}

bool ScrollView::scroll_to(int bar, int pos) {
    pos = std::clamp(pos, 0, last_first(bar));
    if (pos == first_[bar]) return false;
    first_[bar] = pos;
    // A view can scroll in a direction for which it manages no bar; then only the position and the
    // picture change.
    if (manages(bar)) {
        SCROLLINFO info;
        info.fMask = SIF_POS | (keep_bars_ ? SIF_DISABLENOSCROLL : 0);
        info.nPos = pos;
        SetScrollInfo(hwnd(), bar, &info, FALSE);
    }
    InvalidateRect(hwnd(), nullptr, FALSE);
    // Paints before returning, so each step is on screen before the next one or before the line
    // step's wait.
    UpdateWindow(hwnd());
    return true;
}

LRESULT ScrollView::on_scroll_request(int bar, WPARAM request) {
    // The order matters: the move is painted first, and a line step that hits the end of the range
    // costs no time.
    if (scroll_to(bar, target(bar, request)) && is_line_step(request)) spend_line_step();
    return 0;
}

LRESULT ScrollView::on_paint(WPARAM, LPARAM) {
    {
        PaintScope ps(hwnd(), font());
        if (ps.dc() == nullptr) return 0;
        fill_sys(ps.dc(), ps.dirty(), COLOR_WINDOW);
        POINT offset{first_[SB_HORZ] * extent_.column_px, first_[SB_VERT] * extent_.line_px};
        paint_content(ps.dc(), ps.client(), ps.dirty(), offset);
    }
    // Runs once the PaintScope is gone, with a window DC of its own, since the bars lie outside
    // the client area.
    draw_scroll_bars(hwnd());
    return 0;
}

LRESULT ScrollView::on_size(WPARAM, LPARAM) {
    content_changed();
    return 0;
}

LRESULT ScrollView::on_lbutton_down(WPARAM, LPARAM) {
    SetFocus(hwnd());
    return 0;
}

LRESULT ScrollView::on_key_down(WPARAM wParam, LPARAM) {
    // Sends the scroll message to the window itself, so a key behaves and costs the same as a
    // press on the bar's arrow.
    for (const KeyStep& k : kKeySteps)
        if (k.vk == wParam)
            SendMessage(hwnd(), k.bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(k.request, 0), 0);
    return 0;
}

LRESULT ScrollView::on_set_text(WPARAM wParam, LPARAM lParam) {
    // Stores the text before anything else, because a derived measure may read it back from the
    // window.
    LRESULT stored = DefWindowProc(hwnd(), WM_SETTEXT, wParam, lParam);
    first_[SB_HORZ] = first_[SB_VERT] = 0;
    // Lets the derived class drop state tied to the old text, such as a caret index, before the
    // new layout is made.
    text_changed();
    content_changed();
    return stored;
}

}  // namespace device::controls
