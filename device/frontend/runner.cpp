/*
 * Runs a scenario script against the simulated device and reports through an emit callback what
 * was done and what failed. Runner first reads the settings out of the script and boots the device
 * with them. It then plays the commands one at a time: each is stamped with the device time,
 * carried out or checked, and followed by a settle of the device. A failed check is counted and
 * reported but does not stop the script, and finish turns the count into the exit code. Player
 * wraps Runner for callers that drive the device step by step, and run goes through a whole
 * script. The device must be booted before any command is played, and finish shuts it down.
 */
#include "device/frontend/runner.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "device/core/Device.h"
#include "device/core/Input.h"
#include "device/core/Programs.h"
#include "device/core/WindowManager.h"
#include "device/controls/ComboPopup.h"
#include "device/frontend/DialogCommands.h"
#include "device/frontend/ScreenCommands.h"
#include "device/frontend/PowerCommands.h"
#include "device/frontend/Showcase.h"
#include "device/gdi/Compositor.h"
#include "device/installer/Installer.h"
#include "device/shell/MessageBox.h"
#include "device/shell/PopupMenu.h"
#include "device/storage/FileSystem.h"
#include "device/storage/Registry.h"
#include "device/storage/Storage.h"
#include "platform/api/controls.h"
#include "platform/api/shell.h"
#include "platform/api/text.h"
#include "platform/api/threads.h"

namespace pocketsim {

namespace {

using device::Device;
using device::Lock;
using device::Window;
using scenario::Command;

// The exit code of a program that `kill` ends.
constexpr ce::UINT kKilledExitCode = 1;
// Characters of a title that `windows` shows.
constexpr std::size_t kTitleShown = 40;

// Holds the state of one run: the settings, the failure count, the device's log lines and the
// pictures. It is tied to one address, because the log sink set in boot captures this and the
// device calls it while it runs.
class Runner {
public:
    Runner(const Options& options, const std::function<void(const std::string&)>& emit)
        : options_(options),
          emit_(emit),
          width_(options.screen_width),
          height_(options.screen_height),
          showcase_(options.out_dir, emit) {}

    // Boots the device for the script: its settings (and the size its
    // coordinates were written for) come before every other command, as the
    // device's when it boots. 0, or 2 when it cannot run as written.
    int boot(const scenario::Script& script) {
        // Turns true at the first command that is not a setting. A screen or line-step line after
        // that is refused with 2, before any device exists, so nothing has to be shut down. With
        // "wait 100" followed by a screen line, the wait sets booted and the screen line is
        // refused.
        bool booted = false;
        long long line_step_ms = options_.line_step_ms;
        for (const Command& cmd : script.commands) {
            const std::string verb = cmd.verb();
            if (verb != "screen" && verb != "line-step" && verb != "coords") {
                booted = true;
                continue;
            }
            // Skipped ahead of the booted test, so a coords line may stand anywhere in the script.
            // The second loop reads them all before the device boots.
            if (verb == "coords") continue;
            if (booted) return refuse(cmd, "'" + verb + "' must come before every other command");
            if (verb == "line-step") {
                scenario::to_int(cmd.words[1].text, line_step_ms);
                continue;
            }
            // Overwrites the size taken from the options, so the script wins over them, and of
            // several screen lines the last one read counts.
            scenario::parse_size(cmd.words[1].text, width_, height_);
        }
        // A pass of its own, so that coords_ is complete before the first command turns a point
        // into a place on the screen.
        for (const Command& cmd : script.commands) {
            long long w = 0, h = 0;
            if (cmd.verb() == "coords" && scenario::parse_size(cmd.words[1].text, w, h)) coords_.written_for(w, h);
        }
        device::Config config;
        config.screen_width = static_cast<int>(width_);
        config.screen_height = static_cast<int>(height_);
        config.line_step_ms = static_cast<ce::DWORD>(line_step_ms);
        config.virtual_clock = true;
        // The device folder stays after the run, for a look at what the programs wrote.
        config.host_root = (std::filesystem::path(options_.out_dir) / "device").string();
        config.state_dir = options_.out_dir;
        config.log_sink = [this](const std::string& line) {
            {
                // Device threads may log while expect_log reads the list, hence the mutex. Its
                // scope ends before emit_, so a slow receiver does not keep other threads from
                // adding their lines.
                std::lock_guard<std::mutex> g(device_log_mu_);
                device_log_.push_back(line);
            }
            emit_(line);
        };
        Device::boot(config);
        return 0;
    }

    void play(const Command& cmd) {
        // boot has already used these settings. They are passed over without a stamp, so they
        // leave no line in the log.
        if (cmd.verb() == "screen" || cmd.verb() == "line-step" || cmd.verb() == "coords") return;
        // Stamped before the command runs, so the line shows the time it starts at and stands
        // above whatever the command makes the device log.
        stamp(cmd.source);
        // A power command is handled entirely by run_power_command. When that returns true,
        // neither execute nor the settle after it runs.
        if (!run_power_command(cmd, emit_)) {
            execute(cmd);
            settle();
        }
        // Called after each command, since the power may go during any of them. The namespace has
        // to be spelled out: the member of the same name hides the free function inside this
        // class.
        pocketsim::boot_after_power_cut(emit_);
        showcase_.catch_up(device_now());
    }

