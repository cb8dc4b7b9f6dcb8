// What a page, a script or anyone on the network sends pocketsim --serve:
// the page's messages, request targets and the --serve address. Any bytes
// read as a value or a refusal with a reason; a touch stays within 16 bits;
// typed text always makes a scenario line that reads back (the session plays
// every input as one).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "device/frontend/WebPage.h"
#include "device/frontend/WebProtocol.h"
#include "device/frontend/scenario.h"
#include "device/storage/Utf8.h"
#include "platform/api/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    if (const auto in = pocketsim::web::parse_page_input(bytes, &why)) {
        using Kind = pocketsim::web::PageInput::Kind;
        if (in->kind == Kind::Touch && (in->x < -32768 || in->x > 32767 || in->y < -32768 || in->y > 32767))
            std::abort();
        if (in->kind == Kind::Text) {
            if (in->text.empty() || in->text.size() > pocketsim::web::kMaxTypedUnits) std::abort();
            const scenario::Script line =
                scenario::parse("text " + scenario::quote(ce::WideToAnsi(in->text)), "fuzz");
            if (line.error || line.commands.size() != 1) std::abort();
        }
    } else if (why.empty()) {
        std::abort();
    }
    if (const auto target = pocketsim::web::parse_target(bytes)) {
        if (target->path.empty() || target->path.front() != '/' || target->path.find('?') != std::string::npos)
            std::abort();
    }
    if (const auto address = pocketsim::web::parse_listen_address(bytes)) {
        if (address->host.empty()) std::abort();
    }
    // Whatever the text, its JSON is one string of UTF-8.
    const std::string json = pocketsim::web::json_string(bytes);
    if (json.size() < 2 || json.front() != '"' || json.back() != '"' || !device::FromUtf8(json)) std::abort();
    return 0;
}
