// What the served page and scripts send, read at the edge: every message
// either reads as one input or is refused with a reason.
#include <gtest/gtest.h>

#include <set>

#include "device/frontend/WebPage.h"
#include "device/frontend/WebProtocol.h"
#include "device/storage/Utf8.h"

namespace {

using pocketsim::web::PageInput;

// What a message read as, in words: "down 12 300", "key left", "key F3", "text ...".
std::string describe(const PageInput& in) {
    // There is no default case: a kind outside the three leaves the switch and gives the empty
    // string, which the table below uses for a refusal, so it could not pass as a message that was
    // read.
    switch (in.kind) {
        case PageInput::Kind::Touch: {
            // The touch's enum value is the index here, so the order must follow the enum: down,
            // move, up.
            const char* verbs[] = {"down", "move", "up"};
            return std::string(verbs[static_cast<int>(in.touch)]) + " " + std::to_string(in.x) + " " +
                   std::to_string(in.y);
        }
        case PageInput::Kind::Key: {
            const pocketsim::LiveKeyInfo& info = pocketsim::info_of(in.key);
            // The function key wins over the command where an entry has both, so "key F3" comes
            // back as "key F3", while "key left", whose function key is 0, comes back by its
            // command.
            return "key " + (info.function_key != 0 ? "F" + std::to_string(info.function_key) : info.command);
        }
        case PageInput::Kind::Text:
            return "text " + device::ToUtf8(in.text).value_or("(not UTF-16)");
    }
    return "";
}

// Accepted messages make a round trip: parsed, put back into words by describe, and compared with
// the text that was sent. Neighbouring rows pin the limits: 32767 passes and 32768 does not,
// -32769 is refused, and 256 characters of text pass where 257 do not.
TEST(WebProtocol, ReadsThePagesMessages) {
    struct Case {
        const char* what;
        // A std::string and not a char pointer, because one row holds a NUL: its 8 bytes "text a",
        // NUL, "b" would end after the "a" if read as a C string.
        std::string message;
        std::string read;  // empty: refused
    } cases[] = {
        {"down", "down 12 300", "down 12 300"},
        {"move off the screen", "move -5 32767", "move -5 32767"},
        {"up", "up 0 0", "up 0 0"},
        {"device key", "key left", "key left"},
        {"device key", "key backspace", "key backspace"},
        {"session key by its function key", "key F3", "key F3"},
        {"help", "key F1", "key F1"},
        {"text", "text Hello there", "text Hello there"},
        {"text in UTF-8", "text \xc3\xa9t\xc3\xa9", "text \xc3\xa9t\xc3\xa9"},
        {"text beyond the BMP", "text \xf0\x9f\x98\x80", "text \xf0\x9f\x98\x80"},
        {"text that is a blank", "text  ", "text  "},
        {"the longest text", "text " + std::string(256, 'a'), "text " + std::string(256, 'a')},
        {"past 16 bits", "down 32768 0", ""},
        {"below 16 bits", "move 0 -32769", ""},
        {"a sign", "down +1 2", ""},
        {"one number", "down 5", ""},
        {"three numbers", "up 1 2 3", ""},
        {"two blanks", "down 1  2", ""},
        {"not a number", "down 1 x", ""},
        {"a fraction", "down 1.5 2", ""},
        {"huge digits", "down 99999999999999999999 1", ""},
        {"no such key", "key hyper", ""},
        {"a function key without a use", "key F12", ""},
        {"F0", "key F0", ""},
        {"F13", "key F13", ""},
        {"a key named by its command", "key tap softkey left", ""},
        {"no text", "text ", ""},
        {"no text at all", "text", ""},
        {"a newline", "text a\nb", ""},
        {"a C1 control", "text \xc2\x85", ""},
        {"DEL", "text \x7f", ""},
        {"a NUL", std::string("text a\0b", 8), ""},
        {"not UTF-8", "text \xff", ""},
        {"a lone surrogate's bytes", "text \xed\xa0\x80", ""},
        {"too long", "text " + std::string(257, 'a'), ""},
        {"no verb", "", ""},
        {"upper case", "DOWN 1 2", ""},
        {"unknown", "tap 1 2", ""},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a reason left by an earlier row cannot satisfy the
        // check that this refusal gave one.
        std::string why;
        const std::optional<PageInput> in = pocketsim::web::parse_page_input(c.message, &why);
        EXPECT_EQ(in ? describe(*in) : "", c.read) << c.what << ": " << why;
        if (!in) {
            EXPECT_FALSE(why.empty()) << c.what;
        }
    }
}

// A target must begin with a slash. The query is split at each "&" and only a parameter named
// exactly "token" counts, the last one winning. In "/screen.png?tokens=abc&token=def#frag" the
// first parameter has another name and the fragment is cut off, which leaves "def". A missing
// token reads as the empty string, just like an empty one.
TEST(WebProtocol, FindsTheTokenInATarget) {
    struct Case {
        const char* target;
        bool ok;
        const char* path;
        const char* token;
    } cases[] = {
        {"/", true, "/", ""},
        {"/?token=abc", true, "/", "abc"},
        {"/state?x=1&token=abc&y", true, "/state", "abc"},
        {"/ws?token=", true, "/ws", ""},
        {"/screen.png?tokens=abc&token=def#frag", true, "/screen.png", "def"},
        {"/?token=abc&token=def", true, "/", "def"},
        {"/?x=token=abc", true, "/", ""},
        {"", false, "", ""},
        {"state?token=abc", false, "", ""},
        {"http://host/?token=abc", false, "", ""},
        {"*", false, "", ""},
    };
    for (const Case& c : cases) {
        const auto t = pocketsim::web::parse_target(c.target);
        // An assertion that ends the test, since the lines below dereference t and an empty
        // optional must not reach them.
        ASSERT_EQ(t.has_value(), c.ok) << c.target;
        if (!c.ok) continue;
        EXPECT_EQ(t->path, c.path) << c.target;
        EXPECT_EQ(t->token, c.token) << c.target;
    }
}

TEST(WebProtocol, ReadsTheAddressToListenOn) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        int port;
    } cases[] = {
        {"8080", true, "127.0.0.1", 8080},
        {"0", true, "127.0.0.1", 0},
        {"0.0.0.0:8080", true, "0.0.0.0", 8080},
        {"localhost:65535", true, "localhost", 65535},
        {"[::1]:80", true, "::1", 80},
        {"[::]:80", true, "::", 80},
        {"65536", false, "", 0},
        {"-1", false, "", 0},
        {"+80", false, "", 0},
        {"", false, "", 0},
        {"host:", false, "", 0},
        {":80", false, "", 0},
        {"::1:80", false, "", 0},
        {"[::1]80", false, "", 0},
        {"[]:80", false, "", 0},
        {"a b:80", false, "", 0},
        {"host/x:80", false, "", 0},
        {"8080x", false, "", 0},
    };
    for (const Case& c : cases) {
        const auto a = pocketsim::web::parse_listen_address(c.text);
        ASSERT_EQ(a.has_value(), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(a->host, c.host) << c.text;
        EXPECT_EQ(a->port, c.port) << c.text;
    }
}