    // Waits as `wait` does, for as long as `look` decides while the device
    // keeps pace with the host: the device time waited.
    std::uint64_t wait_live(const Device::LiveLook& look) {
        const std::uint64_t start = device_now();
        {
            // The scope lets go of the device lock before settle and device_now, which take it
            // themselves.
            Device& dev = Device::get();
            Lock lk(dev.mu);
            dev.wait_live(lk, device::require_self(), look);
        }
        // What pass_time does after its sleep, then what follows every command.
        settle();
        settle();
        const std::uint64_t waited = device_now() - start;
        // The length is known only now, so the line is written after the wait but carries its
        // start time. A wait from 2000 to 3500 is logged as "wait 1500" at 2000, in the form of
        // the script's own command.
        stamp("wait " + std::to_string(waited), start);
        showcase_.catch_up(device_now());
        return waited;
    }

    // What play does after a command that the power cut short.
    bool boot_after_power_cut() {
        // False means there was no power cut to recover from, and the pictures are then left as
        // they are.
        if (!pocketsim::boot_after_power_cut(emit_)) return false;
        showcase_.catch_up(device_now());
        return true;
    }

    int finish() {
        const std::string scenario_name = std::filesystem::path(options_.file_name).filename().string();
        // The showcase is given the failures counted so far. A problem it reports is added
        // afterwards, so a scenario whose checks all passed still ends as failed when its pictures
        // could not be finished.
        if (std::string problem = showcase_.finish(scenario_name, failures_); !problem.empty()) {
            ++failures_;
            emit_("FAILED " + options_.file_name + ": " + problem);
        }
        Device::shutdown();
        emit_(failures_ == 0 ? "scenario passed" : "scenario failed: " + std::to_string(failures_) + " failed");
        // Gives 0 or 1, so a caller can tell a failed scenario from one that boot refused with 2.
        return failures_ == 0 ? 0 : 1;
    }

    const ScreenCoords& coords() const { return coords_; }
    Showcase& showcase() { return showcase_; }

private:
    int refuse(const Command& cmd, const std::string& why) {
        emit_(options_.file_name + ":" + std::to_string(cmd.line) + ": " + why);
        return 2;
    }

    // The command's line in the log, after the device time it starts at. The
    // time is read from the device directly: the driver's reading is no
    // program's poll of the clock.
    void stamp(const std::string& text) { stamp(text, device_now()); }
    void stamp(const std::string& text, std::uint64_t at_ms) {
        char buf[32];
        // Right-aligned in seven columns, so that times line up: 1500 gives three spaces, "1500"
        // and " > ". The time is cut to a DWORD, as a program's tick count is, and starts again
        // from 0 after about 49.7 days of device time.
        std::snprintf(buf, sizeof buf, "%7u > ", static_cast<unsigned>(static_cast<ce::DWORD>(at_ms)));
        emit_(buf + text);
    }

    void settle() {
        // Takes the device lock itself. No caller in this class holds that lock when it calls
        // settle, and new callers should keep to that.
        Device& dev = Device::get();
        Lock lk(dev.mu);
        dev.settle(lk, device::require_self());
    }

    void fail(const Command& cmd, const std::string& expected, const std::string& found) {
        // What a command finds once the power has gone proves nothing.
        if (Device::get().power_failed()) return;
        // Counting is all that marks the failure: nothing is thrown and the script goes on. A
        // method that cannot continue after fail has to return by itself. The checks that look
        // through the device's tables gather what they need under dev.mu and call fail after
        // releasing it.
        ++failures_;
        emit_("FAILED " + options_.file_name + ":" + std::to_string(cmd.line) + ": " + cmd.source);
        emit_("  expected: " + expected);
        emit_("  found:    " + found);
    }

    static long long num(const Command& cmd, std::size_t i) {
        // The return value of to_int is not looked at here. The caller must make sure that word i
        // exists, as touch_command does by comparing its index with the number of words.
        long long v = 0;
        scenario::to_int(cmd.words[i].text, v);
        return v;
    }

    void touch(device::Touch kind, long long x, long long y) {
        // The settle after each event means that the device has dealt with a Down before the Up of
        // the same tap is injected.
        device::inject_touch(kind, static_cast<int>(x), static_cast<int>(y));
        settle();
    }

    void touch(device::Touch kind, const ce::POINT& p) { touch(kind, p.x, p.y); }

    // The first `count` points of a touch command, on the screen: false (and
    // the command failed) when a place is not on the screen now.
    bool points_of(const Command& cmd, std::size_t count, std::vector<ce::POINT>& points, std::size_t& at) {
        scenario::PointSpec spec;
        // The count is tested first, so that once enough points are read the next word is left for
        // the caller. For a hold, at then stands on the duration. Running out of points early is
        // not an error here: the method returns true with those it has.
        while (points.size() < count && scenario::read_point(cmd.words, at, spec)) {
            std::string why;
            std::optional<ce::POINT> p = coords_.point(spec, &why);
            if (!p) {
                // Here the script is well formed but the place cannot be found at this moment, so
                // the command fails with the reason that coords_ gave in why.
                fail(cmd, "a place on the screen", why);
                return false;
            }
            points.push_back(*p);
        }
        return true;
    }

    static std::uint64_t device_now() {
        Device& dev = Device::get();
        // The lock lasts only for the reading. sleep_until relies on this, as it sleeps after the
        // call and other device threads need the lock meanwhile.
        Lock lk(dev.mu);
        return dev.now_ms();
    }

    void sleep_until(std::uint64_t at_ms) {
        // The times are unsigned, so a moment already past must be caught before the subtraction,
        // which would otherwise wrap to a huge sleep. The settle below happens in either case, so
        // a wait of 0 still lets the device catch up.
        if (std::uint64_t now = device_now(); at_ms > now) ce::Sleep(static_cast<ce::DWORD>(at_ms - now));
        settle();
    }

