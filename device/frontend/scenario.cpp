/*
 * Turns the text of a scenario into a list of checked commands, or into a single error that names
 * the file and the line. parse() goes line by line: split_line cuts a line into words,
 * join_path_words puts together paths that blanks cut apart, and the entry for the verb in rules()
 * judges the words after it. When all lines have passed, check_recordings and check_coords look at
 * the order of the commands as a whole. The checks share one convention: an empty string means no
 * problem, anything else is the message to show. Nothing is carried out here.
 */
#include "device/frontend/scenario.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>

#include "platform/api/controls.h"
#include "platform/api/messages.h"

namespace scenario {

namespace {

// Blanks, tabs and carriage returns part words, so files with CRLF line ends read the same as
// others. The test for a comment is made where a word starts: in `a#b` the sign is part of the
// word. On false, error is set and words may already hold the words before the bad one, so the
// caller must drop them.
bool split_line(std::string_view line, std::vector<Word>& words, std::string& error) {
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // A '#' starts a comment, unless a digit follows it: "#1025" names a control.
        if (c == '#' && !(i + 1 < line.size() && line[i + 1] >= '0' && line[i + 1] <= '9')) break;
        Word w;
        if (c == '"') {
            // The flag outlives the quotes themselves: later checks use it to tell the text "5"
            // from the number 5, and a title from a class name.
            w.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d != '\\') {
                    w.text += d;
                    continue;
                }
                // A backslash as the last character of the line escapes nothing: the loop ends
                // with closed still false, and the text is reported as unterminated.
                if (i >= line.size()) break;
                char e = line[i++];
                switch (e) {
                    case 't': w.text += '\t'; break;
                    case 'r': w.text += '\r'; break;
                    case 'n': w.text += '\n'; break;
                    case '\\': w.text += '\\'; break;
                    case '"': w.text += '"'; break;
                    // The escapes are the ones quote() writes. An unknown one is refused, not
                    // passed through, so a path in quotes needs its backslashes doubled.
                    default: error = std::string("unknown escape \\") + e; return false;
                }
            }
            if (!closed) {
                error = "unterminated text in double quotes";
                return false;
            }
        } else {
            // Inside an unquoted word a double quote or a backslash is an ordinary character, so
            // `\Windows\a.exe` needs no escapes here.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                w.text += line[i++];
        }
        // A closing quote ends its word even with no blank after it: `"a"b` gives the text a and
        // then the plain word b. A pair of quotes with nothing between them gives an empty word,
        // which still counts as an argument.
        words.push_back(std::move(w));
    }
    return true;
}

// A number in double quotes is text, not a number; `reg` relies on this to tell a string value
// from a numeric one.
bool is_int(const Word& w) {
    long long v;
    return !w.quoted && to_int(w.text, v);
}

// The operators compare() handles. compare() takes an operator it does not recognise as ">=", so
// the two lists must stay in step.
bool is_op(const Word& w) {
    static const char* ops[] = {"=", "!=", "<", "<=", ">", ">="};
    for (const char* op : ops)
        if (!w.quoted && w.text == op) return true;
    return false;
}

