/*
 * Generates a page of numbered sections and paints the part of it that is asked for. measure()
 * lays the page out in plan_ and reports its size in scroll steps; paint_content() and its helpers
 * then read that plan, so a layout must exist before anything is painted. Positions are kept in
 * page pixels and moved by the scroll offset only when drawn. Apart from the window's title, the
 * content follows from row and column numbers alone, so a section looks the same each time it
 * scrolls into view.
 */
#include "device/controls/HtmlView.h"

#include <algorithm>
#include <string>

#include "device/controls/Painting.h"
#include "device/controls/TextLines.h"

namespace device::controls {

namespace {

const COLORREF kBand = RGB(24, 62, 130);
const COLORREF kBandText = RGB(255, 255, 255);
const COLORREF kLink = RGB(170, 200, 255);
const COLORREF kGrid = RGB(228, 234, 244);
const COLORREF kSectionEdge = RGB(150, 165, 190);
const COLORREF kHeading = RGB(20, 50, 120);

// Shared by the band's links, which index it by column, and the headings, which index it by
// section number; both wrap round at its end.
constexpr const char16_t* kTopics[] = {
    u"Weather", u"Local news", u"Travel", u"Science", u"Sport", u"Music", u"Food", u"Books", u"Gardening",
    u"Markets", u"Cinema", u"History", u"Health", u"Cycling", u"Letters",
};

constexpr const char16_t* kSentences[] = {
    u"Morning fog clears by ten and the afternoon stays dry with a light breeze from the west.",
    u"The harbour bridge reopens to traffic on Monday after three weeks of repairs.",
    u"A new night train links the coast with the mountains twice a week.",
    u"Researchers counted more than four hundred kinds of beetle in a single meadow.",
    u"The home side won the final with a late goal in the last minute of extra time.",
    u"The summer concerts in the park begin at seven; bring a blanket and a torch.",
    u"Ripe tomatoes, a little salt and good bread make the simplest lunch of the season.",
    u"The library's reading room now stays open until nine on weekdays.",
    u"Plant the bulbs before the first frost, a hand's depth down, pointed end up.",
    u"Prices held steady through the week while trading stayed quiet.",
};

// Sentences of a section: a few in turn from the list, starting where the section's number says.
std::u16string paragraph_of(int number) {
    constexpr int kCount = static_cast<int>(std::size(kSentences));
    std::u16string text;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) text += u' ';
        // Section 4 takes entries 12, 13 and 14 modulo 10, that is 2, 3 and 4. As 3 and 10 have no
        // common factor, ten sections in a row all start differently, and section 10 reads like
        // section 0.
        text += kSentences[(number * 3 + i) % kCount];
    }
    return text;
}

std::u16string number_text(int n) {
    std::string digits = std::to_string(n);
    // Decimal digits have the same codes in both character types, so widening each one is enough.
    return std::u16string(digits.begin(), digits.end());
}

HFONT make_font(int height_px, LONG weight) {
    LOGFONT lf;
    // A negative height asks for the height of the characters themselves, without the cell's
    // internal leading. The caller owns the font and must delete it.
    lf.lfHeight = -height_px;
    lf.lfWeight = weight;
    lf.lfQuality = ANTIALIASED_QUALITY;
    std::u16string face = u"Tahoma";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    return CreateFontIndirect(&lf);
}

// Right and bottom edges are exclusive: rectangles that merely touch, one ending at 10 and the
// other starting at 10, do not overlap.
bool overlaps(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// From page to client pixels: with the page scrolled by 120, page x 300 is drawn at 180.
RECT shifted(RECT r, POINT offset) {
    return RECT{r.left - offset.x, r.top - offset.y, r.right - offset.x, r.bottom - offset.y};
}

void draw_text(HDC dc, const std::u16string& text, RECT r, UINT format) {
    // DT_NOPREFIX draws an ampersand as it is; the window text used as title may hold one.
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_NOPREFIX);
}

}  // namespace

std::unique_ptr<HtmlView> HtmlView::create(HWND hwnd, const CREATESTRUCT&) { return std::make_unique<HtmlView>(hwnd); }

