/*
 * Turns a text and a rectangle into placed lines, then measures or draws them. The layout strips
 * the '&' prefixes, builds one table of pen positions for the whole stripped text and cuts that
 * text into spans by paragraph and word. A width is then the difference of two table entries, so
 * the layout need not measure each line by itself. Spans index the stripped text, while the marks
 * of a finished line index that line's own text. Measuring and drawing run the same layout, so
 * they break lines alike for the same rectangle.
 */
#include "device/gdi/TextLayout.h"

#include <algorithm>

#include "device/gdi/Raster.h"
#include "device/gdi/Text.h"

namespace device::gdi {

namespace {

constexpr std::u16string_view kEllipsis = u"...";

// Text with the mnemonic prefixes taken out: "&&" is a literal '&', "&x"
// marks x for underlining, and a final lone '&' disappears.
struct MarkedText {
    std::u16string text;
    // One entry for each UTF-16 unit of `text`; the two must grow together, as layout_text reads
    // both with the same index.
    std::vector<bool> marked;
};

MarkedText strip_prefixes(std::u16string_view in, bool prefixes) {
    MarkedText out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        bool mark = false;
        if (prefixes && in[i] == u'&') {
            // Steps onto the unit after the '&', which is then copied as plain text. "a&&&b"
            // becomes "a&b" with only the b marked.
            if (++i == in.size()) break;
            mark = in[i] != u'&';
        }
        out.text.push_back(in[i]);
        out.marked.push_back(mark);
    }
    return out;
}

// Pen positions before each unit of a line and after its last: pos[k] is the width of text[0, k).
std::vector<int> pen_positions(const Font& font, std::u16string_view text) {
    // The leading 0 makes the table one longer than the text, so pos[end] is valid for a span that
    // ends at the text's end.
    std::vector<int> pos{0};
    const std::vector<int> offsets = text_offsets(font, text);
    pos.insert(pos.end(), offsets.begin(), offsets.end());
    return pos;
}

// A half-open range of units, [begin, end), in the stripped text.
struct Span {
    std::size_t begin;
    std::size_t end;
};

// Paragraphs between line breaks (CR LF, LF or CR); a break at the very end starts no new line.
std::vector<Span> split_paragraphs(std::u16string_view text) {
    std::vector<Span> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        out.push_back(Span{start, i});
        // CR LF counts as one break; without the skip the LF would add an empty paragraph.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    // A text without breaks, even an empty one, still gives one span, so the layout has at least
    // one line.
    if (start < text.size() || out.empty()) out.push_back(Span{start, text.size()});
    return out;
}

// Breaks one paragraph into lines no wider than `width` at spaces; a word
// wider than the whole line stays whole. The spaces at a break are dropped.
std::vector<Span> wrap(std::u16string_view text, const std::vector<int>& pos, Span para, int width) {
    std::vector<Span> out;
    std::size_t line_start = para.begin;
    std::size_t line_end = para.begin;  // end of the last word on the line
    std::size_t i = para.begin;
    while (i < para.end) {
        std::size_t word_start = i;
        while (word_start < para.end && text[word_start] == u' ') ++word_start;
        std::size_t word_end = word_start;
        while (word_end < para.end && text[word_end] != u' ') ++word_end;
        if (word_start == word_end) break;  // only spaces remain
        // The first word of a line is taken however wide it is. With units 10 wide and a width of
        // 50, "aa bb cc" keeps "aa bb" (exactly 50), then breaks before "cc" (80) and goes on from
        // unit 6.
        const bool empty_line = line_end == line_start;
        if (!empty_line && pos[word_end] - pos[line_start] > width) {
            out.push_back(Span{line_start, line_end});
            line_start = word_start;
        }
        line_end = word_end;
        i = word_end;
    }
    // A paragraph that is empty or holds only spaces gives one empty span, so a blank line keeps
    // its height.
    out.push_back(Span{line_start, std::max(line_start, line_end)});
    return out;
}

bool is_low_surrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Half of v rounded down for negative values too: 3 gives 1, and -3 gives -2 where plain division
// would give -1.
int floor_half(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

}  // namespace

TextLayout layout_text(const Font& font, std::u16string_view text, const Rect& rect, std::uint32_t format) {
    TextLayout layout;
    if (text.empty()) {
        // Empty input gives no lines and height 0. A text of just "&" passes this test and gives
        // one empty line of full height.
        layout.bounds = Rect{rect.left, rect.top, rect.left, rect.top};
        return layout;
    }
    const bool single = (format & dt::singleline) != 0;
    const MarkedText marked = strip_prefixes(text, (format & dt::noprefix) == 0);
    const std::u16string_view all(marked.text);
    const std::vector<int> pos = pen_positions(font, all);
    const int ellipsis_width = text_extent(font, kEllipsis).cx;

    std::vector<Span> spans;
    // A single line is one span over everything: breaks are not looked for, and wordbreak has no
    // effect.
    for (const Span& para : single ? std::vector<Span>{Span{0, all.size()}} : split_paragraphs(all)) {
        if (!single && (format & dt::wordbreak) != 0) {
            for (const Span& line : wrap(all, pos, para, rect.width())) spans.push_back(line);
        } else {
            spans.push_back(para);
        }
    }

    const int line_height = font.metrics().height;
    layout.height = line_height * static_cast<int>(spans.size());
    int y = rect.top;
    // A line taller than the rectangle starts above it: height 10 and line height 13 give top - 2.
    // When both flags are set, vcenter wins over bottom.
    if (single && (format & dt::vcenter) != 0) y = rect.top + floor_half(rect.height() - line_height);
    if (single && (format & dt::bottom) != 0 && (format & dt::vcenter) == 0) y = rect.bottom - line_height;

    // The horizontal limits start inside out so that the first line replaces both; there is at
    // least one span by now.
    layout.bounds = Rect{INT32_MAX, y, INT32_MIN, y + layout.height};
    for (const Span& span : spans) {
        TextLine line;
        std::size_t end = span.end;
        line.width = pos[end] - pos[span.begin];
        bool ellipsis = false;
        if ((format & dt::end_ellipsis) != 0 && line.width > rect.width()) {
            // Keep the longest start that leaves room for the ellipsis, never splitting a surrogate pair.
            while (end > span.begin &&
                   (pos[end] - pos[span.begin] + ellipsis_width > rect.width() || (end < all.size() && is_low_surrogate(all[end])))) {
                --end;
            }
            ellipsis = true;
        }
        line.text.assign(all.substr(span.begin, end - span.begin));
        // Marks on characters cut off for the ellipsis are dropped, and the rest are rebased to
        // the start of the line.
        for (std::size_t k = span.begin; k < end; ++k) {
            if (marked.marked[k]) line.marks.push_back(k - span.begin);
        }
        if (ellipsis) {
            line.text.append(kEllipsis);
            line.width = pos[end] - pos[span.begin] + ellipsis_width;
        }
        int x = rect.left;
        if ((format & dt::right) != 0) x = rect.right - line.width;
        // Tested after right, so center wins when both are set.
        if ((format & dt::center) != 0) x = rect.left + floor_half(rect.width() - line.width);
        line.at = Point{x, y};
        layout.bounds.left = std::min(layout.bounds.left, x);
        layout.bounds.right = std::max(layout.bounds.right, x + line.width);
        y += line_height;
        layout.lines.push_back(std::move(line));
    }
    return layout;
}

int draw_text_box(Surface& s, const ClipRect& clip, const Font& font, std::u16string_view text, Rect& rect,
                  std::uint32_t format, Color fg, const std::optional<Color>& bg) {
    const TextLayout layout = layout_text(font, text, rect, format);
    if ((format & dt::calc_rect) != 0) {
        // Only the size is taken from the layout, so aligned text does not move the rectangle.
        // Wrapping has already used the width the caller passed in.
        rect.right = rect.left + std::max(0, layout.bounds.width());
        rect.bottom = rect.top + layout.height;
        return layout.height;
    }
    ClipRect inner = clip;
    // The rectangle is logical and the clip is in surface coordinates, so it is converted before
    // the two are intersected.
    if ((format & dt::noclip) == 0) inner.rect = clip.rect.intersect(clip.to_surface(rect));
    const FontMetrics& m = font.metrics();
    for (const TextLine& line : layout.lines) {
        draw_text(s, inner, font, line.at, line.text, fg, bg);
        if (line.marks.empty()) continue;
        // Marks count from the start of this line, so positions are measured again on the line's
        // own text.
        const std::vector<int> pos = pen_positions(font, line.text);
        const int top = line.at.y + m.ascent + m.underline_offset;
        for (std::size_t k : line.marks) {
            std::size_t next = k + 1;
            if (next < line.text.size() && is_low_surrogate(line.text[next])) ++next;
            fill_rect(s, inner, Rect{line.at.x + pos[k], top, line.at.x + pos[next], top + m.underline_thickness}, fg);
        }
    }
    return layout.height;
}

}  // namespace device::gdi