// Exactly two digits, in either case, with no 0x: `0A` passes, `A` and `0x0A` do not. The cast to
// unsigned char is needed because isxdigit is undefined for negative values, which a byte above
// 127 can have as a char.
bool is_hex_byte(const Word& w) {
    if (w.quoted || w.text.size() != 2) return false;
    for (char c : w.text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The one list behind key_names(): the `key` rule accepts these words and builds its usage text
// from them, so a key added here is known to both.
constexpr KeyName kKeyNames[] = {
    {"left", ce::VK_LEFT},     {"right", ce::VK_RIGHT},   {"up", ce::VK_UP},   {"down", ce::VK_DOWN},
    {"return", ce::VK_RETURN}, {"escape", ce::VK_ESCAPE}, {"backspace", ce::VK_BACK},
    {"tab", ce::VK_TAB},       {"delete", ce::VK_DELETE}, {"home", ce::VK_HOME}, {"end", ce::VK_END},
};

// The messages `send` knows by name.
struct MessageName {
    const char* name;
    ce::UINT number;
};
// message_number searches these by exact, case-sensitive name. A message that is not listed can
// still be sent by its number.
constexpr MessageName kMessageNames[] = {
    {"WM_NULL", ce::WM_NULL}, {"WM_CREATE", ce::WM_CREATE}, {"WM_DESTROY", ce::WM_DESTROY},
    {"WM_MOVE", ce::WM_MOVE}, {"WM_SIZE", ce::WM_SIZE}, {"WM_ACTIVATE", ce::WM_ACTIVATE},
    {"WM_SETFOCUS", ce::WM_SETFOCUS}, {"WM_KILLFOCUS", ce::WM_KILLFOCUS}, {"WM_ENABLE", ce::WM_ENABLE},
    {"WM_SETREDRAW", ce::WM_SETREDRAW}, {"WM_SETTEXT", ce::WM_SETTEXT}, {"WM_GETTEXT", ce::WM_GETTEXT},
    {"WM_GETTEXTLENGTH", ce::WM_GETTEXTLENGTH}, {"WM_PAINT", ce::WM_PAINT}, {"WM_CLOSE", ce::WM_CLOSE},
    {"WM_QUIT", ce::WM_QUIT}, {"WM_ERASEBKGND", ce::WM_ERASEBKGND}, {"WM_SYSCOLORCHANGE", ce::WM_SYSCOLORCHANGE},
    {"WM_SHOWWINDOW", ce::WM_SHOWWINDOW}, {"WM_SETTINGCHANGE", ce::WM_SETTINGCHANGE},
    {"WM_CANCELMODE", ce::WM_CANCELMODE}, {"WM_SETCURSOR", ce::WM_SETCURSOR},
    {"WM_WINDOWPOSCHANGED", ce::WM_WINDOWPOSCHANGED}, {"WM_NOTIFY", ce::WM_NOTIFY}, {"WM_HELP", ce::WM_HELP},
    {"WM_GETICON", ce::WM_GETICON}, {"WM_SETICON", ce::WM_SETICON}, {"WM_GETDLGCODE", ce::WM_GETDLGCODE},
    {"WM_KEYDOWN", ce::WM_KEYDOWN}, {"WM_KEYUP", ce::WM_KEYUP}, {"WM_CHAR", ce::WM_CHAR},
    {"WM_SYSKEYDOWN", ce::WM_SYSKEYDOWN}, {"WM_SYSKEYUP", ce::WM_SYSKEYUP}, {"WM_INITDIALOG", ce::WM_INITDIALOG},
    {"WM_COMMAND", ce::WM_COMMAND}, {"WM_SYSCOMMAND", ce::WM_SYSCOMMAND}, {"WM_TIMER", ce::WM_TIMER},
    {"WM_HSCROLL", ce::WM_HSCROLL}, {"WM_VSCROLL", ce::WM_VSCROLL}, {"WM_INITMENUPOPUP", ce::WM_INITMENUPOPUP},
    {"WM_MENUSELECT", ce::WM_MENUSELECT}, {"WM_ENTERIDLE", ce::WM_ENTERIDLE},
    {"WM_MOUSEMOVE", ce::WM_MOUSEMOVE}, {"WM_LBUTTONDOWN", ce::WM_LBUTTONDOWN}, {"WM_LBUTTONUP", ce::WM_LBUTTONUP},
    {"WM_LBUTTONDBLCLK", ce::WM_LBUTTONDBLCLK}, {"WM_CAPTURECHANGED", ce::WM_CAPTURECHANGED},
    {"WM_SETFONT", ce::WM_SETFONT}, {"WM_GETFONT", ce::WM_GETFONT}, {"WM_USER", ce::WM_USER}, {"WM_APP", ce::WM_APP},
};

// Messages whose lParam points at memory: the driver has none to give, so
// only a null lParam is sent.
constexpr ce::UINT kPointerMessages[] = {ce::WM_CREATE, ce::WM_SETTEXT, ce::WM_GETTEXT, ce::WM_NOTIFY,
                                         ce::WM_WINDOWPOSCHANGED, ce::WM_HELP, ce::WM_GETDLGCODE};

using Args = std::vector<Word>;  // the words after the verb
using Check = std::function<std::string(const Args&)>;

// Turns a condition into the checks' convention: "" when it holds, else the usage line.
std::string need(bool ok, const char* usage) { return ok ? "" : std::string("usage: ") + usage; }

// The ranges a number may take. Touch points travel as 16-bit halves of a
// message's lParam; an hour of device time is as long as the driver waits
// before it calls a run stuck; a registry number is 4 bytes, either signed or not.
struct Range {
    // Worded to stand before "is from": 40000 as a coordinate gives "40000 is out of range: a
    // coordinate is from -32768 to 32767".
    const char* what;
    // Both limits are allowed values themselves.
    long long lo;
    long long hi;
};
constexpr Range kCoordinate{"a coordinate", -32768, 32767};
constexpr Range kDuration{"a time", 0, 3600000};
constexpr Range kStrokeMoves{"the number of moves", 1, 1000};
constexpr Range kRegNumber{"a registry number", -2147483648LL, 4294967295LL};
constexpr Range kExpected{"an expected value", -2147483648LL, 2147483647LL};
constexpr Range kIndex{"an index", 0, 2147483647LL};
constexpr Range kLineStep{"a line step's cost", 0, 1000};
constexpr Range kWrites{"a number of writes", 1, 1000000};

// The words a[from..from+count), numbers already, checked against a range:
// "" when all lie in it, else a message that says the allowed range.
std::string within(const Args& a, std::size_t from, std::size_t count, const Range& range) {
    // Words that are missing, quoted or not numbers are passed over, because the shape of the
    // arguments is judged elsewhere. That lets a rule call this without first knowing that its
    // shape check held: for `reg K "V" "99999999999"` the value is text and no range applies.
    for (std::size_t i = from; i < from + count && i < a.size(); ++i) {
        long long v = 0;
        if (a[i].quoted || !to_int(a[i].text, v)) continue;
        if (v < range.lo || v > range.hi)
            return a[i].text + " is out of range: " + range.what + " is from " + std::to_string(range.lo) + " to " +
                   std::to_string(range.hi);
    }
    return "";
}

// The first message of several checks, or "".
std::string first_of(std::initializer_list<std::string> problems) {
    // The order of the list is the order of importance: a usage message goes before a range
    // message. All entries are computed before this function starts, so a later check runs even
    // when an earlier one has failed and must cope with arguments of the wrong number or kind.
    for (const std::string& p : problems)
        if (!p.empty()) return p;
    return "";
}

// Unlike within(), this fails when a word is missing, so a true result also proves that a[from] to
// a[from + count - 1] exist. A count of 0 holds for any arguments.
bool ints(const Args& a, std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i)
        if (i >= a.size() || !is_int(a[i])) return false;
    return true;
}

// A point's numbers lie in the coordinate range.
std::string point_range(const PointSpec& p) {
    // A named place has no coordinates of its own; its x and y are 0 and are not judged. When both
    // numbers of a point are out of range, x is the one reported.
    for (long long v : {p.x, p.y})
        if (p.place == Place::None && (v < kCoordinate.lo || v > kCoordinate.hi))
            return std::to_string(v) + " is out of range: " + kCoordinate.what + " is from " +
                   std::to_string(kCoordinate.lo) + " to " + std::to_string(kCoordinate.hi);
    return "";
}

// `points` points, then from min_ints to max_ints numbers: "" or the usage,
// else what is out of range (the numbers after the points are times, the
// second of them a number of moves).
std::string points_then_numbers(const Args& a, int points, std::size_t min_ints, std::size_t max_ints,
                                const char* usage) {
    // Index of the first word not yet used; read_point moves it by one or two words, depending on
    // how the point is written.
    std::size_t at = 0;
    std::string range;
    for (int i = 0; i < points; ++i) {
        PointSpec p;
        if (!read_point(a, at, p)) return need(false, usage);
        // A range problem is kept back until the whole shape is known, so that a wrong number of
        // words gives the usage line first. With two bad points the first one is reported.
        if (range.empty()) range = point_range(p);
    }
    // For `stroke 10 20 30 40 200 5` the two points take four words, so rest is 2: 200 is checked
    // as a time and 5 as a number of moves. For `stroke start 30 40 200` they take three words and
    // rest is 1.
    const std::size_t rest = a.size() - at;
    if (rest < min_ints || rest > max_ints || !ints(a, at, rest)) return need(false, usage);
    // Where there is no second number, or none at all as in `down`, within() finds nothing at that
    // index and answers "".
    return first_of({range, within(a, at, 1, kDuration), within(a, at + 1, 1, kStrokeMoves)});
}

// CLASS or CLASS "TITLE" before `after` further words: the number of words
// the window takes, or 0.
std::size_t window_words(const Args& a, std::size_t after) {
    // A result above 0 also proves that the arguments are exactly that many words plus `after`, so
    // callers may index past the window without testing the size again. For `expect rect`, after
    // is 4: five words give 1, and six with a quoted second word give 2.
    if (a.size() == after + 1 && !a[0].quoted) return 1;
    if (a.size() == after + 2 && !a[0].quoted && a[1].quoted) return 2;
    return 0;
}

// A control identifier: '#' and a decimal number, unquoted.
bool is_control_id(const Word& w) {
    // Any length of digits passes here; the limit is the business of control_id_range, so that
    // `#70000` gets a message about its range and not the usage line.
    if (w.quoted || w.text.size() < 2 || w.text[0] != '#') return false;
    for (std::size_t i = 1; i < w.text.size(); ++i)
        if (w.text[i] < '0' || w.text[i] > '9') return false;
    return true;
}

// Identifiers travel in the low half of WM_COMMAND's wParam.
std::string control_id_range(const Word& w) {
    // Expects a word that is_control_id has accepted, as it cuts off the first character without
    // looking at it. Digits too many for a long long come out of to_int at its limit and so fail
    // the comparison too.
    long long v = 0;
    if (!to_int(w.text.substr(1), v) || v > 65535)
        return w.text + " is out of range: a control identifier is from #0 to #65535";
    return "";
}

// An optional package name: a plain word naming a package of the build.
bool package_args(const Args& a) {
    // No argument at all is valid, since the name is optional. A name is letters and digits, which
    // keeps out separators, dots and blanks.
    if (a.empty()) return true;
    if (a.size() != 1 || a[0].quoted || a[0].text.empty()) return false;
    for (char c : a[0].text)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// A picture's name, a plain file name, then each of the optional words
// `options` at most once in their order (the order in which they are laid
// over the screen), and an optional caption in double quotes.
bool picture_args(const Args& a, std::initializer_list<const char*> options) {
    std::size_t n = a.size();
    // A quoted last word is taken off as the caption. With a single word nothing is taken off, so
    // a lone quoted word is refused as a name on the next line.
    if (n >= 2 && a.back().quoted) --n;
    if (n == 0 || a[0].quoted) return false;
    const std::string& name = a[0].text;
    // The name must stay a plain file name: a separator, "." or ".." would make it lead to another
    // directory or name a directory itself.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") return false;
    // i moves past each option found, in list order. For `shot a trail help` it goes from 1 to 2
    // to 3 and equals n. For `shot a help trail` the test for trail sees help and fails, help then
    // moves i to 2, and 2 is not 3. A repeated or unknown word is left over in the same way.
    std::size_t i = 1;
    for (const char* option : options)
        if (i < n && !a[i].quoted && a[i].text == option) ++i;
    return i == n;
}

// `coords` comes once, before every command but the device's settings
// (`screen`, `line-step`): "LINE: what is wrong", or "".
std::pair<int, std::string> check_coords(const std::vector<Command>& commands) {
    // The first command that is not a setting of the device; once it is set, a `coords` comes too
    // late.
    const Command* before = nullptr;
    const Command* seen = nullptr;
    for (const Command& cmd : commands) {
        const std::string verb = cmd.verb();
        if (verb == "coords") {
            // Tested before the order, so a second `coords` further down is reported as given
            // twice, with the line of the first, and not as misplaced.
            if (seen != nullptr)
                return {cmd.line, "'coords' given twice (first on line " + std::to_string(seen->line) + ")"};
            if (before != nullptr)
                return {cmd.line, "'coords' must come before every command but 'screen' and 'line-step'"};
            seen = &cmd;
        } else if (verb != "screen" && verb != "line-step" && before == nullptr) {
            before = &cmd;
        }
    }
    return {0, ""};
}

// Recordings do not nest, each ends with a stop, and none takes the file of
// a screenshot: "LINE: what is wrong", or "".
std::pair<int, std::string> check_recordings(const std::vector<Command>& commands) {
    // The recording now running, or null. The pointers here point into commands, which does not
    // change while they are in use.
    const Command* open = nullptr;
    std::vector<const Command*> shots, records;
    for (const Command& cmd : commands) {
        const std::string verb = cmd.verb();
        if (verb == "record") {
            if (open != nullptr)
                return {cmd.line, "a recording is already running (since line " + std::to_string(open->line) + ")"};
            open = &cmd;
            records.push_back(&cmd);
        } else if (verb == "stop") {
            if (open == nullptr) return {cmd.line, "'stop' without a 'record' before it"};
            open = nullptr;
        } else if (verb == "shot") {
            shots.push_back(&cmd);
        }
    }
    // The complaint goes to the line of the `record` itself, since there is no line where the
    // `stop` should have been.
    if (open != nullptr) return {open->line, "'record' without a 'stop' after it"};
    // Names are compared after the walk because the clash counts in either order: a shot may come
    // before or after the recording. The later of the two lines is reported. words[1] exists, as
    // each command has passed its rule, which demands a name.
    for (const Command* r : records)
        for (const Command* s : shots)
            if (r->words[1].text == s->words[1].text)
                return {std::max(r->line, s->line),
                        "a recording and a screenshot both named '" + r->words[1].text + "'"};
    return {0, ""};
}

// fault storage full|ok | fault power after N|ok
std::string fault_args(const Args& a) {
    // Tests the index itself, so it can be asked about words that may be missing.
    auto word = [&](std::size_t i, const char* text) { return i < a.size() && !a[i].quoted && a[i].text == text; };
    const bool ok = (a.size() == 2 && word(0, "storage") && (word(1, "full") || word(1, "ok"))) ||
                    (a.size() == 2 && word(0, "power") && word(1, "ok")) ||
                    (a.size() == 3 && word(0, "power") && word(1, "after") && is_int(a[2]));
    // Only `power after` has a third word. In the other forms within() finds nothing at index 2,
    // so the limit of writes does not touch them.
    return first_of({need(ok, "fault storage full|ok | fault power after N|ok"), within(a, 2, 1, kWrites)});
}

// The verb is as Command::verb() gives it, with `expect` and its second word as one, such as
// "expect text". The check sees just the words after the verb and answers "" or what is wrong.
struct Rule {
    const char* verb;
    Check check;
};

// The grammar of every command, as a table; a runner decides which it supports.
const std::vector<Rule>& rules() {
    // Built on the first call and kept until the program ends, so the reference returned stays
    // valid.
    static const std::vector<Rule> table = {
        {"screen", [](const Args& a) {
             // The numbers are thrown away: a rule judges whether the words can be read and does
             // not keep what it read.
             long long w, h;
             return need(a.size() == 1 && !a[0].quoted && parse_size(a[0].text, w, h),
                         "screen WxH (W and H from 64 to 2048)");
         }},
        {"coords", [](const Args& a) {
             long long w, h;
             return need(a.size() == 1 && !a[0].quoted && parse_size(a[0].text, w, h),
                         "coords WxH (the screen the coordinates were written for, W and H from 64 to 2048)");
         }},
        {"line-step", [](const Args& a) {
             return first_of({need(a.size() == 1 && ints(a, 0, 1), "line-step MS"), within(a, 0, 1, kLineStep)});
         }},
        {"install", [](const Args& a) { return need(package_args(a), "install [PACKAGE]"); }},
        {"uninstall", [](const Args& a) { return need(package_args(a), "uninstall [PACKAGE]"); }},
        {"launch", [](const Args& a) {
             // join_path_words has run by now, so an unquoted path with blanks in it counts as one
             // word here.
             return need((a.size() == 1 || (a.size() == 2 && a[1].quoted)), "launch PATH [\"ARGS\"]");
         }},
        {"kill", [](const Args& a) {
             // A name with blanks comes in double quotes.
             return need(a.size() == 1 && !a[0].text.empty() && a[0].text.find('\\') == std::string::npos,
                         "kill NAME | kill \"NAME\" (a program file name, e.g. contacts.exe)");
         }},
        {"write", [](const Args& a) { return need(a.size() == 2 && a[1].quoted, "write PATH \"TEXT\""); }},
        {"activate", [](const Args& a) { return need(a.size() == 1 && a[0].quoted, "activate \"TITLE\""); }},
        {"reg", [](const Args& a) {
             // Three forms of value: anything in quotes is text, even digits; an integer is a
             // number and has its range checked; the bare word `delete` is an order.
             return first_of({need(a.size() == 3 && a[1].quoted &&
                                       (a[2].quoted || is_int(a[2]) || a[2].text == "delete"),
                                   "reg KEY \"VALUE\" N|\"TEXT\"|delete"),
                              within(a, 2, 1, kRegNumber)});
         }},
        {"wait", [](const Args& a) {
             return first_of({need(a.size() == 1 && ints(a, 0, 1), "wait MS"), within(a, 0, 1, kDuration)});
         }},
        {"down", [](const Args& a) { return points_then_numbers(a, 1, 0, 0, "down X Y | down PLACE"); }},
        {"move", [](const Args& a) { return points_then_numbers(a, 1, 0, 0, "move X Y | move PLACE"); }},
        {"up", [](const Args& a) { return points_then_numbers(a, 1, 0, 0, "up X Y | up PLACE"); }},
        {"tap", [](const Args& a) {
             // The control form is tried first because read_point does not know `#ID` and would
             // answer with the usage line. Past this test a[0] is known to be an identifier, so
             // its range can be checked whatever comes after it.
             if (!a.empty() && is_control_id(a[0])) {
                 bool ok = a.size() == 1 || (a.size() == 2 && a[1].quoted) ||
                           (a.size() == 3 && a[1].quoted && !a[2].quoted && a[2].text == "box");
                 return first_of({need(ok, "tap #ID [\"ITEM\" [box]]"), control_id_range(a[0])});
             }
             return points_then_numbers(a, 1, 0, 0,
                                        "tap X Y | tap start|sip|softkey left|softkey right|panel \"KEY\" | tap #ID [\"ITEM\" [box]]");
         }},
        {"hold", [](const Args& a) { return points_then_numbers(a, 1, 1, 1, "hold X Y MS | hold PLACE MS"); }},
        {"stroke", [](const Args& a) {
             // The time is required and the number of moves is optional, hence one or two numbers
             // after the two points.
             return points_then_numbers(a, 2, 1, 2, "stroke X1 Y1 X2 Y2 MS [N] (either point may be a PLACE)");
         }},
        {"key", [](const Args& a) {
             bool known = false;
             std::string usage = "key ";
             for (const KeyName& k : key_names()) {
                 known = known || (a.size() == 1 && !a[0].quoted && a[0].text == k.name);
                 // "key " is four characters long, so the first name gets no bar before it and the
                 // later ones do: "key left|right|up" and so on.
                 usage += std::string(usage.size() > 4 ? "|" : "") + k.name;
             }
             return need(known, usage.c_str());
         }},
        {"choose", [](const Args& a) { return need(a.size() == 1 && a[0].quoted, "choose \"TEXT\""); }},
        {"rotate", [](const Args& a) { return need(a.empty(), "rotate"); }},
        {"date", [](const Args& a) {
             DeviceDate d;
             // With one argument a.back() is a[0] itself, so the one expression covers both forms.
             // The size is tested first because back() and a[0] need at least one word.
             const bool ok = (a.size() == 1 || a.size() == 2) && !a[0].quoted && !a.back().quoted &&
                             parse_date(a[0].text, a.size() == 2 ? &a[1].text : nullptr, d);
             return need(ok, "date YYYY-MM-DD [HH:MM] (a day of the years 1601 to 30827, a 24-hour time)");
         }},
        {"reset", [](const Args& a) { return need(a.empty(), "reset"); }},
        {"fault", fault_args},
        {"type", [](const Args& a) { return need(a.size() == 1 && a[0].quoted, "type \"TEXT\""); }},
        {"text", [](const Args& a) { return need(a.size() == 1 && a[0].quoted, "text \"TEXT\""); }},
        {"tab", [](const Args& a) { return need(a.size() == 1 && a[0].quoted, "tab \"TITLE\""); }},
        {"expect text", [](const Args& a) {
             bool ok = a.size() == 2 && is_control_id(a[0]) && a[1].quoted;
             // The range is asked for only when the shape holds: first_of's entries are all
             // computed, and control_id_range would otherwise read a word that may be missing or
             // empty.
             return first_of({need(ok, "expect text #ID \"TEXT\""), ok ? control_id_range(a[0]) : ""});
         }},
        {"expect items", [](const Args& a) {
             bool ok = !a.empty() && is_control_id(a[0]);
             // An identifier with no items after it is accepted. Starting from ok keeps the loop
             // from running on arguments already refused.
             for (std::size_t i = 1; ok && i < a.size(); ++i) ok = a[i].quoted;
             return first_of({need(ok, "expect items #ID \"A\" ..."), ok ? control_id_range(a[0]) : ""});
         }},
        {"expect state", [](const Args& a) {
             static const char* states[] = {"checked", "unchecked", "enabled", "disabled"};
             bool ok = a.size() == 2 && is_control_id(a[0]) && !a[1].quoted;
             bool known = false;
             // ok guards a[1], which need not exist when the shape is wrong.
             for (const char* st : states) known = known || (ok && a[1].text == st);
             return first_of({need(ok && known, "expect state #ID checked|unchecked|enabled|disabled"),
                              ok ? control_id_range(a[0]) : ""});
         }},
        {"shot", [](const Args& a) {
             // The options are given in the order they must be written in: `trail help` passes,
             // `help trail` does not.
             return need(picture_args(a, {"trail", "help"}), "shot NAME [trail] [help] (NAME: a plain file name)");
         }},
        {"record", [](const Args& a) {
             return need(picture_args(a, {"trail"}), "record NAME [trail] (NAME: a plain file name)");
         }},
        {"stop", [](const Args& a) { return need(a.empty(), "stop"); }},
        {"title", [](const Args& a) { return need(a.size() == 1 && a[0].quoted, "title \"TEXT\""); }},
        {"intro", [](const Args& a) { return need(a.size() == 1 && a[0].quoted, "intro \"TEXT\""); }},
        {"section", [](const Args& a) { return need(a.size() == 1 && a[0].quoted, "section \"TITLE\""); }},
        {"expect rect", [](const Args& a) {
             // When no window form fits, n is 0 and the && keeps ints() from running; within()
             // then looks at the wrong words, but its answer is not seen because the usage message
             // comes first.
             const std::size_t n = window_words(a, 4);
             return first_of({need(n > 0 && ints(a, n, 4), "expect rect CLASS [\"TITLE\"] L T R B"),
                              within(a, n, 4, kCoordinate)});
         }},
        {"expect visible", [](const Args& a) {
             const std::size_t n = window_words(a, 1);
             return need(n > 0 && !a.back().quoted && (a.back().text == "yes" || a.back().text == "no"),
                         "expect visible CLASS [\"TITLE\"] yes|no");
         }},
        {"send", [](const Args& a) {
             const std::size_t n = window_words(a, 3);
             long long msg = -1, wparam = 0, lparam = 0;
             // n above 0 means there are exactly three words after the window, so a[n] to a[n + 2]
             // exist; the && order matters here.
             bool ok = n > 0 && !a[n].quoted && !a[n + 1].quoted && !a[n + 2].quoted &&
                       to_message_word(a[n + 1].text, wparam) && to_message_word(a[n + 2].text, lparam);
             if (ok) msg = message_number(a[n].text);
             // The name table is asked first, then the word is read as a number. The second test
             // refuses a negative message number, which to_message_word by itself would let
             // through.
             if (ok && msg < 0) ok = to_message_word(a[n].text, msg) && msg >= 0;
             if (!ok)
                 return need(false, "send CLASS [\"TITLE\"] MESSAGE WPARAM LPARAM (MESSAGE: a WM_ name or a number "
                                    "from 0 to 0xFFFFFFFF; WPARAM, LPARAM: -2147483648 to 4294967295 or 0x and hex)");
             // Compares the number and not the name, so writing such a message as a number does
             // not get past the rule. A null lParam is allowed for all of them.
             for (ce::UINT pointer : kPointerMessages)
                 if (static_cast<ce::UINT>(msg) == pointer && lparam != 0)
                     return a[n].text + " carries a pointer in lParam: only 0 can be sent";
             return std::string();
         }},
        {"expect log", [](const Args& a) { return need(a.size() == 1 && a[0].quoted, "expect log \"TEXT\""); }},
        {"expect pixel", [](const Args& a) {
             unsigned colour = 0;
             // The word `not` is looked for in its place before the colour; the colour is always
             // the last word.
             const bool negated = a.size() == 4 && !a[2].quoted && a[2].text == "not";
             bool ok = (a.size() == 3 || negated) && ints(a, 0, 2) && !a.back().quoted && to_rgb(a.back().text, colour);
             return first_of({need(ok, "expect pixel X Y [not] RRGGBB"), within(a, 0, 2, kCoordinate)});
         }},
        {"step", [](const Args& a) { return need(a.size() == 1 && a[0].quoted, "step \"TEXT\""); }},
        {"windows", [](const Args& a) { return need(a.empty(), "windows"); }},
        {"expect foreground", [](const Args& a) {
             return need(a.size() == 1 && a[0].quoted, "expect foreground \"TITLE\"");
         }},
        {"expect window", [](const Args& a) {
             bool ok = (a.size() == 2 || (a.size() == 3 && a[1].quoted)) &&
                       (a.back().text == "present" || a.back().text == "absent");
             return need(ok, "expect window CLASS [\"TITLE\"] present|absent");
         }},
        {"expect process", [](const Args& a) {
             unsigned long code = 0;
             // The three forms differ by their second word. After `running`, a third word must be
             // quoted, as it is the program's arguments; after `exited` it must be a plain exit
             // code.
             bool ok = (a.size() == 2 && (a[1].text == "running" || a[1].text == "gone")) ||
                       (a.size() == 3 && a[1].text == "running" && a[2].quoted) ||
                       (a.size() == 3 && a[1].text == "exited" && !a[2].quoted && to_exit_code(a[2].text, code));
             return need(ok, "expect process NAME running [\"ARGS\"] | expect process NAME gone | "
                             "expect process NAME exited CODE (CODE: 0x and up to 8 hex digits, or 0 to 4294967295)");
         }},
        {"expect vscroll", [](const Args& a) {
             return first_of({need(a.size() == 3 && is_op(a[1]) && is_int(a[2]), "expect vscroll CLASS OP N"),
                              within(a, 2, 1, kExpected)});
         }},
        {"expect hscroll", [](const Args& a) {
             return first_of({need(a.size() == 3 && is_op(a[1]) && is_int(a[2]), "expect hscroll CLASS OP N"),
                              within(a, 2, 1, kExpected)});
         }},
        {"expect selection", [](const Args& a) {
             return first_of({need(a.size() == 3 && is_op(a[1]) && is_int(a[2]), "expect selection CLASS OP N"),
                              within(a, 2, 1, kExpected)});
         }},
        {"expect check", [](const Args& a) {
             bool ok = a.size() == 3 && is_int(a[1]) && !a[2].quoted &&
                       (a[2].text == "checked" || a[2].text == "unchecked");
             return first_of({need(ok, "expect check CLASS INDEX checked|unchecked"), within(a, 1, 1, kIndex)});
         }},
        {"expect proc", [](const Args& a) {
             std::size_t n = a.size();
             // Dropping the mark leaves the two shapes, CLASS MODULE and CLASS "TITLE" MODULE, for
             // the count below. With fewer than three words it is not dropped.
             if (n >= 3 && !a.back().quoted && a.back().text == "(unloaded)") --n;  // "MODULE (unloaded)"
             return need(n == 2 || (n == 3 && a[1].quoted), "expect proc CLASS [\"TITLE\"] MODULE [(unloaded)]");
         }},
        {"expect procs", [](const Args& a) {
             return need(a.size() == 1 && !a[0].quoted && a[0].text == "own", "expect procs own");
         }},
        {"expect menu", [](const Args& a) {
             // The loop alone would accept an empty list, so at least one text is asked for here.
             bool ok = !a.empty();
             for (const Word& w : a) ok = ok && w.quoted;
             return need(ok, "expect menu \"TEXT\" ...");
         }},
        {"expect message", [](const Args& a) {
             bool ok = (a.size() == 2 && a[0].quoted && a[1].quoted) ||
                       (a.size() == 1 && !a[0].quoted && a[0].text == "absent");
             return need(ok, "expect message \"CAPTION\" \"TEXT\" | expect message absent");
         }},
        {"expect file", [](const Args& a) {
             bool ok = false;
             if (a.size() == 2 && a[1].text == "absent" && !a[1].quoted) ok = true;
             if (a.size() == 3 && (a[1].text == "text" || a[1].text == "contains") && a[2].quoted) ok = true;
             if (a.size() >= 2 && a[1].text == "bytes") {
                 // `bytes` with nothing after it passes.
                 ok = true;
                 for (std::size_t i = 2; i < a.size(); ++i) ok = ok && is_hex_byte(a[i]);
             }
             return need(ok, "expect file PATH bytes HEX ... | text \"...\" | contains \"...\" | absent");
         }},
        {"expect reg", [](const Args& a) {
             return first_of({need(a.size() == 3 && a[1].quoted &&
                                       (a[2].quoted || is_int(a[2]) || a[2].text == "absent"),
                                   "expect reg KEY \"VALUE\" N|\"TEXT\"|absent"),
                              within(a, 2, 1, kRegNumber)});
         }},
    };
    return table;
}

// A device path or registry key may hold spaces ("\Program Files\Zemrick"):
// unquoted words in its place are joined until the word that ends it.
void join_path_words(const std::string& verb, std::vector<Word>& words) {
    // Index of the first word of the path: after the verb, which takes two words when it begins
    // with `expect`.
    std::size_t first = verb.rfind("expect ", 0) == 0 ? 2 : 1;
    bool joins = verb == "launch" || verb == "write" || verb == "reg" || verb == "expect reg" ||
                 verb == "expect file";
    // A path in quotes is already one word and stays as it is.
    if (!joins || words.size() <= first || words[first].quoted) return;
    auto ends_path = [&](const Word& w) {
        if (w.quoted) return true;
        // Here the path is followed by a plain word, so these four end it. A path that has one of
        // them as a whole word between blanks must be written in quotes.
        if (verb == "expect file")
            return w.text == "bytes" || w.text == "text" || w.text == "contains" || w.text == "absent";
        // For the other verbs a quoted word ends the path. For `launch` without arguments there is
        // none, and the path runs to the end of the line.
        return false;
    };
    // last is the index of the path's final word. The first word is taken without asking
    // ends_path, so a file simply named `text` can be a path.
    std::size_t last = first;
    while (last + 1 < words.size() && !ends_path(words[last + 1])) ++last;
    // split_line has dropped the blanks, so the words are joined with one space each, however many
    // stood there. For `launch \Program Files\a.exe "x"`, first is 1 and last is 2: words[1]
    // becomes `\Program Files\a.exe` and words[2] is erased.
    for (std::size_t i = first + 1; i <= last; ++i) words[first].text += " " + words[i].text;
    words.erase(words.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                words.begin() + static_cast<std::ptrdiff_t>(last) + 1);
}

}  // namespace

// Reads one point starting at words[at]. On success `at` stands behind it: one word on for `start`
// and `sip`, two for the other forms. On false neither `at` nor out has changed. Coordinates are
// not held to a range here; point_range does that.
bool read_point(const std::vector<Word>& words, std::size_t& at, PointSpec& out) {
    if (at >= words.size() || words[at].quoted) return false;
    const std::string& w = words[at].text;
    static const std::pair<const char*, Place> single[] = {{"start", Place::Start}, {"sip", Place::Sip}};
    for (const auto& [name, place] : single) {
        if (w != name) continue;
        out = PointSpec{place, 0, 0, {}};
        ++at;
        return true;
    }
    if (w == "panel") {
        // The key comes in quotes and may not be empty, which keeps it apart from a plain word
        // after the point.
        if (at + 1 >= words.size() || !words[at + 1].quoted || words[at + 1].text.empty()) return false;
        out = PointSpec{Place::PanelKey, 0, 0, words[at + 1].text};
        at += 2;
        return true;
    }
    if (w == "softkey") {
        if (at + 1 >= words.size() || words[at + 1].quoted) return false;
        const std::string& side = words[at + 1].text;
        if (side != "left" && side != "right") return false;
        out = PointSpec{side == "left" ? Place::SoftkeyLeft : Place::SoftkeyRight, 0, 0, {}};
        at += 2;
        return true;
    }
    long long x = 0, y = 0;
    // Both words must be plain integers. The size is tested first, as the second word may be
    // missing.
    if (at + 1 >= words.size() || words[at + 1].quoted || !to_int(w, x) || !to_int(words[at + 1].text, y)) return false;
    out = PointSpec{Place::None, x, y, {}};
    at += 2;
    return true;
}

// Views a table that lives as long as the program, so the span may be kept.
std::span<const KeyName> key_names() { return kKeyNames; }

// The counterpart of split_line: it escapes the same five characters, so a quoted text reads back
// as it was, and line breaks in it cannot split the script's line. The text a"b becomes "a\"b".
// Other bytes go through unchanged.
std::string quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default: out += c;
        }
    }
    return out + "\"";
}

