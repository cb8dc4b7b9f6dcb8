/*
 * Parses the short texts that reach the page's server: socket messages into a PageInput, request
 * targets into a path and a token, and a listening address into host and port. It also makes the
 * random token and compares a given one with it. The parsers answer nullopt for text they refuse,
 * and parse_page_input() also says why. Nothing is kept from one call to the next.
 */
#include "device/frontend/WebProtocol.h"

#include <sys/random.h>

#include <cerrno>
#include <charconv>

#include "device/storage/Utf8.h"

namespace pocketsim::web {

namespace {

constexpr char kDefaultHost[] = "127.0.0.1";
// make_token() writes two hex digits for each byte, so a token is 32 characters long.
constexpr std::size_t kTokenBytes = 16;

struct TouchVerb {
    std::string_view verb;
    device::Touch touch;
};
constexpr TouchVerb kTouchVerbs[] = {
    {"down", device::Touch::Down},
    {"move", device::Touch::Move},
    {"up", device::Touch::Up},
};

// Digits with an optional minus sign, nothing else, within [low, high].
bool read_int(std::string_view text, long low, long high, long& out) {
    // Leading zeros count towards the eight characters: 00000080 reads as 80, one more zero is
    // refused.
    if (text.empty() || text.size() > 8) return false;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [end, ec] = std::from_chars(first, last, out);
    // from_chars stops at the first character that is no digit and still reports success, so
    // without end == last "12a" would pass as 12.
    return ec == std::errc() && end == last && out >= low && out <= high && text.front() != '+';
}

// Takes exactly one space away with the word, so two spaces in a row yield an empty word next.
// When there is no space, the word is all that was left and rest becomes empty.
std::string_view first_word(std::string_view& rest) {
    const std::size_t space = rest.find(' ');
    const std::string_view word = rest.substr(0, space);
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    return word;
}

// A capital F with one or two characters after it is read as a function key and nothing else.
// Command words find only keys without a function key; the others can be reached by number alone.
std::optional<LiveKey> key_named(std::string_view name) {
    if (name.size() >= 2 && name.size() <= 3 && name.front() == 'F') {
        long number = 0;
        if (!read_int(name.substr(1), 1, 12, number)) return std::nullopt;
        return function_key(static_cast<int>(number));
    }
    for (const LiveKeyInfo& k : live_keys())
        if (k.function_key == 0 && name == k.command) return k.key;
    return std::nullopt;
}

// Judges single UTF-16 units, so both halves of a surrogate pair pass and characters beyond the
// basic plane can be typed.
bool printable(char16_t c) { return c >= 0x20 && c != 0x7f && !(c >= 0x80 && c < 0xa0); }

// Lets a refusal be one return statement. It writes through `why` unchecked, so the pointer must
// not be null.
std::optional<PageInput> fail(std::string* why, std::string text) {
    *why = std::move(text);
    return std::nullopt;
}

}  // namespace

// "move 12 -3" gives a Touch with x 12 and y -3. Points outside the screen are accepted because
// the page captures the pointer, and a drag that leaves the canvas goes on reporting.
std::optional<PageInput> parse_page_input(std::string_view message, std::string* why) {
    std::string_view rest = message;
    const std::string_view verb = first_word(rest);
    PageInput in;
    for (const TouchVerb& t : kTouchVerbs) {
        if (verb != t.verb) continue;
        long x = 0, y = 0;
        const std::string_view xs = first_word(rest);
        const std::string_view ys = first_word(rest);
        if (!rest.empty() || !read_int(xs, -32768, 32767, x) || !read_int(ys, -32768, 32767, y))
            return fail(why, std::string(t.verb) + " takes a point: two whole numbers from -32768 to 32767");
        in.kind = PageInput::Kind::Touch;
        in.touch = t.touch;
        in.x = static_cast<int>(x);
        in.y = static_cast<int>(y);
        return in;
    }
    if (verb == "key") {
        const std::optional<LiveKey> key = key_named(rest);
        // At most 16 bytes are quoted back, which keeps the answer short however long the message
        // was.
        if (!key) return fail(why, "no key is named \"" + std::string(rest.substr(0, 16)) + "\"");
        in.kind = PageInput::Kind::Key;
        in.key = *key;
        return in;
    }
    if (verb == "text") {
        // Everything after the first space is the text, further spaces included: "text" followed
        // by two spaces types one space.
        std::optional<std::u16string> text = device::FromUtf8(rest);
        if (!text) return fail(why, "typed text must be UTF-8");
        // Counted in UTF-16 units, so a character outside the basic plane counts as two.
        if (text->empty() || text->size() > kMaxTypedUnits)
            return fail(why, "typed text must hold 1 to " + std::to_string(kMaxTypedUnits) + " characters");
        for (char16_t c : *text)
            if (!printable(c)) return fail(why, "typed text holds a control character; send keys for those");
        in.kind = PageInput::Kind::Text;
        in.text = std::move(*text);
        return in;
    }
    return fail(why, "no message starts with \"" + std::string(verb.substr(0, 16)) + "\"");
}

// "/ws?a=1&token=ab" gives the path /ws and the token ab. Values are taken without
// percent-decoding, which the hex digits of make_token() do not need; of several tokens the last
// one counts.
std::optional<Target> parse_target(std::string_view target) {
    if (target.empty() || target.front() != '/') return std::nullopt;
    const std::size_t question = target.find('?');
    Target out;
    out.path = std::string(target.substr(0, question));
    if (question == std::string_view::npos) return out;
    std::string_view query = target.substr(question + 1);
    // Fragments never reach a server; one that does is part of no value.
    query = query.substr(0, query.find('#'));
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        const std::size_t eq = pair.find('=');
        if (eq != std::string_view::npos && pair.substr(0, eq) == "token") out.token = std::string(pair.substr(eq + 1));
    }
    return out;
}

