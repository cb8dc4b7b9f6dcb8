/*
 * Lays screenshots out in rows with a wrapped, centred caption under each and writes them as one
 * PNG picture. The plan comes first and fixes the cells, row heights and full size, because the
 * PNG stream is opened with its final size. The pictures are then read and painted row by row,
 * each row in a band that is added to the stream before the next begins, so the whole sheet is
 * never held in memory. Planning and painting share one font, which keeps the measured captions
 * true to the drawn ones.
 */
#include "device/frontend/ContactSheet.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "device/gdi/FontCache.h"
#include "device/gdi/FontFile.h"
#include "device/gdi/Png.h"
#include "device/gdi/Text.h"

namespace pocketsim {

namespace gdi = device::gdi;

namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kCaptionEm = 12;

// Right and bottom lie outside the rectangle, hence the -1. The loops cover only the part on the
// surface, but the edges keep r's own coordinates, so a frame that hangs over is not redrawn along
// the surface's border.
void frame_rect(gdi::Surface& s, const gdi::Rect& r, gdi::Color c) {
    const gdi::Rect area = r.intersect(s.bounds());
    if (area.empty()) return;
    for (int x = area.left; x < area.right; ++x) {
        s.set_pixel(x, r.top, c);
        s.set_pixel(x, r.bottom - 1, c);
    }
    for (int y = area.top; y < area.bottom; ++y) {
        s.set_pixel(r.left, y, c);
        s.set_pixel(r.right - 1, y, c);
    }
}

void copy_into(gdi::Surface& to, const gdi::Surface& from, gdi::Point at) {
    for (int y = 0; y < from.height(); ++y)
        for (int x = 0; x < from.width(); ++x) to.set_pixel(at.x + x, at.y + y, from.row(y)[x]);
}

}  // namespace

std::shared_ptr<const gdi::Font> caption_font() {
    gdi::FontSpec spec;
    spec.face = u"DejaVu Sans";
    // A negative height asks for the em size, a positive one would ask for the whole line cell.
    spec.height = -kCaptionEm;
    spec.antialiased = true;
    // Loaded once and kept for all calls, even if the load failed; Tahoma from the shared cache
    // then steps in.
    static const std::shared_ptr<const gdi::FontFile> dejavu = gdi::FontFile::load(kDejaVuSans);
    if (dejavu != nullptr) {
        if (auto font = gdi::Font::open(dejavu, spec, spec.face)) return font;
    }
    spec.face = u"Tahoma";
    return gdi::FontCache::shared().get(spec);
}

