#include "device/gdi/FontCache.h"

#include <array>

#include "device/gdi/FontFile.h"

namespace device::gdi {

namespace {

struct Family {
    std::u16string_view key;   // lower case
    std::u16string_view name;  // as reported
    const char* regular;
    const char* bold;          // null: the device emboldens the regular file
    bool always_bold = false;  // the name asks for the bold face whatever the weight
};

constexpr std::array<Family, 11> kFamilies = {{
    {u"tahoma", u"Tahoma", "tahoma.ttf", "tahomabd.ttf"},
    {u"tahoma bold", u"Tahoma", "tahoma.ttf", "tahomabd.ttf", true},
    {u"courier new", u"Courier", "courier.ttf", nullptr},
    {u"courier", u"Courier", "courier.ttf", nullptr},
    {u"ms sans serif", u"MS Sans Serif", "ms_sans_serif.ttf", nullptr},
    {u"small fonts", u"Small Fonts", "small_fonts.ttf", nullptr},
    {u"system", u"System", "system.ttf", nullptr},
    {u"marlett", u"Marlett", "marlett.ttf", nullptr},
    {u"symbol", u"Symbol", "symbol.ttf", nullptr},
    {u"wingdings", u"Wingdings", "wingding.ttf", nullptr},
    {u"webdings", u"Webdings", "webdings.ttf", nullptr},
}};

constexpr int kBoldWeight = 600;

// A bold face counts as bold at a size when its ink outweighs the regular
// face's by this much; Tahoma's bold bitmaps carry some 60% more ink, while
// its bold file's outlines (and some of its bitmaps) are the regular shapes.
constexpr double kBoldInkRatio = 1.25;
constexpr std::u16string_view kInkSample = u"HMOaehnos";

struct Weighed {
    long ink = 0;      // coverage summed over the sample's glyphs
    int advance = 0;   // the sample's width
};

Weighed weigh(const Font& font) {
    Weighed w;
    for (char16_t c : kInkSample) {
        const Glyph& g = font.glyph(c);
        for (std::uint8_t v : g.coverage) w.ink += v;
        w.advance += g.advance;
    }
    return w;
}

std::u16string lower(std::u16string_view s) {
    std::u16string out(s);
    for (char16_t& c : out) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return out;
}

const Family* find_family(std::u16string_view key) {
    for (const Family& f : kFamilies) {
        if (f.key == key) return &f;
    }
    return nullptr;
}

// Bold at every size: a bold file whose shapes at this size are no heavier
// than the regular file's gets the device's emboldening, and the wider
// advances too where its advances are the regular ones.
std::shared_ptr<const Font> bold_face(const std::shared_ptr<const FontFile>& bold_file,
                                      const std::shared_ptr<const FontFile>& regular_file, const FontSpec& spec,
                                      const std::u16string& name) {
    std::shared_ptr<const Font> bold = Font::open(bold_file, spec, name);
    if (!bold) return nullptr;
    FontSpec regular_spec = spec;
    regular_spec.weight = 400;
    std::shared_ptr<const Font> regular = Font::open(regular_file, regular_spec, name);
    if (!regular) return bold;
    const Weighed b = weigh(*bold), r = weigh(*regular);
    if (static_cast<double>(b.ink) >= kBoldInkRatio * static_cast<double>(r.ink)) return bold;
    if (auto made = Font::open(bold_file, spec, name, Emboldening{true, b.advance <= r.advance})) return made;
    return bold;
}

}  // namespace

std::vector<std::string> FontCache::default_folders() {
    return {"/usr/share/wine/fonts", "/usr/share/fonts/truetype/wine", "/usr/share/fonts/wine"};
}

FontCache& FontCache::shared() {
    static FontCache cache;
    return cache;
}

FontCache::FontCache(std::vector<std::string> folders) : folders_(std::move(folders)) {}

FontCache::~FontCache() = default;

std::shared_ptr<const Font> FontCache::get(const FontSpec& spec) {
    std::lock_guard<std::mutex> lock(mutex_);
    const Key key{lower(spec.face), spec.height, spec.weight >= kBoldWeight, spec.italic, spec.underline,
                  spec.strikeout, spec.antialiased};
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    std::shared_ptr<const Font> font = make(spec);
    fonts_.emplace(key, font);
    return font;
}

std::shared_ptr<const FontFile> FontCache::file(const std::string& name) {
    auto it = files_.find(name);
    if (it != files_.end()) return it->second;
    std::shared_ptr<const FontFile> found;
    for (const std::string& folder : folders_) {
        found = FontFile::load(folder + "/" + name);
        if (found) break;
    }
    files_.emplace(name, found);
    return found;
}

std::shared_ptr<const Font> FontCache::make(const FontSpec& spec) {
    const auto try_family = [&](const Family* family) -> std::shared_ptr<const Font> {
        if (family == nullptr) return nullptr;
        const bool bold = spec.weight >= kBoldWeight || family->always_bold;
        if (bold && family->bold != nullptr) {
            if (auto font = bold_face(file(family->bold), file(family->regular), spec, std::u16string(family->name)))
                return font;
        }
        return Font::open(file(family->regular), spec, std::u16string(family->name), Emboldening{bold, true});
    };
    if (auto font = try_family(find_family(lower(spec.face)))) return font;
    if (auto font = try_family(find_family(u"tahoma"))) return font;
    return Font::builtin(spec);
}

}  // namespace device::gdi
