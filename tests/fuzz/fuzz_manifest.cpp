// Package manifests come with packages: the reader must take any bytes, and
// what it accepts must stay inside the installation folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "device/installer/Manifest.h"

namespace {

bool escapes(const std::u16string& path) {
    return path.find(u"\\..\\") != std::u16string::npos || path.find(u"..\\") == 0 ||
           path.find(u':') != std::u16string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parsed = device::ParseManifest(std::string_view(reinterpret_cast<const char*>(data), size));
    if (auto* m = std::get_if<device::Manifest>(&parsed)) {
        if (m->name.empty() || m->folder.rfind(u"\\Program Files\\", 0) != 0) std::abort();
        for (const auto& f : m->files)
            if (f.empty() || f.front() == u'\\' || escapes(f)) std::abort();
        if (escapes(m->folder)) std::abort();
    }
    return 0;
}
