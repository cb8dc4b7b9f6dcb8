/*
 * Checks windows and pixels for a scenario, sends messages to windows, and converts between
 * scenario numbers and screen pixels. run_screen_command picks a handler by verb; the handler
 * splits the words, scales the coordinates if it has them, finds its window and reports a mismatch
 * through the context's fail callback, not through a return value. ScreenCoords keeps the size the
 * scenario was written for, so written_for has to run before the conversions that should scale.
 * Window lookups try the shell's windows and the foreground program before top-level windows at
 * large.
 */
#include "device/frontend/ScreenCommands.h"

#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <vector>

#include "device/core/Programs.h"
#include "device/core/WindowManager.h"
#include "device/gdi/Compositor.h"
#include "device/shell/InputPanel.h"
#include "platform/api/shell.h"
#include "platform/api/text.h"
#include "platform/api/window.h"

namespace pocketsim {

namespace {

using scenario::Command;
using scenario::Place;

// a * b / c rounded half up (towards +infinity on a tie), for any sign of a.
long long scaled(long long a, long long b, long long c) {
    // Adding half of c before dividing gives the rounding, and doubling both sides keeps it in
    // whole numbers. C++ division truncates towards zero, so a negative num is rounded down by
    // hand: 5 * 1 / 2 gives 12 / 4 = 3, and -5 * 1 / 2 gives -((8 + 3) / 4) = -2.
    const long long num = 2 * a * b + c, den = 2 * c;
    return num >= 0 ? num / den : -((-num + den - 1) / den);
}

ce::RECT rect_of(ce::HWND hwnd) {
    ce::RECT r{};
    ce::GetWindowRect(hwnd, &r);
    return r;
}

ce::POINT centre_of(const ce::RECT& r) { return ce::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

std::string rect_text(const ce::RECT& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom);
}

std::string handle_text(ce::HWND hwnd) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%05lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(hwnd)));
    return buf;
}

std::string colour_text(unsigned c) {
    char buf[8];
    // The mask holds the text to six digits, which with the terminator fits the eight bytes.
    std::snprintf(buf, sizeof buf, "%06X", c & 0xFFFFFFu);
    return buf;
}

// The window words of a check (CLASS or CLASS "TITLE" after the verb) and
// the index of the first word after them.
struct NamedWindow {
    // Both pointers lead into the Command's own words, so a NamedWindow must not outlive the
    // command. title is null when none was given, which matches any title.
    const std::string* cls;
    const std::string* title;
    std::size_t next;
};

// Only a quoted word counts as a title, which is how a title is told from the arguments that
// follow. With first = 2, next is 4 when word 3 is quoted and 3 when it is not.
NamedWindow named_window(const Command& cmd, std::size_t first) {
    const bool titled = first + 1 < cmd.words.size() && cmd.words[first + 1].quoted;
    return NamedWindow{&cmd.words[first].text, titled ? &cmd.words[first + 1].text : nullptr, first + (titled ? 2 : 1)};
}

std::string window_name(const NamedWindow& w) {
    return *w.cls + (w.title != nullptr ? " \"" + *w.title + "\"" : "");
}

long long number(const Command& cmd, std::size_t i) {
    long long v = 0;
    scenario::to_int(cmd.words[i].text, v);
    return v;
}

void expect_rect(const Command& cmd, const ScreenCoords& coords, const ScreenCommandContext& context) {
    const NamedWindow named = named_window(cmd, 2);
    const std::size_t n = named.next;
    // Each edge is scaled as a position, not as a width or height, so two windows that share an
    // edge in the scenario's numbers share it after rounding too.
    const ce::RECT want{static_cast<ce::LONG>(coords.x(number(cmd, n))), static_cast<ce::LONG>(coords.y(number(cmd, n + 1))),
                        static_cast<ce::LONG>(coords.x(number(cmd, n + 2))),
                        static_cast<ce::LONG>(coords.y(number(cmd, n + 3)))};
    ce::HWND hwnd = find_any_window(*named.cls, named.title);
    if (hwnd == nullptr) {
        context.fail(cmd, rect_text(want), "no window " + window_name(named));
        return;
    }
    const ce::RECT found = rect_of(hwnd);
    if (rect_text(found) != rect_text(want)) context.fail(cmd, rect_text(want), rect_text(found));
}

