// Package manifests come with packages: the reader must take any bytes, and
// what it accepts must stay inside the installation folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "device/installer/Manifest.h"

namespace {

// Only A to Z in the folder are lowered, since the prefix is already lowercase.
bool under_program_files(const std::u16string& folder) {
    const std::u16string prefix = u"\\program files\\";
    // Something must follow the prefix; this length check also keeps folder[i] in range below.
    if (folder.size() <= prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char16_t c = folder[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
        if (c != prefix[i]) return false;
    }
    return true;
}

// Two dots count only as a whole path part before a backslash, so "a..\b" passes while "..\b" and
// "a\..\b" do not.
bool escapes(const std::u16string& path) {
    return path.find(u"\\..\\") != std::u16string::npos || path.find(u"..\\") == 0 ||
           path.find(u':') != std::u16string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parsed = device::ParseManifest(std::string_view(reinterpret_cast<const char*>(data), size));
    // A refused manifest holds another alternative, so get_if gives null and nothing is checked.
    if (auto* m = std::get_if<device::Manifest>(&parsed)) {
        if (m->name.empty() || !under_program_files(m->folder)) std::abort();
        for (const auto& f : m->files)
            if (f.empty() || f.front() == u'\\' || escapes(f)) std::abort();
        // The prefix test alone would accept "\Program Files\..\Windows".
        if (escapes(m->folder)) std::abort();
    }
    return 0;
}