// Takes "8080" with the default host, "name:8080", or "[::1]:8080", whose host is stored without
// the brackets.
std::optional<ListenAddress> parse_listen_address(std::string_view text) {
    ListenAddress out;
    std::string_view port = text;
    if (!text.empty() && text.front() == '[') {
        // An IPv6 address in brackets, as in a URL.
        const std::size_t close = text.find("]:");
        if (close == std::string_view::npos || close == 1) return std::nullopt;
        out.host = std::string(text.substr(1, close - 1));
        port = text.substr(close + 2);
    } else if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
        // A bare IPv6 address would be ambiguous: it must come in brackets.
        if (colon == 0 || text.substr(0, colon).find(':') != std::string_view::npos) return std::nullopt;
        out.host = std::string(text.substr(0, colon));
        port = text.substr(colon + 1);
    } else {
        out.host = kDefaultHost;
    }
    for (char c : out.host)
        if (c == ' ' || c == '/' || c == '?' || c == '#' || c == '@' || static_cast<unsigned char>(c) < 0x21)
            return std::nullopt;
    long number = 0;
    // The range alone would let "-0" through as 0, hence the look at the sign. front() is valid
    // here because read_int() has already refused an empty port.
    if (!read_int(port, 0, 65535, number) || port.front() == '-') return std::nullopt;
    out.port = static_cast<std::uint16_t>(number);
    return out;
}

// getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes on
// until the array is full. Any other failure returns an empty token, which same_token() never
// accepts.
std::string make_token() {
    unsigned char bytes[kTokenBytes];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return "";
        got += static_cast<std::size_t>(n);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes) {
        token += kHex[b >> 4];
        token += kHex[b & 15];
    }
    return token;
}

bool same_token(std::string_view given, std::string_view token) {
    // Every byte of the token is looked at whatever the given one holds.
    unsigned difference = given.size() == token.size() ? 0 : 1;
    for (std::size_t i = 0; i < token.size(); ++i)
        difference |= static_cast<unsigned char>(i < given.size() ? given[i] : 0) ^ static_cast<unsigned char>(token[i]);
    // Without the second test an empty token would match an empty given one, as the loop has
    // nothing to compare.
    return difference == 0 && !token.empty();
}

}  // namespace pocketsim::web
