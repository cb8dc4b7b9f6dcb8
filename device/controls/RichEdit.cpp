/*
 * Lays the window text out in lines, paints them with a caret, and edits the text at that caret. A
 * tap sets caret_ through touched; a typed character goes through on_char to edit, which stores
 * the new text and calls the base's content_changed. That calls back measure, which rebuilds
 * lines_. Painting, hit testing and caret placement all read lines_ and extent(), so they hold
 * only for the text last measured.
 */
#include "device/controls/RichEdit.h"

#include <algorithm>

#include "device/controls/Painting.h"
#include "device/controls/ScrollBars.h"
#include "device/controls/TextMeasure.h"

namespace device::controls {

std::unique_ptr<RichEdit> RichEdit::create(HWND hwnd, const CREATESTRUCT& cs) {
    auto style = static_cast<DWORD>(cs.style);
    // Either style bit turns wrapping off, so a view with ES_AUTOHSCROLL alone runs its lines on
    // without having a horizontal bar.
    bool wrap = !(style & (WS_HSCROLL | ES_AUTOHSCROLL));
    return std::make_unique<RichEdit>(hwnd, style & (WS_VSCROLL | WS_HSCROLL), wrap);
}

std::span<const MessageHandler<RichEdit>> RichEdit::handlers() {
    using R = RichEdit;
    static const std::vector<MessageHandler<R>> kHandlers = handlers_with<R>({
        {EM_SCROLL, &R::on_scroll},
        {EM_LINESCROLL, &R::on_line_scroll},
        {EM_GETLINECOUNT, &R::on_get_line_count},
        {EM_GETFIRSTVISIBLELINE, &R::on_get_first_visible_line},
        {WM_CHAR, &R::on_char},
        {WM_SETFOCUS, &R::on_set_focus},
        {WM_KILLFOCUS, &R::on_kill_focus},
    });
    return kHandlers;
}

// The edit messages and the rich edit's own block after WM_USER.
std::span<const OwnedRange> RichEdit::owned_ranges() {
    static const OwnedRange kRanges[] = {{0x00B0, 0x00DF, 0}, {WM_USER, WM_USER + 0xFF, 0}};
    return kRanges;
}

int RichEdit::margin_px() const { return 2 * ui_scale(); }

ScrollView::Extent RichEdit::measure(int client_width_px) {
    TextMeasure m(hwnd(), font());
    Extent e;
    e.line_px = m.line_height();
    e.column_px = e.line_px;
    // Without a DC the extent stays at one line and one column, and lines_ keeps its previous
    // layout.
    if (m.dc() == nullptr) return e;
    lines_.layout(m.dc(), window_text(hwnd()), wrap_ ? client_width_px - 2 * margin_px() : 0);
    e.lines = std::max(1, lines_.count());
    // Rounds up so that the last partial column can be reached: text 205 px wide with 2 px margins
    // and 16 px columns gives (205 + 4 + 15) / 16 = 14.
    e.columns = std::max(1, (lines_.widest_px() + 2 * margin_px() + e.column_px - 1) / e.column_px);
    return e;
}

void RichEdit::paint_content(HDC dc, const RECT& client, const RECT& dirty, POINT offset) {
    const Extent& e = extent();
    int first_line = std::max(0, (offset.y + static_cast<int>(dirty.top)) / e.line_px);
    for (int i = first_line; i < lines_.count(); ++i) {
        int y = i * e.line_px - offset.y;
        if (y >= dirty.bottom || y >= client.bottom) break;
        const std::u16string& text = lines_.line(i);
        if (!text.empty())
            ExtTextOut(dc, margin_px() - offset.x, y, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    }
    // The caret is part of the painted content, so whatever moves, shows or hides it has to
    // invalidate the view.
    if (!focused_) return;
    const POINT caret = caret_point();
    vline(dc, margin_px() + caret.x - offset.x, caret.y - offset.y, e.line_px, sys(COLOR_WINDOWTEXT));
}

POINT RichEdit::caret_point() const {
    const int line = lines_.line_of(caret_);
    const std::u16string& shown = lines_.line(line);
    // A caret past a wrapped line's last blank stands at the line's end.
    const std::size_t column = std::min(caret_ - lines_.start(line), shown.size());
    TextMeasure m(hwnd(), font());
    return POINT{m.width(shown.substr(0, column)), line * extent().line_px};
}

// The insertion point goes to the character boundary nearest the touch.
void RichEdit::touched(POINT client) {
    const Extent& e = extent();
    const int line = std::clamp((client.y + first(SB_VERT) * e.line_px) / e.line_px, 0, lines_.count() - 1);
    const std::u16string& shown = lines_.line(line);
    // Undoes the shift paint_content applies, giving x from the text's left edge as caret_point
    // does.
    const int x = client.x + first(SB_HORZ) * e.column_px - margin_px();
    TextMeasure m(hwnd(), font());
    std::size_t column = 0;
    for (int previous = 0; column < shown.size(); ++column) {
        const int next = m.width(shown.substr(0, column + 1));
        // The midpoint decides the side: for a character from 20 to 30 px, x = 24 puts the caret
        // before it and x = 25 after it. A touch past the text leaves column at the line's length.
        if (x < (previous + next) / 2) break;
        previous = next;
    }
    caret_ = lines_.start(line) + column;
    InvalidateRect(hwnd(), nullptr, FALSE);
}

// Needs from <= to and from within the text, as replace throws when from lies past the end;
// on_char clamps the caret first for this.
void RichEdit::edit(std::size_t from, std::size_t to, const std::u16string& what) {
    std::u16string text = window_text(hwnd());
    text.replace(from, to - from, what);
    caret_ = from + what.size();
    // Stored as the window text without WM_SETTEXT, which would start the view afresh.
    DefWindowProc(hwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    content_changed();
    // Must follow content_changed, since the caret's line is known only in the new layout.
    const int line = lines_.line_of(caret_);
    if (line < first(SB_VERT)) scroll_to(SB_VERT, line);
    else if (line >= first(SB_VERT) + visible(SB_VERT)) scroll_to(SB_VERT, line - visible(SB_VERT) + 1);
    command(EN_UPDATE);
    // The parent may destroy the control while it handles EN_UPDATE, hence the check before the
    // second notification.
    if (alive()) command(EN_CHANGE);
}

// Return starts a new paragraph; Backspace takes the character before the
// caret (a paragraph's CR LF as one); other control characters type nothing.
LRESULT RichEdit::on_char(WPARAM wParam, LPARAM) {
    if (style() & ES_READONLY) return 0;
    const auto c = static_cast<char16_t>(wParam);
    const std::u16string text = window_text(hwnd());
    caret_ = std::min(caret_, text.size());
    if (c == u'\b') {
        if (caret_ == 0) return 0;
        // With the caret at 4 in "ab\r\n", both units go and the text ends at 2. The test for
        // caret_ >= 2 comes first to keep the index in range.
        const bool pair = caret_ >= 2 && text[caret_ - 2] == u'\r' && text[caret_ - 1] == u'\n';
        edit(caret_ - (pair ? 2 : 1), caret_, u"");
    } else if (c == u'\r') {
        edit(caret_, caret_, u"\r\n");
    } else if (c == u'\t' || (c >= 0x20 && c != 0x7F)) {
        edit(caret_, caret_, std::u16string(1, c));
    }
    return 0;
}

LRESULT RichEdit::on_set_focus(WPARAM, LPARAM) {
    focused_ = true;
    InvalidateRect(hwnd(), nullptr, FALSE);
    return 0;
}

LRESULT RichEdit::on_kill_focus(WPARAM, LPARAM) {
    focused_ = false;
    InvalidateRect(hwnd(), nullptr, FALSE);
    return 0;
}

LRESULT RichEdit::on_scroll(WPARAM wParam, LPARAM) {
    WORD request = LOWORD(wParam);
    // Relies on the line and page requests being the values 0 to 3; thumb, top and bottom requests
    // are refused.
    if (request > SB_PAGEDOWN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int before = first(SB_VERT);
    // Takes the ordinary scroll path, so clamping, repainting and the line step's cost apply here
    // too.
    SendMessage(hwnd(), WM_VSCROLL, MAKEWPARAM(request, 0), 0);
    int moved = first(SB_VERT) - before;
    // The low word holds the signed distance really moved: three lines up gives 0xFFFD, and a view
    // already at its end gives 0.
    return MAKELRESULT(static_cast<WORD>(static_cast<short>(moved)), TRUE);
}

// Moves by any number of lines and columns in one go; the view repaints once.
LRESULT RichEdit::on_line_scroll(WPARAM wParam, LPARAM lParam) {
    // The signed cast lets a negative count scroll left; scroll_to stops a count that is too large
    // at the end of the range.
    scroll_to(SB_HORZ, first(SB_HORZ) + static_cast<int>(static_cast<std::intptr_t>(wParam)));
    scroll_to(SB_VERT, first(SB_VERT) + static_cast<int>(lParam));
    return TRUE;
}

}  // namespace device::controls
