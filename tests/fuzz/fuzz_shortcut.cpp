// Fuzzes the shortcut file reader and the command-line splitter.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "device/storage/Shortcut.h"
#include "platform/api/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto command = device::ParseShortcut(bytes);
    if (!command) return 0;
    if (command->empty() || command->back() == u' ' || command->back() == u'\t' ||
        command->find_first_of(u"\r\n") != std::u16string::npos) {
        std::abort();
    }
    // Writing the command and reading it back gives it again whenever its
    // characters survive the 8-bit code page.
    if (ce::AnsiToWide(ce::WideToAnsi(*command)) == *command &&
        device::ParseShortcut(device::WriteShortcut(*command)) != command) {
        std::abort();
    }
    const device::CommandLine split = device::SplitCommandLine(*command);
    if (split.target.size() + split.arguments.size() > command->size()) std::abort();
    return 0;
}
