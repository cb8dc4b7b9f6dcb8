// The scenario language: one command a line, '#' starts a comment (but '#'
// and a digit name a control, "#1025"), text in
// double quotes takes the escapes \t \r \n \\ \". The parser checks every
// line before anything runs.
#pragma once

#include <optional>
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

// The number of a control identifier word ("#1025"); -1 for any other word.
long long control_id(const Word& word);

// Parses a whole number; false for anything else (signs allowed).
bool to_int(const std::string& s, long long& out);

// Parses a program's exit code: "0x" and one to eight hex digits, or a
// decimal number from 0 to 4294967295; false for anything else.
bool to_exit_code(const std::string& s, unsigned long& out);

// Comparison operators of the expect commands.
bool compare(long long found, const std::string& op, long long expected);

}  // namespace scenario