    void pass_time(long long ms) {
        // The end is fixed once, at the start, so stopping for frames does not lengthen the wait.
        // A negative length counts as 0.
        const std::uint64_t end = device_now() + static_cast<std::uint64_t>(std::max(ms, 0LL));
        // A recording takes the screen at each of its frames on the way.
        for (auto at = showcase_.next_frame_ms(); at && *at <= end; at = showcase_.next_frame_ms()) {
            sleep_until(*at);
            showcase_.capture();
        }
        sleep_until(end);
    }

    void execute(const Command& cmd) {
        // A verb may be one word or two. The arguments start at words[1] after a verb such as
        // "launch" and at words[2] after one such as "expect file", which explains the differing
        // indexes below.
        const std::string verb = cmd.verb();
        // Dialogs and property sheets: controls by identifier, tabs, typed text.
        DialogCommandContext dialogs{[this](const Command& c, const std::string& e, const std::string& f) { fail(c, e, f); },
                                     [this](long long x, long long y) {
                                         touch(device::Touch::Down, x, y);
                                         touch(device::Touch::Up, x, y);
                                     },
                                     [this] { settle(); }};
        // The dialog commands get the first chance and the screen commands the second. Each
        // returns true when it took the command, so a verb that either of them handles never
        // reaches the chain below.
        if (run_dialog_command(cmd, dialogs)) return;
        ScreenCommandContext screen{[this](const Command& c, const std::string& e, const std::string& f) { fail(c, e, f); },
                                    [this](const std::string& line) { emit_(line); }};
        if (run_screen_command(cmd, coords_, screen)) return;
        if (verb == "launch") {
            // info keeps bare pointers into path and args, so both strings have to live until
            // ShellExecuteEx returns.
            std::u16string path = ce::AnsiToWide(cmd.words[1].text);
            std::u16string args = cmd.words.size() > 2 ? ce::AnsiToWide(cmd.words[2].text) : u"";
            ce::SHELLEXECUTEINFO info;
            // Without this flag a failed start would put up an error box on the device, which
            // would stay in the way of the following commands.
            info.fMask = ce::SEE_MASK_FLAG_NO_UI;
            info.lpFile = path.c_str();
            info.lpParameters = args.c_str();
            if (!ce::ShellExecuteEx(&info)) fail(cmd, "the program starts", "no program at that path");
        } else if (verb == "kill") {
            kill(cmd);
        } else if (verb == "activate") {
            std::u16string title = ce::AnsiToWide(cmd.words[1].text);
            // A null class name matches windows of any class, so the title alone decides.
            ce::HWND hwnd = ce::FindWindow(nullptr, title.c_str());
            if (hwnd == nullptr || !ce::SetForegroundWindow(hwnd))
                fail(cmd, "a top-level window titled \"" + cmd.words[1].text + "\"", "none that can be activated");
        } else if (verb == "wait") {
            pass_time(num(cmd, 1));
        } else if (verb == "down" || verb == "move" || verb == "up" || verb == "tap" || verb == "hold" ||
                   verb == "stroke") {
            touch_command(cmd, verb);
        } else if (verb == "key") {
            for (const scenario::KeyName& k : scenario::key_names())
                if (cmd.words[1].text == k.name) device::inject_key(k.vk);
        } else if (verb == "windows") {
            print_windows();
        } else if (verb == "expect foreground") {
            ce::HWND fg = ce::GetForegroundWindow();
            // Without a foreground window this text is only for the report. The null test comes
            // before the comparison, so a script cannot match the text by accident.
            std::string title = fg != nullptr ? title_of(fg) : "(no foreground window)";
            if (fg == nullptr || !device::equal_ignore_case(ce::AnsiToWide(title), ce::AnsiToWide(cmd.words[2].text)))
                fail(cmd, "\"" + cmd.words[2].text + "\"", fg != nullptr ? "\"" + title + "\"" : title);
        } else if (verb == "expect window") {
            expect_window(cmd);
        } else if (verb == "expect process") {
            expect_process(cmd);
        } else if (verb == "install") {
            // The product, or a package the build made for the tests.
            std::string name = cmd.words.size() > 1 ? cmd.words[1].text : "";
            std::string dir = name.empty() ? std::string(ZEM_PACKAGE_DIR) : std::string(ZEM_PACKAGES_DIR) + "/" + name;
            std::string told;
            if (std::string error = device::install_package(dir, &told); !error.empty())
                installer_failed(cmd, "the " + (name.empty() ? std::string("product") : name) + " package installs",
                                 error, told);
        } else if (verb == "uninstall") {
            std::string name = cmd.words.size() > 1 ? cmd.words[1].text : "Zemrick";
            std::string told;
            if (std::string error = device::uninstall_package(ce::AnsiToWide(name), &told); !error.empty())
                installer_failed(cmd, "the " + name + " package is removed", error, told);
        } else if (verb == "write") {
            device::StorageLease lease;
            // A device without a file system at the moment fails the command in the same way as a
            // refused path.
            if (lease.fs() == nullptr ||
                lease.fs()->WriteWholeFile(ce::AnsiToWide(cmd.words[1].text), cmd.words[2].text, true) != 0)
                fail(cmd, "the file is written", "the device refused the path");
        } else if (verb == "reg") {
            set_registry(cmd);
        } else if (verb == "expect file") {
            expect_file(cmd);
        } else if (verb == "expect reg") {
            expect_registry(cmd);
        } else if (verb == "choose") {
            choose(cmd);
        } else if (verb == "expect menu") {
            expect_menu(cmd);
        } else if (verb == "expect message") {
            expect_message(cmd);
        } else if (verb == "date") {
            set_date(cmd);
        } else if (verb == "rotate") {
            device::rotate_screen();
        } else if (verb == "expect check") {
            expect_check(cmd);
        } else if (verb == "expect proc") {
            expect_proc(cmd);
        } else if (verb == "expect procs") {
            expect_procs_own(cmd);
        } else if (verb == "expect vscroll" || verb == "expect hscroll" || verb == "expect selection") {
            expect_number(cmd, verb);
        } else if (verb == "expect log") {
            expect_log(cmd);
        } else if (verb == "shot" || verb == "record" || verb == "stop" || verb == "step" || verb == "title" ||
                   verb == "intro" || verb == "section") {
            showcase(cmd, verb);
        }
    }