bool parse_size(const std::string& text, long long& width, long long& height) {
    // Split at the first x: "240x320" gives 240 and 320. A second x ends up in the height and
    // makes to_int refuse it. The results may be written even when the answer is false, so use
    // them after true alone.
    const auto x = text.find('x');
    return x != std::string::npos && to_int(text.substr(0, x), width) && to_int(text.substr(x + 1), height) &&
           width >= 64 && height >= 64 && width <= 2048 && height <= 2048;
}

bool to_message_word(const std::string& s, long long& out) {
    unsigned long code = 0;
    // Hex and unsigned decimals are taken first; what is left is signed decimals. The value is
    // kept as written: 0xFFFFFFFF gives 4294967295 and -1 gives -1, though both are the same 32
    // bits.
    if (to_exit_code(s, code)) {
        out = static_cast<long long>(code);
        return true;
    }
    long long v = 0;
    if (!to_int(s, v) || v < -2147483648LL || v > 4294967295LL) return false;
    out = v;
    return true;
}

long long message_number(const std::string& name) {
    for (const MessageName& m : kMessageNames)
        if (name == m.name) return m.number;
    // 0 is a real message, WM_NULL, so a miss needs a value that no unsigned number can have.
    return -1;
}

bool parse_date(const std::string& date, const std::string* time, DeviceDate& out) {
    // Digits at the given places of a text of a fixed shape, read as numbers.
    auto fields = [](const std::string& text, const std::string& shape, std::initializer_list<int*> into) {
        // With equal lengths, one index serves both texts in the loop below. The fixed shape also
        // bounds each number to at most four digits, so std::stoi cannot overflow.
        if (text.size() != shape.size()) return false;
        // A 'd' in the shape stands for a digit; any other character must match as it is.
        for (std::size_t i = 0; i < shape.size(); ++i)
            if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i]) return false;
        std::size_t at = 0;
        // The search for the next digit has no end test. It relies on the shape check above and on
        // callers passing one target for each run of digits in the shape. "2007-06-15" gives 2007
        // from places 0 to 3, then 6 from 5 and 6, then 15 from 8 and 9.
        for (int* field : into) {
            while (!std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
            std::size_t end = at;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
            *field = std::stoi(text.substr(at, end - at));
            at = end;
        }
        return true;
    };
    DeviceDate d;
    if (!fields(date, "dddd-dd-dd", {&d.year, &d.month, &d.day})) return false;
    // Without a time the hour and minute keep the values a new DeviceDate has.
    if (time != nullptr && !fields(*time, "dd:dd", {&d.hour, &d.minute})) return false;
    // The calendar decides about the day: 2007-02-30 has the right shape but ok() is false for it,
    // and 02-29 holds in leap years alone.
    const std::chrono::year_month_day ymd{std::chrono::year(d.year), std::chrono::month(static_cast<unsigned>(d.month)),
                                          std::chrono::day(static_cast<unsigned>(d.day))};
    if (!ymd.ok() || d.year < 1601 || d.year > 30827 || d.hour > 23 || d.minute > 59) return false;
    // Written after the last check, so a refused date leaves the caller's value alone.
    out = d;
    return true;
}

