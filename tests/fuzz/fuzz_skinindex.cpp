// The skin index is a file beside the program that anyone may edit: it must
// take any bytes and keep within its 2048 lines of 256 bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "options/appearance/SkinIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zemrick::CSkinIndex index(u"\\Program Files\\Zemrick\\", u"");
    index.OpenText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (index.LineCount() > zemrick::CSkinIndex::kMaxLines) std::abort();
    for (int round = 0; round < 3; ++round) {
        index.FindValue(u"optionimages");
        index.FindValue(u"");
    }
    const std::u16string path = index.GetSkinPath(u"optionimages");
    if (path.rfind(u"\\Program Files\\Zemrick\\interfaces\\", 0) != 0) std::abort();
    return 0;
}
