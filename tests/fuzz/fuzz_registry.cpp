// Fuzzes the registry file reader: any bytes either load or give a message,
// never a crash; a loaded registry writes text that reads back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "device/storage/Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    device::Registry registry;
    const std::string empty = registry.SaveToText();
    const std::string error = registry.LoadFromText(text);
    const std::string saved = registry.SaveToText();
    if (!error.empty()) {
        if (saved != empty) std::abort();  // a failed load changes nothing
        return 0;
    }
    device::Registry again;
    if (!again.LoadFromText(saved).empty() || again.SaveToText() != saved) std::abort();
    return 0;
}