    // An installer that tells the user why it refuses leaves its message box
    // open for the scenario to read; one that fails without a word fails the command.
    void installer_failed(const Command& cmd, const std::string& expected, const std::string& error,
                          const std::string& told) {
        if (told.empty()) fail(cmd, expected, error);
        else emit_("  the installer refuses: " + told);
    }

    // Screenshots, moving pictures and the steps they belong to.
    void showcase(const Command& cmd, const std::string& verb) {
        const auto option = [&cmd](const char* word) {
            // Options are unquoted words after the first argument, so a caption that reads "trail"
            // in quotes does not switch the trail on.
            for (std::size_t i = 2; i < cmd.words.size(); ++i)
                if (!cmd.words[i].quoted && cmd.words[i].text == word) return true;
            return false;
        };
        const bool trail = option("trail");
        // The caption is a quoted last word, but only when it is not the first argument too. In
        // shot main trail "Start page" there are four words and the last is the caption. In shot
        // "main" there are two, and the quoted word is the name of the picture.
        const std::string caption = cmd.words.back().quoted && cmd.words.size() > 2 ? cmd.words.back().text : "";
        std::string problem;
        if (verb == "step") showcase_.step(cmd.words[1].text);
        else if (verb == "title") showcase_.title(cmd.words[1].text);
        else if (verb == "intro") showcase_.intro(cmd.words[1].text);
        else if (verb == "section") showcase_.section(cmd.words[1].text);
        else if (verb == "shot") problem = showcase_.shot(cmd.words[1].text, trail, option("help"), caption);
        else if (verb == "record") problem = showcase_.record(cmd.words[1].text, trail, caption, device_now());
        else problem = showcase_.stop(device_now());
        if (!problem.empty()) fail(cmd, "the picture written", problem);
    }

    // Ends every process of a program file the hard way, as TerminateProcess does.
    void kill(const Command& cmd) {
        std::u16string name = ce::AnsiToWide(cmd.words[1].text);
        // The ids are gathered under the lock and used after it is released, since the calls that
        // end a process go through the device's own API. Processes that have ended stay in the
        // table and must be passed over, or a program that finished earlier would count as
        // running.
        std::vector<ce::DWORD> ids;
        {
            Device& dev = Device::get();
            Lock lk(dev.mu);
            for (auto& p : dev.processes)
                if (!p->ended && device::equal_ignore_case(device::file_name_of(p->path), name)) ids.push_back(p->id);
        }
        if (ids.empty()) {
            fail(cmd, "a running " + cmd.words[1].text, "none");
            return;
        }
        for (ce::DWORD id : ids) {
            ce::HANDLE process = ce::OpenProcess(0, ce::FALSE, id);
            ce::TerminateProcess(process, kKilledExitCode);
            ce::CloseHandle(process);
        }
        settle();
    }

    void choose(const Command& cmd) {
        std::vector<device::OpenMenuItem> items;
        // An open menu comes first, and the drop-down list of a combo box is looked at only when
        // there is none.
        if (!device::open_menu_items(&items) && !device::open_drop_down_items(&items)) {
            fail(cmd, "an open menu", "no menu is open");
            return;
        }
        for (const device::OpenMenuItem& item : items) {
            // The text must match exactly, in case too. Separators and items without any width are
            // passed over, as there is nothing to tap on them.
            if (device::narrow(item.text) != cmd.words[1].text || item.text == u"-" || item.rect.right <= item.rect.left) continue;
            // The middle of the item: a rectangle from 10 to 110 across and 40 to 60 down is
            // tapped at (60, 50). Going through real touches makes the menu close and send its
            // command as it would for a user.
            long long x = (item.rect.left + item.rect.right) / 2, y = (item.rect.top + item.rect.bottom) / 2;
            touch(device::Touch::Down, x, y);
            touch(device::Touch::Up, x, y);
            return;
        }
        fail(cmd, "an item \"" + cmd.words[1].text + "\"", menu_text(items));
    }

    static std::string menu_text(const std::vector<device::OpenMenuItem>& items) {
        std::string out;
        // Quotes each item and parts them with spaces, so two items File and Edit become "File"
        // "Edit". expect_menu compares these texts, so the form is part of the check and not only
        // of the report.
        for (const device::OpenMenuItem& item : items) out += (out.empty() ? "\"" : " \"") + device::narrow(item.text) + "\"";
        return out.empty() ? "an empty menu" : out;
    }

    void expect_menu(const Command& cmd) {
        std::vector<device::OpenMenuItem> items;
        std::vector<device::OpenMenuItem> want;
        for (std::size_t i = 2; i < cmd.words.size(); ++i)
            want.push_back(device::OpenMenuItem{ce::AnsiToWide(cmd.words[i].text), {}});
        if (!device::open_menu_items(&items)) {
            fail(cmd, menu_text(want), "no menu is open");
            return;
        }
        // Equal texts mean the same items in the same order, with separators counted as "-".
        // Unlike choose, this check does not look at drop-down lists.
        if (menu_text(items) != menu_text(want)) fail(cmd, menu_text(want), menu_text(items));
    }