TEST(WebProtocol, TokensAreLongFreshAndComparedWhole) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string token = pocketsim::web::make_token();
        // The length must hold before going on: substr and back further down count on a token of
        // 32 characters.
        ASSERT_EQ(token.size(), 32u);
        EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
        // insert reports false in second when the set already holds the value, which is how a
        // repeat among the fifty shows.
        EXPECT_TRUE(seen.insert(token).second) << "a token came twice: " << token;
    }
    const std::string token = *seen.begin();
    EXPECT_TRUE(pocketsim::web::same_token(token, token));
    EXPECT_FALSE(pocketsim::web::same_token("", token));
    EXPECT_FALSE(pocketsim::web::same_token(token.substr(0, 31), token));
    EXPECT_FALSE(pocketsim::web::same_token(token + "0", token));
    std::string last_differs = token;
    // Picks a digit sure to differ: a final '0' becomes '1', anything else becomes '0'. The length
    // and the first 31 characters stay equal, so only a comparison that reaches the end tells the
    // two apart.
    last_differs.back() = last_differs.back() == '0' ? '1' : '0';
    EXPECT_FALSE(pocketsim::web::same_token(last_differs, token));
    EXPECT_FALSE(pocketsim::web::same_token("", "")) << "no token admits nobody";
}

TEST(WebPage, JsonStringsAreEscapedAndStayUtf8) {
    using pocketsim::web::json_string;
    EXPECT_EQ(json_string("Contacts"), "\"Contacts\"");
    EXPECT_EQ(json_string("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(json_string("line\nend\x01"), "\"line\\u000aend\\u0001\"");
    EXPECT_EQ(json_string("\xc3\xa9t\xc3\xa9"), "\"\xc3\xa9t\xc3\xa9\"");
    EXPECT_EQ(json_string("bad \xff byte \xc3\xa9"), "\"bad ? byte ??\"");
}

TEST(WebPage, TheStateSaysWhatIsKnown) {
    pocketsim::LiveState state;
    state.width = 240;
    state.height = 320;
    // The whole text is compared, so the order of the members and the lack of blanks are fixed
    // too. Before a picture has been taken the foreground is null, not an empty string.
    EXPECT_EQ(pocketsim::web::state_json(state, "t"),
              "{\"title\":\"t\",\"width\":240,\"height\":320,\"foreground\":null,"
              "\"product_installed\":false,\"engine_running\":false}");
    state.pictured = true;
    state.foreground = "Contacts";
    state.device.product_installed = true;
    state.device.engine_running = true;
    EXPECT_EQ(pocketsim::web::state_json(state, "t"),
              "{\"title\":\"t\",\"width\":240,\"height\":320,\"foreground\":\"Contacts\","
              "\"product_installed\":true,\"engine_running\":true}");
}

// The page is filled from the key table: every placeholder is replaced, and
// it loads nothing from elsewhere.
TEST(WebPage, ThePageIsWholeAndSelfContained) {
    const std::string page = pocketsim::web::page_html();
    // The search covers the whole page, so an "@" put there for any other purpose, such as a CSS
    // at-rule, fails here as well.
    EXPECT_EQ(page.find('@'), std::string::npos);
    EXPECT_NE(page.find("\"ArrowLeft\":\"left\""), std::string::npos);
    EXPECT_NE(page.find("\"fkey\":3"), std::string::npos);
    EXPECT_NE(page.find("touch-action: none"), std::string::npos);
    // These are plain substring searches: even an address standing in a comment or in visible text
    // of the page counts as external.
    for (const char* external : {"http://", "https://", "src=", "<link", "@import", "url("})
        EXPECT_EQ(page.find(external), std::string::npos) << external;
}

}  // namespace
