/*
 * Turns a font spec into pixel metrics and draws glyphs as coverage maps on demand, from a
 * FreeType face or from the built-in bitmap font. Font::open and Font::builtin settle the size,
 * metrics and bolding once, before the font is shared. After that, glyph looks in the font's own
 * cache and calls rasterise on a miss. Each load overwrites the face's single glyph slot, so
 * rasterise relies on the mutex that glyph holds.
 */
#include "device/gdi/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdint>
#include <vector>

#include "device/gdi/BuiltinFont.h"
#include "device/gdi/FontFile.h"

namespace device::gdi {

namespace {

// Rounds num / den for a positive den.
int round_div(std::int64_t num, std::int64_t den) {
    // Halves round away from zero: 7 / 2 gives 4 and -7 / 2 gives -4, where plain integer division
    // would truncate to 3 and -3.
    return static_cast<int>(num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den));
}

// The result is never 0, so its sign alone tells open and builtin whether it is an em or a cell
// height.
int requested_height(const FontSpec& spec) {
    if (spec.height == 0) return -Font::kDefaultEm;
    return std::clamp(spec.height, -Font::kMaxHeight, Font::kMaxHeight);
}

// Copies a rendered FreeType bitmap into 0..255 coverage.
void copy_bitmap(FT_Library library, const FT_Bitmap& bitmap, Glyph& g) {
    g.width = static_cast<int>(bitmap.width);
    g.height = static_cast<int>(bitmap.rows);
    g.coverage.assign(static_cast<std::size_t>(g.width) * g.height, 0);
    if (g.width == 0 || g.height == 0) return;

    FT_Bitmap gray;
    FT_Bitmap_Init(&gray);
    const FT_Bitmap* source = &bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
        if (FT_Bitmap_Convert(library, &bitmap, &gray, 1) != 0) return;
        source = &gray;
    }
    // Scales the bitmap's grey range to 0..255: with 4 levels a value of 1 becomes 1 * 255 / 3 =
    // 85. The minimum of 2 keeps the divisor from being 0.
    const int levels = source->pixel_mode == FT_PIXEL_MODE_MONO ? 2 : std::max<int>(source->num_grays, 2);
    const int step = source->pitch < 0 ? -source->pitch : source->pitch;
    for (int y = 0; y < g.height; ++y) {
        // A negative pitch means the bottom row is stored first, so in a bitmap of 3 rows the top
        // one is stored row 2.
        const int stored_row = source->pitch < 0 ? g.height - 1 - y : y;
        const unsigned char* in = source->buffer + static_cast<std::ptrdiff_t>(stored_row) * step;
        std::uint8_t* out = g.coverage.data() + static_cast<std::size_t>(y) * g.width;
        for (int x = 0; x < g.width; ++x) {
            int v = source->pixel_mode == FT_PIXEL_MODE_MONO ? (in[x >> 3] >> (7 - (x & 7))) & 1 : in[x];
            out[x] = static_cast<std::uint8_t>(std::min(255, v * 255 / (levels - 1)));
        }
    }
    FT_Bitmap_Done(library, &gray);
}

// Widens the ink px pixels to the right: each pixel takes the strongest
// coverage of itself and the px pixels to its left.
void embolden(Glyph& g, int px) {
    if (px <= 0 || g.width == 0 || g.height == 0) return;
    const int width = g.width + px;
    // A separate buffer, so that ink already spread is not spread again: with px = 1 the row 0 255
    // 0 becomes 0 255 255 0.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * g.height, 0);
    for (int y = 0; y < g.height; ++y) {
        const std::uint8_t* in = g.coverage.data() + static_cast<std::size_t>(y) * g.width;
        std::uint8_t* row = out.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < g.width; ++x)
            for (int k = 0; k <= px; ++k) row[x + k] = std::max(row[x + k], in[x]);
    }
    g.width = width;
    g.coverage = std::move(out);
}

}  // namespace

Font::Font(FontSpec spec, std::u16string face_name) : spec_(std::move(spec)), face_name_(std::move(face_name)) {}

Font::~Font() {
    // Runs before file_ is released, as the face still reads the file's bytes.
    if (file_ && face_ != nullptr) file_->close_face(face_);
}