    // The open message box's caption and text, or that none is open.
    void expect_message(const Command& cmd) {
        device::OpenMessageBox box;
        bool open = device::open_message_box(&box);
        // Only for the report: a line break is written as \n so that the message stays on one log
        // line. The check below uses the texts as they are.
        auto shown = [](const std::u16string& text) {
            std::string out;
            for (char c : device::narrow(text)) out += c == '\n' ? std::string("\\n") : std::string(1, c);
            return "\"" + out + "\"";
        };
        std::string found = open ? shown(box.caption) + " " + shown(box.text) : "no message box";
        // Three words mean that no box may be open. This has to come before words[3] is read,
        // which exists only in the longer form with a caption and a text.
        if (cmd.words.size() == 3) {
            if (open) fail(cmd, "no message box", found);
            return;
        }
        std::string want = shown(ce::AnsiToWide(cmd.words[2].text)) + " " + shown(ce::AnsiToWide(cmd.words[3].text));
        if (!open || box.caption != ce::AnsiToWide(cmd.words[2].text) || box.text != ce::AnsiToWide(cmd.words[3].text))
            fail(cmd, want, found);
    }

    // The scroll position of a window's bar, or the first selected item of a
    // list view, compared with OP N.
    void expect_number(const Command& cmd, const std::string& verb) {
        const std::string& cls = cmd.words[2].text;
        const std::string& op = cmd.words[3].text;
        long long want = num(cmd, 4);
        ce::HWND hwnd = find_named_window(cls, nullptr);
        if (hwnd == nullptr) {
            fail(cmd, op + " " + cmd.words[4].text, "no window " + cls + " in the foreground program");
            return;
        }
        long long found;
        if (verb == "expect selection") {
            // Starting from -1 makes the list view search from its first item on. It answers -1
            // when nothing is selected, so a script can test for an empty selection by comparing
            // with -1.
            found = static_cast<long long>(ce::SendMessage(hwnd, ce::LVM_GETNEXTITEM, static_cast<ce::WPARAM>(-1),
                                                           ce::LVNI_SELECTED));
        } else {
            ce::SCROLLINFO si;
            // Asks for the position alone, so nPos is the only field read afterwards.
            si.fMask = ce::SIF_POS;
            if (!ce::GetScrollInfo(hwnd, verb == "expect vscroll" ? ce::SB_VERT : ce::SB_HORZ, &si)) {
                fail(cmd, op + " " + cmd.words[4].text, "no such scroll bar");
                return;
            }
            found = si.nPos;
        }
        if (!scenario::compare(found, op, want)) fail(cmd, op + " " + cmd.words[4].text, std::to_string(found));
    }

    // The check box of a list view's item: state image 2 is ticked, 1 empty.
    void expect_check(const Command& cmd) {
        const std::string& want = cmd.words[4].text;
        ce::HWND hwnd = find_named_window(cmd.words[2].text, nullptr);
        if (hwnd == nullptr) {
            fail(cmd, want, "no window " + cmd.words[2].text + " in the foreground program");
            return;
        }
        auto image = static_cast<ce::UINT>(ce::SendMessage(hwnd, ce::LVM_GETITEMSTATE, static_cast<ce::WPARAM>(num(cmd, 3)),
                                                           ce::LVIS_STATEIMAGEMASK));
        // The state image index sits in bits 12 to 15 of the item state, so a ticked box gives
        // 0x2000 and an empty one 0x1000. Other values, such as 0 for a list without check boxes,
        // are reported as no check box.
        std::string found = image == ce::INDEXTOSTATEIMAGEMASK(2)   ? "checked"
                            : image == ce::INDEXTOSTATEIMAGEMASK(1) ? "unchecked"
                                                                    : "no check box";
        if (found != want) fail(cmd, want, found);
    }

    void expect_proc(const Command& cmd) {
        std::size_t n = cmd.words.size();
        // The words are a class, an optional title, a module and an optional "(unloaded)". With
        // only four words the last is the module itself, hence n >= 5. For five words ending in
        // "(unloaded)", n drops to 4: there is no title and words[3] is the module. For six, n is
        // 5, words[3] is the title and words[4] the module.
        bool unloaded = cmd.words.back().text == "(unloaded)" && !cmd.words.back().quoted && n >= 5;
        if (unloaded) --n;
        bool titled = n == 5;
        const std::string* title = titled ? &cmd.words[3].text : nullptr;
        const std::string module = cmd.words[n - 1].text + (unloaded ? " (unloaded)" : "");
        // Failing the foreground program, a top-level window of any program,
        // visible or not (a hidden window must keep its own procedure).
        ce::HWND hwnd = find_any_window(cmd.words[2].text, title);
        if (hwnd == nullptr) {
            fail(cmd, module, "no window " + cmd.words[2].text + " in the foreground program nor at the top level");
            return;
        }
        std::string found = device::module_of_proc(reinterpret_cast<ce::WNDPROC>(ce::GetWindowLong(hwnd, ce::GWL_WNDPROC)));
        if (!device::equal_ignore_case(ce::AnsiToWide(found), ce::AnsiToWide(module))) fail(cmd, module, found);
    }

