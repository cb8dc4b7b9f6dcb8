// The image package comes from a file: any offsets, lengths, counts, PNG
// streams and alpha planes must load or fail cleanly, and a picture that
// loads must draw without reading past its planes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "device/core/Device.h"
#include "options/appearance/SkinImage.h"
#include "platform/api/files.h"

namespace {
zemrick::CSkinImage* g_target;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    device::Device::boot(device::Config{});
    g_target = new zemrick::CSkinImage;
    if (!g_target->Create(64, 64)) std::abort();
    // The picture, then the device and its temporary folder go when the run ends.
    std::atexit([] {
        delete g_target;
        device::Device::shutdown();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ce::FILE* file = ce::fopen("\\fuzz.pkg", "wb");
    if (file == nullptr) std::abort();
    if (size > 0 && ce::fwrite(data, 1, size, file) != size) std::abort();
    ce::fclose(file);
    for (int number : {0, 1, 2, 7}) {
        zemrick::CSkinImage image;
        if (!image.LoadFromPackage(u"\\fuzz.pkg", number)) continue;
        if (image.Width() <= 0 || image.Height() <= 0) std::abort();
        if (image.HasAlpha() && image.AlphaLength() < image.Width() * image.Height()) std::abort();
        image.Draw(g_target->GetMemoryDC(), -3, 5, true);
    }
    return 0;
}
