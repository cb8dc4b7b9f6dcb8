#include "device/frontend/ContactSheet.h"

#include <algorithm>
#include <cmath>

#include "device/gdi/FontCache.h"
#include "device/gdi/FontFile.h"
#include "device/gdi/Text.h"

namespace pocketsim {

namespace gdi = device::gdi;

namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kCaptionEm = 12;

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
    spec.height = -kCaptionEm;
    spec.antialiased = true;
    static const std::shared_ptr<const gdi::FontFile> dejavu = gdi::FontFile::load(kDejaVuSans);
    if (dejavu != nullptr) {
        if (auto font = gdi::Font::open(dejavu, spec, spec.face)) return font;
    }
    spec.face = u"Tahoma";
    return gdi::FontCache::shared().get(spec);
}

std::vector<std::u16string> wrap_caption(const gdi::Font& font, const std::u16string& text, int width,
                                         int max_lines) {
    if (max_lines < 1) return {};
    const auto fits = [&](const std::u16string& line) { return gdi::text_extent(font, line).cx <= width; };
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
            std::size_t n = word.size() - 1;
            while (n > 1 && !fits(word.substr(0, n))) --n;
            lines.push_back(word.substr(0, n));
            word.erase(0, n);
        }
        line = word;
    }
    if (!line.empty()) lines.push_back(line);
    if (full(lines)) {
        lines.resize(static_cast<std::size_t>(max_lines));
        std::u16string& last = lines.back();
        while (!last.empty() && !fits(last + u"...")) last.pop_back();
        last += u"...";
    }
    return lines;
}

gdi::Surface scaled_down(const gdi::Surface& picture, double scale) {
    scale = std::clamp(scale, 0.0, 1.0);
    const int width = std::max(1, static_cast<int>(std::lround(picture.width() * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(picture.height() * scale)));
    gdi::Surface out(width, height);
    for (int y = 0; y < height; ++y) {
        const int y0 = y * picture.height() / height;
        const int y1 = std::max(y0 + 1, (y + 1) * picture.height() / height);
        for (int x = 0; x < width; ++x) {
            const int x0 = x * picture.width() / width;
            const int x1 = std::max(x0 + 1, (x + 1) * picture.width() / width);
            unsigned r = 0, g = 0, b = 0, n = 0;
            for (int sy = y0; sy < y1; ++sy) {
                const gdi::Color* row = picture.row(sy);
                for (int sx = x0; sx < x1; ++sx, ++n) {
                    r += gdi::red(row[sx]);
                    g += gdi::green(row[sx]);
                    b += gdi::blue(row[sx]);
                }
            }
            const auto mean = [n](unsigned sum) { return static_cast<std::uint8_t>((sum + n / 2) / n); };
            out.row(y)[x] = gdi::rgb(mean(r), mean(g), mean(b));
        }
    }
    return out;
}

gdi::Surface contact_sheet(const std::vector<SheetCell>& cells, const gdi::Font& font) {
    using L = SheetLayout;
    if (cells.empty()) return gdi::Surface();
    const int columns = std::min<int>(L::kColumns, static_cast<int>(cells.size()));
    const int rows = (static_cast<int>(cells.size()) + columns - 1) / columns;
    const int line_height = font.metrics().height;
    const int row_height = L::kCellHeight + L::kCaptionGap + L::kCaptionLines * line_height + L::kGap;
    gdi::Surface sheet(columns * (L::kCellWidth + L::kGap) + L::kGap, rows * row_height + L::kGap, L::kBackground);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const int left = L::kGap + static_cast<int>(i % columns) * (L::kCellWidth + L::kGap);
        const int top = L::kGap + static_cast<int>(i / columns) * row_height;
        const gdi::Surface& picture = cells[i].picture;
        if (!picture.empty()) {
            const double scale = std::min({1.0, static_cast<double>(L::kCellWidth) / picture.width(),
                                           static_cast<double>(L::kCellHeight) / picture.height()});
            const gdi::Surface thumb = scale < 1.0 ? scaled_down(picture, scale) : picture;
            const gdi::Point at{left + (L::kCellWidth - thumb.width()) / 2, top};
            copy_into(sheet, thumb, at);
            frame_rect(sheet, gdi::Rect{at.x - 1, at.y - 1, at.x + thumb.width() + 1, at.y + thumb.height() + 1},
                       L::kBorder);
        }
        int y = top + L::kCellHeight + L::kCaptionGap;
        for (const std::u16string& line : wrap_caption(font, cells[i].caption, L::kCellWidth, L::kCaptionLines)) {
            const int x = left + (L::kCellWidth - gdi::text_extent(font, line).cx) / 2;
            gdi::draw_text(sheet, gdi::ClipRect::whole(sheet), font, gdi::Point{x, y}, line, L::kInk);
            y += line_height;
        }
    }
    return sheet;
}

}  // namespace pocketsim