    // Every window's procedure is its own program's or the device's: once a
    // program that put its procedures on other programs' windows has stopped,
    // none is left pointing into its code.
    void expect_procs_own(const Command& cmd) {
        // Filled with finished texts while the lock is held, so no Window pointer is used after it
        // is released.
        std::vector<std::string> strays;
        {
            Device& dev = Device::get();
            Lock lk(dev.mu);
            for (Window* w : dev.window_table) {
                // The table has empty slots, which are skipped before the window is looked at.
                if (w == nullptr || device::proc_is_own(w)) continue;
                char buf[64];
                std::snprintf(buf, sizeof buf, "0x%05lx ", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(w->handle)));
                std::string owner = w->process != nullptr ? device::narrow(device::file_name_of(w->process->path)) : "driver";
                strays.push_back(buf + device::narrow(w->cls->name) + " of " + owner + " runs " +
                                 device::module_of_proc(w->proc));
            }
        }
        if (strays.empty()) return;
        std::string found;
        for (const std::string& s : strays) found += (found.empty() ? "" : "; ") + s;
        fail(cmd, "every window runs its own program's procedure or the device's", found);
    }

    void set_registry(const Command& cmd) {
        device::StorageLease lease;
        std::u16string key = ce::AnsiToWide(cmd.words[1].text);
        std::u16string name = ce::AnsiToWide(cmd.words[2].text);
        const scenario::Word& v = cmd.words[3];
        ce::LONG result;
        // The quotes decide the type. An unquoted delete removes the value, a quoted "delete" is
        // stored as a string, and other unquoted words are stored as a number.
        if (!v.quoted && v.text == "delete") {
            result = lease.registry()->DeleteValue(key, name);
            // Deleting a value that is not there counts as done, so a script can clear a setting
            // without knowing whether it was ever set.
            if (result == ce::ERROR_FILE_NOT_FOUND) result = ce::ERROR_SUCCESS;
        } else if (v.quoted) {
            result = lease.registry()->SetValue(key, name, device::RegValue::String(ce::AnsiToWide(v.text)));
        } else {
            result = lease.registry()->SetValue(key, name, device::RegValue::Dword(static_cast<ce::DWORD>(num(cmd, 3))));
        }
        if (result != ce::ERROR_SUCCESS) fail(cmd, "the value is set", "error " + std::to_string(result));
    }

    static std::string hex_of(const std::string& bytes) {
        std::string out;
        char b[4];
        // Read as unsigned, since a plain char may be signed and 0xFF would then print as
        // FFFFFFFF. The buffer just fits a space, two digits and the closing zero. The bytes 13
        // and 10 come out as "0D 0A".
        for (unsigned char c : bytes) {
            std::snprintf(b, sizeof b, "%s%02X", out.empty() ? "" : " ", c);
            out += b;
        }
        return out;
    }

    void expect_file(const Command& cmd) {
        device::StorageLease lease;
        std::string bytes;
        // Any failure to read counts as the file not being present.
        bool present = lease.fs() != nullptr &&
                       lease.fs()->ReadWholeFile(ce::AnsiToWide(cmd.words[2].text), &bytes) == ce::ERROR_SUCCESS;
        const std::string& how = cmd.words[3].text;
        if (how == "absent") {
            if (present) fail(cmd, "no such file", "a file of " + std::to_string(bytes.size()) + " bytes");
            return;
        }
        if (!present) {
            fail(cmd, "the file", "no such file");
            return;
        }
        if (how == "bytes") {
            std::string want;
            // Each word is one byte in hexadecimal, so 0D 0A makes a string of two bytes. With no
            // words after "bytes" the file has to be empty.
            for (std::size_t i = 4; i < cmd.words.size(); ++i)
                want += static_cast<char>(std::stoi(cmd.words[i].text, nullptr, 16));
            if (bytes != want) fail(cmd, hex_of(want), hex_of(bytes));
        } else if (how == "text") {
            if (bytes != cmd.words[4].text) fail(cmd, scenario::quote(cmd.words[4].text), scenario::quote(bytes));
        } else if (bytes.find(cmd.words[4].text) == std::string::npos) {
            fail(cmd, "text holding " + scenario::quote(cmd.words[4].text), scenario::quote(bytes));
        }
    }

    void expect_registry(const Command& cmd) {
        device::StorageLease lease;
        auto value = lease.registry()->GetValue(ce::AnsiToWide(cmd.words[2].text), ce::AnsiToWide(cmd.words[3].text));
        const scenario::Word& want = cmd.words[4];
        // Both sides are turned into text and compared as such, which checks the type together
        // with the value: the number 5 gives 5, while the string gives "5" in quotes. A value of
        // some other type gives a text that no expectation can produce, so it fails.
        auto describe = [](const std::optional<device::RegValue>& v) -> std::string {
            if (!v) return "absent";
            if (auto n = v->AsDword()) return std::to_string(*n);
            if (auto s = v->AsString()) return scenario::quote(device::narrow(*s));
            return "a value of type " + std::to_string(v->type);
        };
        // The number goes through the same DWORD cast as in set_registry, so a value set with -1
        // is found again with -1. Both become 4294967295.
        std::string expected = !want.quoted && want.text == "absent" ? "absent"
                               : want.quoted                        ? scenario::quote(want.text)
                                                                    : std::to_string(static_cast<ce::DWORD>(num(cmd, 4)));
        if (describe(value) != expected) fail(cmd, expected, describe(value));
    }