// Fills lines word by word, measuring with the font. If twelve letters fit, "the quick brown fox"
// could become "the quick" and "brown fox".
std::vector<std::u16string> wrap_caption(const gdi::Font& font, const std::u16string& text, int width,
                                         int max_lines) {
    if (max_lines < 1) return {};
    const auto fits = [&](const std::u16string& line) { return gdi::text_extent(font, line).cx <= width; };
    // One line beyond the limit is let in on purpose: it is the sign that text was left over and
    // dots are needed.
    const auto full = [&](const std::vector<std::u16string>& lines) {
        return static_cast<int>(lines.size()) > max_lines;
    };
    std::vector<std::u16string> lines;
    std::u16string line;
    for (std::size_t i = 0; i < text.size() && !full(lines);) {
        const std::size_t end = std::min(text.find(u' ', i), text.size());
        std::u16string word = text.substr(i, end - i);
        i = end + 1;
        if (word.empty()) continue;
        if (fits(line.empty() ? word : line + u" " + word)) {
            line = line.empty() ? word : line + u" " + word;
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        // A word wider than a line is cut where the line ends.
        while (!fits(word) && word.size() > 1 && !full(lines)) {
            // Looks for the longest beginning that fits, but takes at least one character, so the
            // loop moves on even when a single character is too wide.
            std::size_t n = word.size() - 1;
            while (n > 1 && !fits(word.substr(0, n))) --n;
            lines.push_back(word.substr(0, n));
            word.erase(0, n);
        }
        line = word;
    }
    if (!line.empty()) lines.push_back(line);
    if (full(lines)) {
        // The surplus line goes, and the last kept one loses characters until the dots fit behind
        // it.
        lines.resize(static_cast<std::size_t>(max_lines));
        std::u16string& last = lines.back();
        while (!last.empty() && !fits(last + u"...")) last.pop_back();
        last += u"...";
    }
    return lines;
}

SheetPlan plan_contact_sheet(const std::vector<SheetEntry>& entries, const gdi::Font& font) {
    using L = SheetLayout;
    SheetPlan plan;
    if (entries.empty()) return plan;
    int narrowest = entries.front().width, widest = 0;
    for (const SheetEntry& e : entries) {
        narrowest = std::min(narrowest, e.width);
        widest = std::max(widest, e.width);
    }
    // A row has room for kColumns of the narrowest pictures, or for the widest alone if that needs
    // more. With 3 columns, a gap of 10 and widths from 100 to 400, that is max(330, 410) = 410.
    const int room = std::max(L::kColumns * (narrowest + L::kGap), widest + L::kGap);
    const int line_height = font.metrics().height;
    int x = 0, row = 0, row_height = 0;
    for (const SheetEntry& e : entries) {
        // The test for x > 0 keeps a row from being closed while it is still empty.
        if (x > 0 && x + e.width + L::kGap > room) {
            plan.row_heights.push_back(row_height);
            ++row;
            x = 0;
            row_height = 0;
        }
        // The huge line limit means captions are wrapped but in practice never cut.
        SheetPlan::Cell cell{row, L::kGap + x, wrap_caption(font, e.caption, std::max(e.width, 1), 1 << 20)};
        const int lines = static_cast<int>(cell.caption.size());
        // Two frame lines, the picture, the caption and the gaps: a picture 100 high with a
        // caption gap of 4, two lines of 14 and a gap of 10 needs 144. The tallest cell sets the
        // row.
        row_height = std::max(row_height, 1 + e.height + 1 + L::kCaptionGap + lines * line_height + L::kGap);
        x += e.width + L::kGap;
        plan.width = std::max(plan.width, L::kGap + x);
        plan.cells.push_back(std::move(cell));
    }
    // The loop stores a row only when the next one starts, so the last is added here.
    plan.row_heights.push_back(row_height);
    plan.height = L::kGap;
    for (int h : plan.row_heights) plan.height += h;
    return plan;
}

// Answers with an empty string on success or when there are no entries, otherwise with the
// problems found, joined by semicolons.
std::string write_contact_sheet(const std::vector<SheetEntry>& entries, const gdi::Font& font,
                                const std::string& host_path) {
    using L = SheetLayout;
    const SheetPlan plan = plan_contact_sheet(entries, font);
    if (plan.cells.empty()) return "";
    gdi::PngStream sheet(host_path, plan.width, plan.height);
    const gdi::Surface margin(plan.width, L::kGap, L::kBackground);
    // This top margin is the extra gap counted in plan.height; without it the rows would not fill
    // the announced height.
    bool ok = sheet.add(margin, L::kGap);
    std::string problems;
    std::size_t next = 0;
    for (int row = 0; ok && row < static_cast<int>(plan.row_heights.size()); ++row) {
        gdi::Surface band(plan.width, plan.row_heights[static_cast<std::size_t>(row)], L::kBackground);
        // The cells stand in the order of the entries, so one index serves both and carries on
        // from row to row.
        for (; next < entries.size() && plan.cells[next].row == row; ++next) {
            const SheetEntry& entry = entries[next];
            const SheetPlan::Cell& cell = plan.cells[next];
            std::optional<gdi::Surface> picture = gdi::ReadPng(entry.path);
            if (!picture) {
                // An unreadable picture leaves its cell blank and is reported, while the rest of
                // the sheet is still made.
                problems += "the screenshot " + entry.path + " could not be read; ";
                continue;
            }
            // The picture lies inside a one-pixel frame at the band's top.
            copy_into(band, *picture, gdi::Point{cell.left, 1});
            frame_rect(band, gdi::Rect{cell.left - 1, 0, cell.left + picture->width() + 1, picture->height() + 2},
                       L::kBorder);
            int y = picture->height() + 2 + L::kCaptionGap;
            for (const std::u16string& line : cell.caption) {
                const int x = cell.left + (entry.width - gdi::text_extent(font, line).cx) / 2;
                gdi::draw_text(band, gdi::ClipRect::whole(band), font, gdi::Point{x, y}, line, L::kInk);
                y += font.metrics().height;
            }
        }
        ok = sheet.add(band, band.height());
    }
    // finish runs only if every band went in.
    if (!ok || !sheet.finish()) problems += "the contact sheet could not be written to " + host_path + "; ";
    // Drops the separator after the last problem.
    if (!problems.empty()) problems.resize(problems.size() - 2);
    return problems;
}

}  // namespace pocketsim