std::span<const MessageHandler<HtmlView>> HtmlView::handlers() {
    // The view adds no handlers of its own to the list. It is static because the returned span
    // only points into it.
    static const std::vector<MessageHandler<HtmlView>> kHandlers = handlers_with<HtmlView>({});
    return kHandlers;
}

std::span<const OwnedRange> HtmlView::owned_ranges() {
    static const OwnedRange kRanges[] = {{WM_USER, WM_USER + 0xFF, 0}};
    return kRanges;
}

HtmlView::HtmlView(HWND hwnd) : ScrollView(hwnd, WS_VSCROLL | WS_HSCROLL, true) {
    int s = ui_scale();
    // The view owns both fonts until its destructor, which is why copying is deleted: two copies
    // would delete the same handles.
    title_font_ = make_font(18 * s, FW_BOLD);
    heading_font_ = make_font(12 * s, FW_BOLD);
}

HtmlView::~HtmlView() {
    DeleteObject(title_font_);
    DeleteObject(heading_font_);
}

// The page is planned for the larger side of the screen, so that it stays
// at least three screens wide and tall whichever way the screen is turned.
ScrollView::Extent HtmlView::measure(int) {
    int s = ui_scale();
    Plan p;
    p.step = 16 * s;
    p.band = 56 * s;
    p.gutter = 16 * s;
    p.section_width = 208 * s;
    p.section_height = 176 * s;
    // On a 240 by 320 screen at scale 1 this is 960. The columns are 960 / 224 + 1 = 5 and the
    // rows 904 / 192 + 1 = 5, giving a page of 1136 by 1032. The + 1 makes up for the division
    // rounding down, so the page never falls short of three screens.
    int screens = 3 * std::max(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    p.columns = screens / (p.section_width + p.gutter) + 1;
    p.rows = (screens - p.band) / (p.section_height + p.gutter) + 1;
    p.page.cx = p.gutter + p.columns * (p.section_width + p.gutter);
    p.page.cy = p.band + p.gutter + p.rows * (p.section_height + p.gutter);
    // Stored along with the extent it yields, so that painting and the scroll range describe the
    // same page.
    plan_ = p;
    Extent e;
    e.line_px = e.column_px = p.step;
    // Rounded up, so the last partial step can be reached: 1032 pixels in steps of 16 make 65
    // lines.
    e.lines = (p.page.cy + p.step - 1) / p.step;
    e.columns = (p.page.cx + p.step - 1) / p.step;
    return e;
}

// In page pixels, before scrolling. At scale 1, row 0 and column 1 give left 240, top 72, right
// 448 and bottom 248.
RECT HtmlView::section_rect(int row, int column) const {
    const Plan& p = plan_;
    int left = p.gutter + column * (p.section_width + p.gutter);
    int top = p.band + p.gutter + row * (p.section_height + p.gutter);
    return RECT{left, top, left + p.section_width, top + p.section_height};
}

void HtmlView::paint_content(HDC dc, const RECT&, const RECT& dirty, POINT offset) {
    // The dirty rectangle arrives in client pixels; adding the offset makes it comparable with
    // section_rect.
    RECT page_dirty{dirty.left + offset.x, dirty.top + offset.y, dirty.right + offset.x, dirty.bottom + offset.y};
    // The grid comes first because the band and the sections are painted over it.
    paint_grid(dc, dirty, offset);
    if (page_dirty.top < plan_.band) paint_band(dc, offset);
    for (int row = 0; row < plan_.rows; ++row)
        for (int column = 0; column < plan_.columns; ++column)
            if (overlaps(section_rect(row, column), page_dirty)) paint_section(dc, row, column, offset);
}

// Thin lines every two steps across the page's ground, fixed to the page.
void HtmlView::paint_grid(HDC dc, const RECT& dirty, POINT offset) const {
    int pitch = 2 * plan_.step;
    // Rounding down to a multiple of the pitch ties the lines to the page, not to the dirty area.
    // With pitch 32, left edge 10 and offset 50, the first line is at page x 32 and the next at
    // 64, which is client x 14. Starting at the dirty edge would break the lines between partial
    // repaints.
    int first_x = ((dirty.left + offset.x) / pitch) * pitch;
    for (int x = first_x; x - offset.x < dirty.right; x += pitch)
        vline(dc, x - offset.x, dirty.top, dirty.bottom - dirty.top, kGrid);
    int first_y = ((dirty.top + offset.y) / pitch) * pitch;
    for (int y = first_y; y - offset.y < dirty.bottom; y += pitch)
        hline(dc, dirty.left, y - offset.y, dirty.right - dirty.left, kGrid);
}

// The title band across the whole page: the page's title at its left end and
// a row of links along the rest.
void HtmlView::paint_band(HDC dc, POINT offset) const {
    const Plan& p = plan_;
    int s = ui_scale();
    fill(dc, shifted(RECT{0, 0, p.page.cx, p.band}, offset), kBand);
    // Only this first call yields the DC's earlier font. It is put back at the end so that
    // title_font_ does not stay selected beyond this call.
    HGDIOBJ old = SelectObject(dc, title_font_);
    SetTextColor(dc, kBandText);
    std::u16string title = window_text(hwnd());
    draw_text(dc, title, shifted(RECT{p.gutter, 0, p.gutter + p.section_width * 2, p.band * 2 / 3}, offset),
              DT_SINGLELINE | DT_VCENTER);
    SelectObject(dc, font());
    SetTextColor(dc, kLink);
    for (int column = 0; column < p.columns; ++column) {
        // Only left and right are used, which lines each link up with the column of sections below
        // it.
        RECT r = section_rect(0, column);
        std::u16string link = kTopics[column % std::size(kTopics)];
        draw_text(dc, link, shifted(RECT{r.left, p.band * 2 / 3 - 2 * s, r.right, p.band - 2 * s}, offset),
                  DT_SINGLELINE | DT_VCENTER);
    }
    SelectObject(dc, old);
}

// A section: a box with a numbered heading, a paragraph, and a coloured
// strip standing for a picture.
void HtmlView::paint_section(HDC dc, int row, int column, POINT offset) const {
    int s = ui_scale();
    // Counted row by row: with 5 columns, row 1 and column 2 make number 7, headed "2.3  Books".
    int number = row * plan_.columns + column;
    RECT box = shifted(section_rect(row, column), offset);
    fill_sys(dc, box, COLOR_WINDOW);
    frame(dc, box, kSectionEdge);
    RECT inner{box.left + 8 * s, box.top + 6 * s, box.right - 8 * s, box.bottom - 6 * s};
    HGDIOBJ old = SelectObject(dc, heading_font_);
    SetTextColor(dc, kHeading);
    std::u16string heading = number_text(row + 1) + u"." + number_text(column + 1) + u"  " +
                             kTopics[number % std::size(kTopics)];
    draw_text(dc, heading, RECT{inner.left, inner.top, inner.right, inner.top + 18 * s}, DT_SINGLELINE | DT_VCENTER);
    // Each channel has its own multiplier, so neighbouring sections get different strips: number 7
    // gives 209, 161, 153. The remainders keep the channels at or below 229, 229 and 249, within a
    // byte.
    COLORREF picture = RGB(static_cast<BYTE>(90 + (number * 37) % 140), static_cast<BYTE>(120 + (number * 53) % 110),
                           static_cast<BYTE>(150 + (number * 29) % 100));
    fill(dc, RECT{inner.left, inner.top + 22 * s, inner.right, inner.top + 30 * s}, picture);
    SelectObject(dc, font());
    SetTextColor(dc, sys(COLOR_WINDOWTEXT));
    // The text wraps at the box's width, and DrawText clips what runs past the bottom.
    draw_text(dc, paragraph_of(number), RECT{inner.left, inner.top + 36 * s, inner.right, inner.bottom}, DT_WORDBREAK);
    SelectObject(dc, old);
}

}  // namespace device::controls