    // Raw touches, taps and holds at a point, and strokes: N moves spread
    // evenly over MS, move i at MS*i/N towards the end point.
    void touch_command(const Command& cmd, const std::string& verb) {
        std::vector<ce::POINT> p;
        std::size_t at = 1;
        if (!points_of(cmd, verb == "stroke" ? 2 : 1, p, at)) return;
        // points_of has left at on the word after the last point. A missing duration counts as 0.
        const long long ms = at < cmd.words.size() ? num(cmd, at) : 0;
        // These send a single event, so the script itself has to bring the matching up. The other
        // verbs below always press and release.
        if (verb == "down" || verb == "move" || verb == "up") {
            touch(verb == "down" ? device::Touch::Down : verb == "move" ? device::Touch::Move : device::Touch::Up, p[0]);
            return;
        }
        touch(device::Touch::Down, p[0]);
        if (verb == "hold") pass_time(ms);
        if (verb == "stroke") {
            const long long n = at + 1 < cmd.words.size() ? num(cmd, at + 1) : 8;
            long long elapsed = 0;
            for (long long i = 1; i <= n; ++i) {
                // Multiplying before dividing keeps the last move exactly at ms and on the end
                // point. For 100 ms in 3 moves, when is 33, 66 and 100, so the waits are 33, 33
                // and 34. Waiting ms / n each time would stop at 99.
                long long when = ms * i / n;
                pass_time(when - elapsed);
                elapsed = when;
                // The same rule for the place: going from x 10 to 90 in 8 moves gives 20, 30 and
                // so on up to 90.
                touch(device::Touch::Move, p[0].x + (p[1].x - p[0].x) * i / n, p[0].y + (p[1].y - p[0].y) * i / n);
            }
        }
        // The end point for a stroke, and the only point for a tap or a hold.
        touch(device::Touch::Up, p.back());
    }

    // Sets the device's date and time of day (midnight unless given).
    void set_date(const Command& cmd) {
        scenario::DeviceDate d;
        scenario::parse_date(cmd.words[1].text, cmd.words.size() > 2 ? &cmd.words[2].text : nullptr, d);
        ce::SYSTEMTIME t;
        t.wYear = static_cast<ce::WORD>(d.year);
        t.wMonth = static_cast<ce::WORD>(d.month);
        t.wDay = static_cast<ce::WORD>(d.day);
        t.wHour = static_cast<ce::WORD>(d.hour);
        t.wMinute = static_cast<ce::WORD>(d.minute);
        if (!ce::SetLocalTime(&t)) fail(cmd, "the device's date set", "SetLocalTime refused it");
        // Lets the device and its programs deal with the new date before the next step. The other
        // time fields of t are left as its type sets them up.
        settle();
    }

    // A line of the device's log since the start holds the text.
    void expect_log(const Command& cmd) {
        const std::string& want = cmd.words[2].text;
        std::lock_guard<std::mutex> g(device_log_mu_);
        // Goes through all lines since the start and removes none, so a line from before an
        // earlier check still counts. The text may be anywhere in the line, in the same case.
        for (const std::string& line : device_log_)
            if (line.find(want) != std::string::npos) return;
        fail(cmd, "a line of the device log holding " + scenario::quote(want),
             "none among " + std::to_string(device_log_.size()) + " lines");
    }

    static std::string title_of(ce::HWND hwnd) {
        Device& dev = Device::get();
        Lock lk(dev.mu);
        Window* w = dev.window(hwnd);
        // The title is copied while the lock is held. A window that has gone since the handle was
        // obtained gives an empty title.
        return w != nullptr ? device::narrow(w->title) : "";
    }

    void expect_window(const Command& cmd) {
        const std::string& cls = cmd.words[2].text;
        // The words are a class, an optional title and the wanted state, so five of them mean that
        // a title was given.
        bool want_title = cmd.words.size() == 5;
        std::string title = want_title ? cmd.words[3].text : "";
        bool want_present = cmd.words.back().text == "present";
        bool present = false;
        {
            Device& dev = Device::get();
            Lock lk(dev.mu);
            // Looks at the whole table, whatever program a window belongs to and whether or not it
            // is visible. So "absent" means that no window of that class, and of that title if
            // given, is left anywhere. Case is ignored in both.
            for (Window* w : dev.window_table) {
                if (w == nullptr || !device::equal_ignore_case(w->cls->name, ce::AnsiToWide(cls))) continue;
                if (want_title && !device::equal_ignore_case(w->title, ce::AnsiToWide(title))) continue;
                present = true;
                break;
            }
        }
        std::string what = "a window of class " + cls + (want_title ? " titled \"" + title + "\"" : "");
        if (present != want_present)
            fail(cmd, what + (want_present ? " present" : " absent"), present ? "present" : "absent");
    }

    // The latest process of a program file has ended with this exit code.
    void expect_exit_code(const Command& cmd) {
        std::u16string name = ce::AnsiToWide(cmd.words[2].text);
        unsigned long want = 0;
        scenario::to_exit_code(cmd.words[4].text, want);
        std::string found = "never started";
        bool ok = false;
        {
            Device& dev = Device::get();
            Lock lk(dev.mu);
            const device::Process* latest = nullptr;
            // There is no break, so the last match in the list wins. This counts on processes
            // standing in the order they started. If a first run exited with 0 and a second is
            // still going, the result is "running" and the check fails, whatever the first one
            // returned.
            for (auto& p : dev.processes)
                if (device::equal_ignore_case(device::file_name_of(p->path), name)) latest = p.get();
            if (latest != nullptr && !latest->ended) found = "running";
            if (latest != nullptr && latest->ended) {
                // The process is read within the lock, as latest points into the device's own
                // list. A program ended by the kill command shows up here as 0x00000001.
                found = "exited " + hex_code(latest->object->exit_code);
                ok = latest->object->exit_code == want;
            }
        }
        if (!ok) fail(cmd, cmd.words[2].text + " exited " + hex_code(want), found);
    }

