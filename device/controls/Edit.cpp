/*
 * Every message reaches the edit control through the table in handlers(), and the handlers work on
 * one shared state: text_, the indexes anchor_ and caret_, the limit and the sideways scroll.
 * Typing, deleting and EM_REPLACESEL meet in replace_selection, which applies the limit. It and
 * WM_SETTEXT both end in text_changed, which updates the window's text, brings the caret into
 * view, repaints and then notifies. Both indexes must stay within text_, so a handler that changes
 * text_ also sets them before text_changed measures anything. A notification can end the window,
 * hence the alive() checks between steps.
 */
#include "device/controls/Edit.h"

#include <algorithm>

#include "device/controls/PaintScope.h"
#include "device/controls/Painting.h"
#include "device/controls/TextMeasure.h"

namespace device::controls {

namespace {

// The same value as the initial limit_ in the class; a request for no limit, or for a larger one,
// ends up here.
constexpr std::size_t kNoLimit = 0x7FFFFFFE;

// Only the letters a to z and A to Z change, by the fixed distance of 32 between the cases: u'a'
// (97) becomes u'A' (65), while an accented letter passes unchanged. With both styles set, a
// letter comes out in the opposite case.
char16_t fold_case(char16_t c, DWORD style) {
    if ((style & ES_UPPERCASE) && c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
    if ((style & ES_LOWERCASE) && c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
    return c;
}

}  // namespace

std::unique_ptr<Edit> Edit::create(HWND hwnd, const CREATESTRUCT& cs) {
    if (cs.style & ES_MULTILINE) return refuse<Edit>(u"edit: multi-line editing is not supported");
    auto edit = std::make_unique<Edit>(hwnd);
    // The first text goes straight into the field, so creation sends no EN_CHANGE and leaves the
    // modified flag clear.
    if (cs.lpszName != nullptr) edit->text_ = cs.lpszName;
    if (cs.style & ES_PASSWORD) edit->password_ = u'*';
    return edit;
}

std::span<const OwnedRange> Edit::owned_ranges() {
    static constexpr OwnedRange kRanges[] = {{EM_GETSEL, 0x00DA, 0}};
    return kRanges;
}

std::span<const MessageHandler<Edit>> Edit::handlers() {
    using E = Edit;
    static constexpr MessageHandler<Edit> kHandlers[] = {
        {WM_SETTEXT, &E::on_set_text},
        {WM_CHAR, &E::on_char},
        {WM_KEYDOWN, &E::on_key_down},
        {EM_GETSEL, &E::on_get_sel},
        {EM_SETSEL, &E::on_set_sel},
        {EM_REPLACESEL, &E::on_replace_sel},
        {EM_LIMITTEXT, &E::on_limit_text},
        {EM_GETLIMITTEXT, &E::on_get_limit_text},
        {EM_GETMODIFY, &E::on_get_modify},
        {EM_SETMODIFY, &E::on_set_modify},
        {EM_SETREADONLY, &E::on_set_read_only},
        {EM_SETPASSWORDCHAR, &E::on_set_password_char},
        {EM_GETPASSWORDCHAR, &E::on_get_password_char},
        {WM_PAINT, &E::on_paint},
        {WM_ERASEBKGND, &E::on_erase_background},
        {WM_LBUTTONDOWN, &E::on_lbutton_down},
        {WM_SETFOCUS, &E::on_set_focus},
        {WM_KILLFOCUS, &E::on_kill_focus},
        {WM_GETDLGCODE, &E::on_get_dlg_code},
        {WM_ENABLE, &E::on_enable},
        {WM_SETFONT, &E::on_set_font},
        {WM_GETFONT, &E::on_get_font},
    };
    return kHandlers;
}

// The masked string is as long as text_, so an index into one is valid in the other. Measuring,
// hit testing and painting all rely on this.
std::u16string Edit::shown() const {
    return password_ != 0 ? std::u16string(text_.size(), password_) : text_;
}

// The window's text mirrors the field, so that WM_GETTEXT and GetWindowText
// from any program read it.
void Edit::text_changed(bool announce) {
    // Calling DefWindowProc directly stores the text without coming back through on_set_text,
    // which would put the caret at 0 and clear the modified flag.
    DefWindowProc(hwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text_.c_str()));
    keep_caret_in_view();
    InvalidateRect(hwnd(), nullptr, TRUE);
    if (!announce) return;
    command(EN_UPDATE);
    // The receiver of EN_UPDATE may have destroyed the window, so EN_CHANGE goes out only if it is
    // still there.
    if (alive()) command(EN_CHANGE);
}

bool Edit::replace_selection(std::u16string text) {
    std::size_t low = sel_low();
    std::size_t high = sel_high();
    // What the limit leaves once the selection is gone: limit 10, 8 characters and 3 of them
    // selected give 10 - 5 = 5. WM_SETTEXT can leave a text longer than the limit; the inner min
    // then makes the room 0 instead of letting the unsigned subtraction wrap.
    std::size_t room = limit_ - std::min(limit_, text_.size() - (high - low));
    bool cut = text.size() > room;
    if (cut) text.resize(room);
    // Nothing goes in and nothing comes out, so the modified flag and EN_CHANGE are left alone; a
    // text cut down to nothing is still reported.
    if (text.empty() && low == high) {
        if (cut) command(EN_MAXTEXT);
        return false;
    }
    text_.replace(low, high - low, text);
    // The selection closes behind the inserted text. This has to precede text_changed, which
    // measures at caret_.
    anchor_ = caret_ = low + text.size();
    modified_ = true;
    text_changed(true);
    if (cut && alive()) command(EN_MAXTEXT);
    return true;
}

// Positions past the end are clamped here, so callers may pass caret_ + 1 without a check. With
// extend the anchor stays where it was and the selection stretches to the new caret.
void Edit::place_caret(std::size_t at, bool extend) {
    caret_ = std::min(at, text_.size());
    if (!extend) anchor_ = caret_;
    keep_caret_in_view();
    InvalidateRect(hwnd(), nullptr, TRUE);
}

int Edit::x_of(std::size_t index) const {
    return TextMeasure(hwnd(), font()).width(shown().substr(0, index));
}

// Here x counts from the start of the text, with margin and scroll already taken out. With
// boundaries at 0, 6 and 14, x = 9 is past the middle of the first character (3) but before that
// of the second (10), so the answer is 1. A negative x gives 0, and an x beyond the last middle
// gives the text's length.
std::size_t Edit::index_at(int x) const {
    std::u16string s = shown();
    TextMeasure measure(hwnd(), font());
    // The boundary nearest to x.
    int previous = 0;
    for (std::size_t i = 1; i <= s.size(); ++i) {
        int w = measure.width(s.substr(0, i));
        if (x < (previous + w) / 2) return i - 1;
        previous = w;
    }
    return s.size();
}

void Edit::keep_caret_in_view() {
    RECT client;
    GetClientRect(hwnd(), &client);
    int margin = 2 * ui_scale();
    // At least one pixel, so that a very narrow window still gives a usable width.
    int room = std::max(1, static_cast<int>(client.right) - 2 * margin);
    int x = x_of(caret_);
    // To the right the view moves just far enough: with room 100 and the caret at 130, the scroll
    // becomes 30. To the left it goes a third of the room further, so that some text before the
    // caret shows: caret 60 under scroll 90 gives 60 - 33 = 27.
    if (x - scroll_x_ > room) scroll_x_ = x - room;
    if (x < scroll_x_) scroll_x_ = std::max(0, x - room / 3);
}

LRESULT Edit::on_set_text(WPARAM, LPARAM lParam) {
    auto text = reinterpret_cast<LPCWSTR>(lParam);
    // A null pointer counts as empty text. The limit is not applied on this path.
    text_ = text != nullptr ? text : u"";
    anchor_ = caret_ = 0;
    scroll_x_ = 0;
    modified_ = false;
    text_changed(true);
    return TRUE;
}

LRESULT Edit::on_char(WPARAM wParam, LPARAM) {
    if (style() & ES_READONLY) return 0;
    auto c = static_cast<char16_t>(wParam);
    if (c == VK_BACK) {
        // With no selection, the anchor steps back to select the character before the caret, and
        // replacing that with nothing deletes it. At the start of the text both indexes stay equal
        // and nothing changes.
        if (sel_low() == sel_high() && caret_ > 0) anchor_ = caret_ - 1;
        replace_selection(u"");
        return 0;
    }
    // Other control characters are dropped. The test follows the backspace branch because VK_BACK
    // itself lies below 0x20.
    if (c < 0x20 || c == 0x7F) return 0;
    // The digit filter and the case folding cover typed characters; text from EM_REPLACESEL or
    // WM_SETTEXT passes through neither.
    if ((style() & ES_NUMBER) && (c < u'0' || c > u'9')) return 0;
    replace_selection(std::u16string(1, fold_case(c, style())));
    return 0;
}

LRESULT Edit::on_key_down(WPARAM wParam, LPARAM) {
    switch (wParam) {
        // An arrow key first closes a selection at its own side: with 2 to 4 selected, Left goes
        // to 2 and Right to 4. Without one the caret moves by one character.
        case VK_LEFT: place_caret(sel_low() != sel_high() ? sel_low() : (caret_ > 0 ? caret_ - 1 : 0), false); break;
        case VK_RIGHT: place_caret(sel_low() != sel_high() ? sel_high() : caret_ + 1, false); break;
        case VK_HOME: place_caret(0, false); break;
        case VK_END: place_caret(text_.size(), false); break;
        case VK_DELETE:
            if (style() & ES_READONLY) break;
            // The counterpart of backspace: the caret steps forward to select the next character.
            // At the end the selection stays empty and replace_selection does nothing.
            if (sel_low() == sel_high()) caret_ = std::min(caret_ + 1, text_.size());
            replace_selection(u"");
            break;
        default: break;
    }
    return 0;
}

LRESULT Edit::on_get_sel(WPARAM wParam, LPARAM lParam) {
    if (auto* start = reinterpret_cast<DWORD*>(wParam); start != nullptr) *start = static_cast<DWORD>(sel_low());
    if (auto* end = reinterpret_cast<DWORD*>(lParam); end != nullptr) *end = static_cast<DWORD>(sel_high());
    // The answer has 16 bits for each end, so a selection of 3 to 5 gives 0x00050003. An end above
    // 0xFFFF does not fit and answers -1; the pointers have received the full values by then.
    if (sel_high() > 0xFFFF) return -1;
    return MAKELRESULT(static_cast<WORD>(sel_low()), static_cast<WORD>(sel_high()));
}

LRESULT Edit::on_set_sel(WPARAM wParam, LPARAM lParam) {
    auto start = static_cast<std::intptr_t>(wParam);
    auto end = static_cast<std::intptr_t>(lParam);
    std::size_t length = text_.size();
    // A start of -1 drops the selection and leaves the caret in place.
    if (start == -1) {
        place_caret(caret_, false);
        return 0;
    }
    // The pair 0 and -1 selects everything, as a negative end means the text's end. The start may
    // exceed the end: the caret then sits at the lower side, and sel_low and sel_high sort the
    // two.
    anchor_ = std::min(static_cast<std::size_t>(start), length);
    place_caret(end < 0 ? length : std::min(static_cast<std::size_t>(end), length), true);
    return 0;
}

LRESULT Edit::on_replace_sel(WPARAM, LPARAM lParam) {
    auto text = reinterpret_cast<LPCWSTR>(lParam);
    replace_selection(text != nullptr ? std::u16string(text) : std::u16string());
    return 0;
}

LRESULT Edit::on_limit_text(WPARAM wParam, LPARAM) {
    // Only later replacements are held to the limit; a text already longer is not cut.
    limit_ = wParam == 0 ? kNoLimit : std::min<std::size_t>(wParam, kNoLimit);
    return 0;
}

LRESULT Edit::on_set_modify(WPARAM wParam, LPARAM) {
    modified_ = wParam != 0;
    return 0;
}

LRESULT Edit::on_set_read_only(WPARAM wParam, LPARAM) {
    auto st = static_cast<DWORD>(GetWindowLong(hwnd(), GWL_STYLE));
    // Read-only lives in the window's style bits, not in a field. The repaint is needed because
    // on_paint picks the ground by it.
    SetWindowLong(hwnd(), GWL_STYLE, static_cast<LONG_PTR>(wParam != 0 ? (st | ES_READONLY) : (st & ~ES_READONLY)));
    InvalidateRect(hwnd(), nullptr, TRUE);
    return TRUE;
}

LRESULT Edit::on_set_password_char(WPARAM wParam, LPARAM) {
    // Zero shows the plain text again. The shown string changes width either way, so the scroll is
    // worked out anew.
    password_ = static_cast<char16_t>(wParam);
    keep_caret_in_view();
    InvalidateRect(hwnd(), nullptr, TRUE);
    return 0;
}

LRESULT Edit::on_lbutton_down(WPARAM, LPARAM lParam) {
    SetFocus(hwnd());
    // SetFocus runs focus handlers before it returns, and one of them may have destroyed the
    // window.
    if (!alive()) return 0;
    POINT p = point_of(lParam);
    // From client to text pixels: a click at 20 with a margin of 2 and a scroll of 30 lands at 48.
    place_caret(index_at(p.x - 2 * ui_scale() + scroll_x_), false);
    return 0;
}

LRESULT Edit::on_set_focus(WPARAM, LPARAM) {
    focused_ = true;
    InvalidateRect(hwnd(), nullptr, TRUE);
    command(EN_SETFOCUS);
    return 0;
}

LRESULT Edit::on_kill_focus(WPARAM, LPARAM) {
    focused_ = false;
    InvalidateRect(hwnd(), nullptr, TRUE);
    command(EN_KILLFOCUS);
    return 0;
}

LRESULT Edit::on_enable(WPARAM, LPARAM) {
    InvalidateRect(hwnd(), nullptr, TRUE);
    return 0;
}

LRESULT Edit::on_paint(WPARAM, LPARAM) {
    PaintScope ps(hwnd(), font());
    HDC dc = ps.dc();
    if (dc == nullptr) return 0;
    const RECT& client = ps.client();
    bool enabled = IsWindowEnabled(hwnd()) != FALSE;
    bool read_only = (style() & ES_READONLY) != 0;
    // A disabled or read-only field asks its parent for the colours of a static control, and the
    // fallback colour follows the same choice.
    HBRUSH ground = parent_brush(hwnd(), enabled && !read_only ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC, dc);
    if (ground != nullptr) FillRect(dc, &client, ground);
    else fill_sys(dc, client, enabled && !read_only ? COLOR_WINDOW : COLOR_STATIC);
    // Set after the parent was asked, so that grey wins over a text colour the parent put into the
    // DC.
    if (!enabled) SetTextColor(dc, sys(COLOR_GRAYTEXT));
    std::u16string s = shown();
    int margin = 2 * ui_scale();
    int origin = margin - scroll_x_;
    // Scrolled text starts left of the margin; the clip keeps it out of both side margins.
    IntersectClipRect(dc, margin, 0, client.right - margin, client.bottom);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    int top = (client.bottom - tm.tmHeight) / 2;
    if (!s.empty()) ExtTextOut(dc, origin, top, 0, nullptr, s.c_str(), static_cast<UINT>(s.size()), nullptr);
    // Without the focus neither selection nor caret is drawn, which is why both focus handlers
    // repaint.
    if (!focused_) return 0;
    if (sel_low() != sel_high()) {
        // The selection is drawn again over its own highlight.
        auto x_in_dc = [&](std::size_t i) {
            SIZE size{0, 0};
            if (i > 0) GetTextExtentPoint32(dc, s.c_str(), static_cast<int>(i), &size);
            return origin + static_cast<int>(size.cx);
        };
        // Both edges are measured in this DC from the same origin as the full text, so the
        // highlighted characters fall exactly on those below.
        RECT band{x_in_dc(sel_low()), top, x_in_dc(sel_high()), top + tm.tmHeight};
        fill_sys(dc, band, COLOR_HIGHLIGHT);
        SetTextColor(dc, sys(COLOR_HIGHLIGHTTEXT));
        ExtTextOut(dc, band.left, top, 0, nullptr, s.c_str() + sel_low(), static_cast<UINT>(sel_high() - sel_low()), nullptr);
    } else {
        SIZE size{0, 0};
        if (caret_ > 0) GetTextExtentPoint32(dc, s.c_str(), static_cast<int>(caret_), &size);
        vline(dc, origin + size.cx, top, tm.tmHeight, sys(COLOR_WINDOWTEXT));
    }
    return 0;
}

}  // namespace device::controls
