// A face at one size and rendering, with its metrics and the glyphs drawn so
// far. Fonts come from FontCache and are shared: every member is safe to
// call from any thread, and each glyph is rasterised once.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "device/gdi/Glyph.h"

struct FT_FaceRec_;

namespace device::gdi {

class FontFile;

struct FontSpec {
    // Family name, letter case ignored ("Tahoma"); unknown names get Tahoma.
    std::u16string face;
    // The platform's sense: below 0, minus the em (character) height in
    // pixels; above 0, the cell height (ascent + descent); 0, the default.
    int height = 0;
    // 600 and above select the bold face (made bold by the device where the
    // family has no bold file, or where its bold file draws regular shapes).
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    // Grey-level edges; otherwise every pixel is either ink or background.
    // Sizes at which the face carries hand-tuned bitmaps draw them either way.
    bool antialiased = false;

    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

struct FontMetrics {
    int height = 0;            // ascent + descent: the line height
    int ascent = 0;            // baseline below the cell's top
    int descent = 0;
    int internal_leading = 0;  // height minus the em size
    int em = 0;                // pixels per em
    int average_char_width = 0;
    int max_char_width = 0;
    int underline_offset = 0;  // underline's top row below the baseline
    int underline_thickness = 1;
    int strikeout_offset = 0;  // strike-out's top row above the baseline
};

// Bold made by the device: each glyph's ink is widened to the right (a pixel
// per 12 pixels of the em, at least one), as the platform overstrikes a face
// that lacks bold shapes; with `widen` every advance grows by as much (a face
// whose advances are the regular ones), else the face's own advances already
// leave the room.
struct Emboldening {
    bool on = false;
    bool widen = false;

    static int px_for_em(int em) { return std::max(1, (em + 6) / 12); }
};

class Font {
public:
    // The em height used when the spec asks for height 0.
    static constexpr int kDefaultEm = 12;
    // Heights are limited to this many pixels.
    static constexpr int kMaxHeight = 1024;

    // A font over a face of `file`, or null when FreeType cannot size it.
    static std::shared_ptr<const Font> open(std::shared_ptr<const FontFile> file, const FontSpec& spec,
                                            std::u16string face_name, Emboldening embolden = {});
    // The small bitmap font built into the device, for when no font file exists.
    static std::shared_ptr<const Font> builtin(const FontSpec& spec);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const FontSpec& spec() const { return spec_; }
    // The family actually drawn, which differs from the spec's after a fallback.
    const std::u16string& face_name() const { return face_name_; }
    bool is_builtin() const { return face_ == nullptr; }
    const FontMetrics& metrics() const { return metrics_; }

    // The glyph of a Unicode code point; characters the face lacks draw its
    // missing-character glyph. The reference stays valid as long as the font.
    const Glyph& glyph(char32_t code) const;

private:
    Font(FontSpec spec, std::u16string face_name);
    Glyph rasterise(char32_t code) const;

    FontSpec spec_;
    std::u16string face_name_;
    FontMetrics metrics_;
    std::shared_ptr<const FontFile> file_;
    FT_FaceRec_* face_ = nullptr;
    int embolden_px_ = 0;
    bool widen_ = false;
    bool slant_ = false;
    bool symbol_map_ = false;
    int builtin_scale_ = 1;

    mutable std::mutex mutex_;
    mutable std::unordered_map<char32_t, std::unique_ptr<Glyph>> glyphs_;
};

}  // namespace device::gdi
