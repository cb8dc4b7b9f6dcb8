// Finds font files by family name and keeps every font made, so that a font
// and the glyphs it has drawn are shared by all who ask for the same spec.
// A name that is not known, or whose file is missing, gets Tahoma; when
// Tahoma itself is missing the built-in bitmap font draws. get never fails.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "device/gdi/Font.h"

namespace device::gdi {

class FontFile;

class FontCache {
public:
    // Where the fonts of the fonts-wine package live on the host.
    static std::vector<std::string> default_folders();
    // The cache the device draws with, over the default folders.
    static FontCache& shared();

    explicit FontCache(std::vector<std::string> folders = default_folders());
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    std::shared_ptr<const Font> get(const FontSpec& spec);

private:
    using Key = std::tuple<std::u16string, int, bool, bool, bool, bool, bool>;
    std::shared_ptr<const FontFile> file(const std::string& name);
    std::shared_ptr<const Font> make(const FontSpec& spec);

    std::mutex mutex_;
    std::vector<std::string> folders_;
    std::map<std::string, std::shared_ptr<const FontFile>> files_;  // null: not found
    std::map<Key, std::shared_ptr<const Font>> fonts_;
};

}  // namespace device::gdi