// An absent window fails the check even when "no" is wanted, so hidden and missing are told apart.
void expect_visible(const Command& cmd, const ScreenCommandContext& context) {
    const NamedWindow named = named_window(cmd, 2);
    const std::string& want = cmd.words.back().text;
    ce::HWND hwnd = find_any_window(*named.cls, named.title);
    if (hwnd == nullptr) {
        context.fail(cmd, want, "no window " + window_name(named));
        return;
    }
    const std::string found = ce::IsWindowVisible(hwnd) ? "yes" : "no";
    if (found != want) context.fail(cmd, want, found);
}

void expect_pixel(const Command& cmd, const ScreenCoords& coords, const ScreenCommandContext& context) {
    const long long x = coords.x(number(cmd, 2)), y = coords.y(number(cmd, 3));
    // Six words mean the form with a negating word before the colour; the colour is the last word
    // either way.
    const bool negated = cmd.words.size() == 6;
    unsigned want = 0;
    scenario::to_rgb(cmd.words.back().text, want);
    const std::string expected = (negated ? "not " : "") + colour_text(want);
    const device::gdi::Surface screen = device::compose_screen();
    // The range is tested on the long long values, before the casts to int below could cut a large
    // one down to a valid position. A point off the screen fails the negated form as well.
    if (x < 0 || y < 0 || x >= screen.width() || y >= screen.height()) {
        context.fail(cmd, expected, "(" + std::to_string(x) + "," + std::to_string(y) + ") lies off the " +
                                        std::to_string(screen.width()) + "x" + std::to_string(screen.height()) +
                                        " screen");
        return;
    }
    const unsigned found = screen.pixel(static_cast<int>(x), static_cast<int>(y)) & 0xFFFFFFu;
    // Fails when the colours match but should not, or differ but should match: both sides are then
    // equal.
    if ((found == want) == negated) context.fail(cmd, expected, colour_text(found));
}

// SendMessage from the driver, as any program might send it; the answer goes to the log.
void send(const Command& cmd, const ScreenCommandContext& context) {
    const NamedWindow named = named_window(cmd, 1);
    const std::size_t n = named.next;
    long long msg = scenario::message_number(cmd.words[n].text), wparam = 0, lparam = 0;
    // A negative answer means the word has no message number by name, so it is read as a number
    // instead.
    if (msg < 0) scenario::to_message_word(cmd.words[n].text, msg);
    // The casts in the call below treat the two words differently: 0xFFFFFFFF goes out as
    // 4294967295 in wparam but as -1 in lparam, because lparam passes through a signed 32-bit
    // type.
    scenario::to_message_word(cmd.words[n + 1].text, wparam);
    scenario::to_message_word(cmd.words[n + 2].text, lparam);
    ce::HWND hwnd = find_any_window(*named.cls, named.title);
    if (hwnd == nullptr) {
        context.fail(cmd, "a window " + window_name(named), "none");
        return;
    }
    // Parameters travel as the platform's 32-bit words.
    const auto result = ce::SendMessage(hwnd, static_cast<ce::UINT>(msg),
                                        static_cast<ce::WPARAM>(static_cast<std::uint32_t>(wparam)),
                                        static_cast<ce::LPARAM>(static_cast<std::int32_t>(lparam)));
    context.emit("sent " + cmd.words[n].text + " to " + handle_text(hwnd) + " " + window_name(named) + ": " +
                 std::to_string(static_cast<long long>(result)));
}

}  // namespace

void ScreenCoords::written_for(long long width, long long height) {
    width_ = width;
    height_ = height;
}

