// Scenario files come from the user: the parser must take any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "device/frontend/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    scenario::Script script = scenario::parse(text, "fuzz.scn");
    if (!script.error) {
        for (const scenario::Command& cmd : script.commands) {
            if (cmd.words.empty()) __builtin_trap();
            (void)cmd.verb();
        }
    }
    return 0;
}