std::shared_ptr<const Font> Font::open(std::shared_ptr<const FontFile> file, const FontSpec& spec,
                                       std::u16string face_name, Emboldening embolden) {
    if (!file) return nullptr;
    FT_Face face = file->open_face();
    if (face == nullptr) return nullptr;
    std::shared_ptr<Font> font(new Font(spec, std::move(face_name)));
    // Once the font holds both file and face, the null returns below close the face through the
    // destructor.
    font->file_ = std::move(file);
    font->face_ = face;
    font->slant_ = spec.italic && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0;
    // Symbol fonts map their characters at U+F020..U+F0FF; the platform reaches
    // them with the plain 8-bit codes.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        font->symbol_map_ = FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0;
    }

    const int units_per_em = face->units_per_EM;
    if (units_per_em <= 0) return nullptr;
    int ascender = face->ascender;
    int descender = -face->descender;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
        ascender = os2->usWinAscent;
        descender = os2->usWinDescent;
    }
    if (ascender + descender <= 0) return nullptr;

    const int height = requested_height(spec);
    FontMetrics& m = font->metrics_;
    // A negative height fixes the em and the cell follows: -12 with 2048 units per em, ascender
    // 2049 and descender 423 gives ascent 12 and descent 2.
    if (height < 0) {
        m.em = -height;
        m.ascent = round_div(std::int64_t{ascender} * m.em, units_per_em);
        m.descent = round_div(std::int64_t{descender} * m.em, units_per_em);
    } else {
        // Here the cell is fixed and the em is solved from it: a height of 16 with the same units
        // gives em 13 and ascent 13. The descent takes the remainder, so that rounding cannot
        // change the requested height.
        m.em = std::max(1, round_div(std::int64_t{height} * units_per_em, ascender + descender));
        m.ascent = round_div(std::int64_t{height} * ascender, ascender + descender);
        m.descent = height - m.ascent;
    }
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(m.em)) != 0) return nullptr;
    if (embolden.on) {
        font->embolden_px_ = Emboldening::px_for_em(m.em);
        font->widen_ = embolden.widen;
    }
    m.height = m.ascent + m.descent;
    m.internal_leading = m.height - m.em;
    const auto scale = [&](int units) { return round_div(std::int64_t{units} * m.em, units_per_em); };
    m.max_char_width = std::max(1, scale(face->max_advance_width));
    m.average_char_width = os2 != nullptr && os2->xAvgCharWidth > 0 ? scale(os2->xAvgCharWidth) : m.max_char_width / 2;
    m.underline_thickness = std::max(1, scale(face->underline_thickness));
    // FreeType's position is the middle of the line, so half the thickness is taken off to reach
    // its top row. The clamp keeps the line inside the descent where it fits.
    m.underline_offset = std::clamp(scale(-face->underline_position) - m.underline_thickness / 2, 0,
                                    std::max(0, m.descent - m.underline_thickness));
    m.strikeout_offset = os2 != nullptr && os2->yStrikeoutPosition > 0 ? scale(os2->yStrikeoutPosition) : m.ascent / 3;
    return font;
}

std::shared_ptr<const Font> Font::builtin(const FontSpec& spec) {
    std::shared_ptr<Font> font(new Font(spec, u"System"));
    const int height = requested_height(spec);
    // Only whole multiples of the built-in cell are drawn, so the size is the nearest one, at
    // least 1.
    const int s = height < 0 ? std::max(1, round_div(-height, builtin_font::kAscent))
                             : std::max(1, round_div(height, builtin_font::kCellHeight));
    font->builtin_scale_ = s;
    FontMetrics& m = font->metrics_;
    m.height = builtin_font::kCellHeight * s;
    m.ascent = builtin_font::kAscent * s;
    m.descent = m.height - m.ascent;
    m.em = builtin_font::kAscent * s;
    m.internal_leading = m.height - m.em;
    m.average_char_width = m.max_char_width = builtin_font::kCellWidth * s;
    m.underline_offset = 0;
    m.underline_thickness = s;
    m.strikeout_offset = 3 * s;
    return font;
}

const Glyph& Font::glyph(char32_t code) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = glyphs_.find(code);
    // Entries are never erased, so the returned reference holds; a glyph that failed to load is
    // cached blank and not tried again.
    if (it == glyphs_.end()) it = glyphs_.emplace(code, std::make_unique<Glyph>(rasterise(code))).first;
    return *it->second;
}

Glyph Font::rasterise(char32_t code) const {
    if (face_ == nullptr) return builtin_font::glyph(code, builtin_scale_);
    Glyph g;
    FT_UInt index = FT_Get_Char_Index(face_, code);
    // For example, code 0x41 is looked up again as 0xF041.
    if (index == 0 && symbol_map_ && code < 0x100) index = FT_Get_Char_Index(face_, 0xF000 + code);

    // The advance comes from the default hinting whatever the rendering, so
    // that text measures the same with and without antialiasing. Sizes with
    // embedded bitmaps take those, as they carry the face's tuned spacing.
    // A slanted face is drawn from outlines only, which the bitmaps lack.
    const FT_Int32 base = slant_ ? FT_LOAD_NO_BITMAP : FT_LOAD_DEFAULT;
    if (FT_Load_Glyph(face_, index, base) != 0) return g;
    FT_GlyphSlot slot = face_->glyph;
    // The advance is in 1/64 pixel; adding 32 rounds it, so 480 (7.5 pixels) becomes 8. It is read
    // before the mono load replaces the slot.
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && !spec_.antialiased) {
        if (FT_Load_Glyph(face_, index, base | FT_LOAD_TARGET_MONO) != 0) return g;
    }
    // Slanting works on the outline, so it has to come before rendering.
    if (slant_) FT_GlyphSlot_Oblique(slot);
    if (slot->format != FT_GLYPH_FORMAT_BITMAP) {
        if (FT_Render_Glyph(slot, spec_.antialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) return g;
    }
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    copy_bitmap(slot->library, slot->bitmap, g);
    embolden(g, embolden_px_);
    if (widen_) g.advance += embolden_px_;
    return g;
}

}  // namespace device::gdi
