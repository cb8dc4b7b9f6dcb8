// The scenario language: one command a line, '#' starts a comment (but '#'
// and a digit name a control, "#1025"), text in
// double quotes takes the escapes \t \r \n \\ \". The parser checks every
// line before anything runs.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scenario {

struct Word {
    std::string text;
    bool quoted = false;
};

struct Command {
    int line = 0;
    std::string source;       // the line as written, without its comment
    std::vector<Word> words;  // words[0] is the command ("expect" commands keep both words)

    const std::string& name() const { return words[0].text; }
    // "expect foreground", "tap", ...: the name a runner dispatches on.
    std::string verb() const;
};

struct Script {
    std::vector<Command> commands;
    std::optional<std::string> error;  // "FILE:LINE: what is wrong"
};

Script parse(std::string_view text, const std::string& file_name);

// A point of the screen as a scenario names it: two numbers (screen
// pixels, scaled when the scenario says which screen it was written for), or
// a place every Pocket PC has, which the runner finds from the device's own
// windows: the Start flag, the input-panel button, a soft key of the
// foreground program's menu bar, a key of the open input panel.
enum class Place { None, Start, Sip, SoftkeyLeft, SoftkeyRight, PanelKey };
struct PointSpec {
    Place place = Place::None;
    long long x = 0;
    long long y = 0;
    std::string key;  // Place::PanelKey: the key's name ("a", "shift", ...)
};

// Reads the point that starts at words[at] ("X Y", "start", "sip",
// "softkey left|right", panel "KEY"), moving `at` past it; false when none
// starts there.
bool read_point(const std::vector<Word>& words, std::size_t& at, PointSpec& out);

// "WxH" with W and H from 64 to 2048: a screen size, for `screen`, `coords`
// and the command line.
bool parse_size(const std::string& text, long long& width, long long& height);

// A message number, wParam or lParam of `send`: a decimal number from
// -2147483648 to 4294967295 or "0x" and one to eight hex digits.
bool to_message_word(const std::string& s, long long& out);

// The number of a message by its name ("WM_COMMAND"), or -1 for a name the
// language does not know.
long long message_number(const std::string& name);

// "RRGGBB": a colour as six hex digits; false for anything else.
bool to_rgb(const std::string& s, unsigned& out);

// The device's date and time of day as `date` sets them.
struct DeviceDate {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};
// "YYYY-MM-DD" (years 1601 to 30827) and, when given, "HH:MM" (24-hour
// clock): false for anything else, and for a day the calendar does not have.
bool parse_date(const std::string& date, const std::string* time, DeviceDate& out);

// The number of a control identifier word ("#1025"); -1 for any other word.
long long control_id(const Word& word);

// Parses a whole number; false for anything else (signs allowed).
bool to_int(const std::string& s, long long& out);

// Parses a program's exit code: "0x" and one to eight hex digits, or a
// decimal number from 0 to 4294967295; false for anything else.
bool to_exit_code(const std::string& s, unsigned long& out);

// The device's keys by the names `key` takes, with their virtual keys.
struct KeyName {
    const char* name;
    unsigned vk;
};
std::span<const KeyName> key_names();

// Text as a scenario writes it: in double quotes, with the escapes the
// parser reads back to the same text.
std::string quote(std::string_view text);

// Comparison operators of the expect commands.
bool compare(long long found, const std::string& op, long long expected);

}  // namespace scenario