// Asks for the screen size on each call, so a turned screen counts from the next conversion on.
void ScreenCoords::scale(bool horizontal, long long& to, long long& from) const {
    scale(horizontal, ce::GetSystemMetrics(ce::SM_CXSCREEN), ce::GetSystemMetrics(ce::SM_CYSCREEN), to, from);
}

// Takes the screen size as arguments so that spec_for can use it without a device call. For a
// scenario written for 240x320 on a 640x480 screen, w and h swap to 320 and 240, and both axes
// scale by 2. A square screen or a square scenario size never swaps.
void ScreenCoords::scale(bool horizontal, long long screen_w, long long screen_h, long long& to, long long& from) const {
    long long w = width_, h = height_;
    // The scenario turns with the screen.
    if ((screen_w > screen_h && w < h) || (screen_w < screen_h && w > h)) std::swap(w, h);
    to = horizontal ? screen_w : screen_h;
    from = horizontal ? w : h;
}

long long ScreenCoords::x(long long v) const {
    // Zero stands for no scaling, and leaving here also keeps a zero divisor out of scaled.
    if (width_ == 0) return v;
    long long to = 0, from = 0;
    scale(true, to, from);
    return scaled(v, to, from);
}

long long ScreenCoords::y(long long v) const {
    if (height_ == 0) return v;
    long long to = 0, from = 0;
    scale(false, to, from);
    return scaled(v, to, from);
}

scenario::PointSpec ScreenCoords::spec_for(ce::POINT p, long long screen_w, long long screen_h) const {
    if (width_ == 0) return scenario::PointSpec{Place::None, p.x, p.y, {}};
    // The number whose scaled value lies nearest the pixel: the pixel itself
    // whenever the scenario's grid reaches it.
    const auto nearest = [&](bool horizontal, long long pixel) {
        long long to = 0, from = 0;
        scale(horizontal, screen_w, screen_h, to, from);
        // The division truncates, so the guess can lie beside the best number and its neighbours
        // are tried as well. Going from 240 to 320, pixel 1 gives guess 0, which scales to 0,
        // while 1 scales to 1 and wins. On a tie the guess stays, because only a strictly smaller
        // distance replaces it.
        const long long guess = pixel * from / to;
        long long best = guess;
        for (long long v = guess - 1; v <= guess + 2; ++v)
            if (std::llabs(scaled(v, to, from) - pixel) < std::llabs(scaled(best, to, from) - pixel)) best = v;
        return best;
    };
    return scenario::PointSpec{Place::None, nearest(true, p.x), nearest(false, p.y), {}};
}

std::optional<ce::POINT> ScreenCoords::point(const scenario::PointSpec& spec, std::string* why) const {
    if (spec.place == Place::None)
        return ce::POINT{static_cast<ce::LONG>(x(spec.x)), static_cast<ce::LONG>(y(spec.y))};
    ce::HWND taskbar = ce::FindWindow(u"HHTaskBar", nullptr);
    ce::HWND sip = ce::FindWindow(u"MS_SIPBUTTON", nullptr);
    // A case that finds its window absent or hidden breaks out to the shared message at the end;
    // cases with a reason of their own set why and return at once. why is written only on failure,
    // and must not be null then.
    switch (spec.place) {
        case Place::Start: {
            // The Start flag fills a square of the bar's height at its left end.
            if (taskbar == nullptr || !ce::IsWindowVisible(taskbar)) break;
            const ce::RECT r = rect_of(taskbar);
            // For a bar from 0,0 to 240,26 the side is 26 and the point is 13,13.
            const ce::LONG side = r.bottom - r.top;
            return ce::POINT{r.left + side / 2, r.top + side / 2};
        }
        case Place::Sip:
            if (sip == nullptr || !ce::IsWindowVisible(sip)) break;
            return centre_of(rect_of(sip));
        case Place::SoftkeyLeft:
        case Place::SoftkeyRight: {
            // The soft keys lie either side of the input-panel button's place.
            ce::HWND fg = ce::GetForegroundWindow();
            ce::HWND bar = fg != nullptr ? ce::SHFindMenuBar(fg) : nullptr;
            if (bar == nullptr || sip == nullptr || !ce::IsWindowVisible(bar)) {
                *why = "the foreground program shows no menu bar";
                return std::nullopt;
            }
            // The button must exist but need not be visible, since only its place splits the bar.
            // With a bar from 0 to 240 and a button from 104 to 136, the left key is hit at 52 and
            // the right one at 188.
            const ce::RECT b = rect_of(bar), s = rect_of(sip);
            const ce::LONG mid_y = (b.top + b.bottom) / 2;
            if (spec.place == Place::SoftkeyLeft) return ce::POINT{(b.left + s.left) / 2, mid_y};
            return ce::POINT{(s.right + b.right) / 2, mid_y};
        }
        case Place::PanelKey: {
            ce::RECT key{};
            if (device::input_panel_key(spec.key, &key)) return centre_of(key);
            *why = device::input_panel_shown() ? "the input panel has no key \"" + spec.key + "\""
                                               : "the input panel is not up";
            return std::nullopt;
        }
        case Place::None:
            break;
    }
    *why = spec.place == Place::Start ? "the task bar is hidden" : "the input-panel button is hidden";
    return std::nullopt;
}