bool to_rgb(const std::string& s, unsigned& out) {
    // The length and digit checks come first because strtoul by itself would also take blanks, a
    // sign or a 0x prefix. "FF8000" gives 0xFF8000, with red in the highest of the three bytes.
    if (s.size() != 6) return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    out = static_cast<unsigned>(std::strtoul(s.c_str(), nullptr, 16));
    return true;
}

// The number of a `#ID` word, or -1 when the word is no identifier. No upper limit is applied
// here; the rules do that with control_id_range.
long long control_id(const Word& word) {
    long long v = -1;
    if (!is_control_id(word) || !to_int(word.text.substr(1), v)) return -1;
    return v;
}

std::string Command::verb() const {
    // Needs at least one word; parse() asks after it has passed over empty lines. A lone `expect`
    // stays as it is, matches no rule and is reported as an unknown command.
    if (words[0].text == "expect" && words.size() > 1) return "expect " + words[1].text;
    return words[0].text;
}

bool to_int(const std::string& s, long long& out) {
    std::size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    // Catches the empty text as well as a lone sign.
    if (i == s.size()) return false;
    // strtoll alone would read "12ab" as 12 and skip leading blanks, so each character is checked
    // before it.
    for (std::size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    // Numbers beyond what a long long holds come out at its limit, which is
    // out of every command's range.
    out = std::strtoll(s.c_str(), nullptr, 10);
    return true;
}

bool to_exit_code(const std::string& s, unsigned long& out) {
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        // Two characters of prefix and at most eight digits, which fits 32 bits. A bare "0x" is
        // too short for this branch and fails as a decimal below.
        if (s.size() > 10) return false;
        for (std::size_t i = 2; i < s.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
        out = std::strtoul(s.c_str() + 2, nullptr, 16);
        return true;
    }
    long long v = 0;
    // to_int allows a sign, so it is refused here: a code is unsigned. Larger numbers fail the
    // upper limit, also when to_int has cut them to its own.
    if (s.empty() || s[0] == '-' || s[0] == '+' || !to_int(s, v) || v > 4294967295LL) return false;
    out = static_cast<unsigned long>(v);
    return true;
}

bool compare(long long found, const std::string& op, long long expected) {
    if (op == "=") return found == expected;
    if (op == "!=") return found != expected;
    if (op == "<") return found < expected;
    if (op == "<=") return found <= expected;
    if (op == ">") return found > expected;
    // Reached for ">=" and for any text not named above; is_op keeps others out of the scripts'
    // comparisons.
    return found >= expected;
}

// Stops at the first problem. A script with an error has no commands, so a caller cannot run the
// part before the bad line.
Script parse(std::string_view text, const std::string& file_name) {
    Script script;
    // Editors may start a UTF-8 file with a byte-order mark: it is no command.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int line_no = 0;
    std::size_t pos = 0;
    // The <= lets an empty text, and the empty rest after a final line break, count as a last
    // line; that line has no words and ends the loop at the break below.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++line_no;
        // Just records the error; the caller of fail must return itself.
        auto fail = [&](const std::string& what) {
            script.error = file_name + ":" + std::to_string(line_no) + ": " + what;
            script.commands.clear();
        };
        if (line.find('\0') != std::string_view::npos) {
            fail("a NUL byte in the line");
            return script;
        }
        Command cmd;
        cmd.line = line_no;
        std::string error;
        if (!split_line(line, cmd.words, error)) {
            fail(error);
            return script;
        }
        if (cmd.words.empty()) {
            if (end == text.size()) break;
            continue;
        }
        // verb() does not look at the quoted flag, so without this test a quoted "tap" would pass
        // as the command.
        if (cmd.words[0].quoted) {
            fail("a line starts with a command, not with text in quotes");
            return script;
        }
        std::string verb = cmd.verb();
        // Must come before the rule's check, which counts a path as one word. The verb's own words
        // are not touched, so verb stays right.
        join_path_words(verb, cmd.words);
        const Rule* rule = nullptr;
        for (const Rule& r : rules())
            if (verb == r.verb) rule = &r;
        if (rule == nullptr) {
            fail("unknown command '" + verb + "'");
            return script;
        }
        // The arguments are a copy without the verb; cmd.words keeps the verb, so an argument's
        // index there is higher by one or two.
        std::size_t skip = verb.rfind("expect ", 0) == 0 ? 2 : 1;
        Args args(cmd.words.begin() + static_cast<std::ptrdiff_t>(skip), cmd.words.end());
        if (std::string problem = rule->check(args); !problem.empty()) {
            fail(problem);
            return script;
        }
        // The source is the line as it was typed, with its comment and its inner blanks, less the
        // blanks and carriage return at the end.
        std::string_view src = line;
        while (!src.empty() && (src.back() == '\r' || src.back() == ' ' || src.back() == '\t'))
            src.remove_suffix(1);
        cmd.source = std::string(src);
        script.commands.push_back(std::move(cmd));
        if (end == text.size()) break;
    }
    // These run after all lines have passed their rules, as they need the whole list and read
    // arguments the rules have vouched for. The first problem found wins, recordings before
    // coords, and carries its own line number.
    for (auto check : {check_recordings, check_coords}) {
        if (auto [line, problem] = check(script.commands); !problem.empty()) {
            script.error = file_name + ":" + std::to_string(line) + ": " + problem;
            script.commands.clear();
            break;
        }
    }
    return script;
}

}  // namespace scenario