    static std::string hex_code(unsigned long code) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "0x%08lX", code);
        return buf;
    }

    void expect_process(const Command& cmd) {
        // The exit code needs processes that have ended, while the rest of this method looks only
        // at those still running.
        if (cmd.words[3].text == "exited") {
            expect_exit_code(cmd);
            return;
        }
        std::u16string name = ce::AnsiToWide(cmd.words[2].text);
        bool want_running = cmd.words[3].text == "running";
        bool check_args = cmd.words.size() == 5;
        std::u16string args = check_args ? ce::AnsiToWide(cmd.words[4].text) : u"";
        // One command line for each running process of that file, so an empty list means the
        // program is gone.
        std::vector<std::string> running_with;
        {
            Device& dev = Device::get();
            Lock lk(dev.mu);
            for (auto& p : dev.processes)
                if (!p->ended && device::equal_ignore_case(device::file_name_of(p->path), name))
                    running_with.push_back(device::narrow(p->cmdline));
        }
        bool ok;
        std::string found;
        if (!want_running) {
            ok = running_with.empty();
            found = ok ? "gone" : "running";
        } else if (!check_args) {
            ok = !running_with.empty();
            found = ok ? "running" : "gone";
        } else {
            // One process with exactly this command line is enough, whatever others run beside it.
            // The report shows only the first one's command line.
            ok = std::find(running_with.begin(), running_with.end(), cmd.words[4].text) != running_with.end();
            found = running_with.empty() ? "gone" : "running with \"" + running_with.front() + "\"";
        }
        if (!ok)
            fail(cmd, cmd.words[2].text + (want_running ? " running" : " gone") +
                          (check_args ? " with \"" + cmd.words[4].text + "\"" : ""), found);
    }

    void print_windows() {
        Device& dev = Device::get();
        // Held for the whole walk, since the stack keeps bare Window pointers that must stay
        // valid. emit_ is therefore called with the device lock held here.
        Lock lk(dev.mu);
        std::vector<std::pair<Window*, int>> stack;
        // Pushed in reverse, because the stack gives back the last entry first. Children go on top
        // of the windows still waiting, so each window is followed by everything inside it. With A
        // holding a1 and a2, next to B, the output runs A, a1, a2, B.
        for (auto it = dev.toplevels.rbegin(); it != dev.toplevels.rend(); ++it) stack.push_back({*it, 0});
        while (!stack.empty()) {
            auto [w, depth] = stack.back();
            stack.pop_back();
            ce::RECT r = device::screen_rect(w);
            char buf[512];
            // One line a window: a long or many-lined title (a rich edit's text) is cut short.
            std::string title = device::narrow(w->title.substr(0, kTitleShown));
            if (w->title.size() > kTitleShown) title += "...";
            // The first field prints an empty text in a width of depth * 2, which indents a child
            // two columns further than its parent. A line that does not fit the buffer is cut off.
            std::snprintf(buf, sizeof buf, "%*s0x%05lx %s %s (%d,%d)-(%d,%d) %s %s proc=%s",
                          depth * 2, "", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(w->handle)),
                          device::narrow(w->cls->name).c_str(), scenario::quote(title).c_str(), r.left,
                          r.top, r.right, r.bottom, (w->style & ce::WS_VISIBLE) ? "visible" : "hidden",
                          w->process != nullptr ? device::narrow(device::file_name_of(w->process->path)).c_str()
                                                : "driver",
                          device::module_of_proc(w->proc).c_str());
            emit_(buf);
            for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) stack.push_back({*it, depth + 1});
        }
    }

    Options options_;
    std::function<void(const std::string&)> emit_;
    // The size in the options to begin with. boot may replace both from the script before it
    // configures the device.
    long long width_;
    long long height_;
    // Failed commands, and at the end a failure to finish the pictures. Any value above 0 makes
    // the run fail.
    int failures_ = 0;
    // Told by boot which screen sizes the script was written for, and then used to turn the points
    // of commands into places on the screen.
    ScreenCoords coords_;
    // The device's own lines since the start, for `expect log`; device
    // threads add to it.
    std::mutex device_log_mu_;
    std::vector<std::string> device_log_;
    Showcase showcase_;
};

}  // namespace

// Keeps Runner out of the header, and at a fixed address on the heap for the log sink that refers
// to it.
struct Player::Impl {
    Impl(const Options& options, const std::function<void(const std::string&)>& emit) : runner(options, emit) {}
    Runner runner;
};

Player::Player(const Options& options, std::function<void(const std::string&)> emit)
    : impl_(std::make_unique<Impl>(options, std::move(emit))) {}

// Defined here because unique_ptr needs the complete Impl to delete it, and only this point knows
// it.
Player::~Player() = default;

int Player::boot(const scenario::Script& script) { return impl_->runner.boot(script); }

void Player::play(const scenario::Command& cmd) { impl_->runner.play(cmd); }

std::uint64_t Player::wait_live(const device::Device::LiveLook& look) { return impl_->runner.wait_live(look); }

bool Player::boot_after_power_cut() { return impl_->runner.boot_after_power_cut(); }

int Player::finish() { return impl_->runner.finish(); }

const ScreenCoords& Player::coords() const { return impl_->runner.coords(); }

bool Player::recording_pictures() const { return impl_->runner.showcase().recording(); }

int run(const scenario::Script& script, const Options& options,
        const std::function<void(const std::string&)>& emit) {
    Player player(options, emit);
    // A refused script returns at once with 2. No device was booted, so finish, which shuts it
    // down, must not run.
    if (int status = player.boot(script); status != 0) return status;
    // Plays all commands even after failures, so one run reports every check that fails. boot has
    // read the same script, and play passes over the settings it used.
    for (const scenario::Command& cmd : script.commands) player.play(cmd);
    return player.finish();
}

}  // namespace pocketsim