// The order of the tests matters: a shell class or the menu bar is answered at once, even with
// null, and title is ignored for them. Only other classes reach the walk through the foreground
// window's tree, where the foreground window itself can match. Names and titles compare without
// regard to case.
ce::HWND find_named_window(const std::string& cls, const std::string* title) {
    std::u16string wanted = ce::AnsiToWide(cls);
    for (const char16_t* shell : {u"HHTaskBar", u"MS_SIPBUTTON", u"DesktopExplorerWindow"})
        if (device::equal_ignore_case(wanted, shell)) return ce::FindWindow(shell, nullptr);
    ce::HWND fg = ce::GetForegroundWindow();
    if (fg == nullptr) return nullptr;
    if (device::equal_ignore_case(wanted, u"menu_worker")) return ce::SHFindMenuBar(fg);
    device::Device& dev = device::Device::get();
    // Held while the walk follows the window pointers, and released on return, so the caller gets
    // a handle and not a pointer into the tree.
    device::Lock lk(dev.mu);
    std::vector<device::Window*> stack{dev.window(fg)};
    while (!stack.empty()) {
        device::Window* w = stack.back();
        stack.pop_back();
        if (w == nullptr) continue;
        if (device::equal_ignore_case(w->cls->name, wanted) &&
            (title == nullptr || device::equal_ignore_case(w->title, ce::AnsiToWide(*title))))
            return w->handle;
        // Pushed last to first, so the first child is popped next and the walk visits children in
        // their own order.
        for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
}

ce::HWND find_any_window(const std::string& cls, const std::string* title) {
    if (ce::HWND hwnd = find_named_window(cls, title)) return hwnd;
    std::u16string wanted = ce::AnsiToWide(cls);
    // Kept in a local because FindWindow gets a pointer into it. Without a title a null pointer is
    // passed, which accepts any title, where an empty string would ask for an empty one.
    std::u16string text = title != nullptr ? ce::AnsiToWide(*title) : u"";
    return ce::FindWindow(wanted.c_str(), title != nullptr ? text.c_str() : nullptr);
}

// True means the command was recognised, not that its check passed.
bool run_screen_command(const Command& cmd, const ScreenCoords& coords, const ScreenCommandContext& context) {
    const std::string verb = cmd.verb();
    if (verb == "expect rect") expect_rect(cmd, coords, context);
    else if (verb == "expect visible") expect_visible(cmd, context);
    else if (verb == "expect pixel") expect_pixel(cmd, coords, context);
    else if (verb == "send") send(cmd, context);
    else return false;
    return true;
}

}  // namespace pocketsim
