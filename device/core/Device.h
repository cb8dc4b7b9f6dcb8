// The simulated device: one object that owns all device state. Every API call
// reaches it through Device::get(); tests boot and tear down devices freely.
//
// Scheduling: device threads are real host threads, but only the thread that
// holds the baton runs device code. A thread passes the baton on whenever it
// blocks in a device call, to the first runnable thread in FIFO order. When no
// thread can run, the virtual clock jumps to the next deadline. This makes a
// scripted run deterministic and gives the product's unsynchronised shared
// state (which it shares across threads by design) a clean happens-before.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "device/core/HandleSpaces.h"
#include "device/core/Ring.h"
#include "device/core/TouchTrail.h"
#include "platform/api/threads.h"
#include "platform/api/toolhelp.h"
#include "platform/api/window.h"

namespace device {

using Lock = std::unique_lock<std::mutex>;
using ce::DWORD;
using ce::HWND;
using ce::LPARAM;
using ce::LRESULT;
using ce::UINT;
using ce::WPARAM;

constexpr std::uint64_t kNoDeadline = UINT64_MAX;
// Calls that answer at once without waiting, one after another on a thread,
// that pause it once as Sleep(0) does: a loop that polls lets the other
// threads run, or a millisecond of device time pass, every this many calls.
constexpr std::uint32_t kPollsPerPause = 1000;

// Thrown out of a blocking device call when the thread is being terminated
// (process end or device shutdown); the thread's entry trampoline catches it.
struct ThreadAbort {};

struct DeviceThread;
struct Process;
struct Window;

enum class Wait : std::uint8_t {
    None,    // running or runnable
    Queue,   // GetMessage: woken by sent, posted, input, paint, quit, timers
    Reply,   // SendMessage: woken by its reply or by messages sent to it
    Sleep,   // Sleep: only its deadline
    Object,  // WaitForSingleObject: the object or its deadline
    Idle,    // the driver settling: woken when nothing else can run
};

struct KernelObject {
    enum class Kind { Event, Thread, Process, Snapshot };
    explicit KernelObject(Kind k) : kind(k) {}
    Kind kind;
    bool signaled = false;
    bool manual_reset = true;
    DWORD exit_code = ce::STILL_ACTIVE;
    DeviceThread* thread = nullptr;  // Kind::Thread, until it ends
    Process* process = nullptr;      // Kind::Process
    std::vector<ce::PROCESSENTRY32> entries;  // Kind::Snapshot
    std::size_t cursor = 0;                   // Kind::Snapshot
    std::vector<ce::MODULEENTRY32> modules;   // Kind::Snapshot
    std::size_t module_cursor = 0;            // Kind::Snapshot
};

// A message sent to another thread. It lives on the sender's stack while the
// sender waits; a message nobody waits for (one the system sends, or one whose
// sender gave up waiting) has no sender and lives on the heap until served.
struct SentMessage {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    DeviceThread* sender;
    LRESULT result = 0;
    bool done = false;
    bool in_service = false;
    SentMessage* next = nullptr;
    // WM_KILLFOCUS of a thread losing the activation: the thread's focus goes
    // when the thread takes this message, after the WM_ACTIVATE before it,
    // so that the loser's WA_INACTIVE still finds its focus (a dialog keeps it).
    bool drops_focus = false;
};

// The message from another thread that a procedure call on a thread is
// answering: InSendMessage sees it, ReplyMessage answers it early.
struct ServedSend {
    SentMessage* message = nullptr;  // null once ReplyMessage has answered it
};

// One scroll bar of a window (WS_VSCROLL / WS_HSCROLL): the window manager
// keeps its information with the window. A window that shows a bar before
// anyone set its range has the platform's default.
struct ScrollBarData {
    int min = 0;
    int max = 100;
    ce::UINT page = 0;
    int pos = 0;
    int track = 0;  // the thumb's position while the stylus drags it
    bool disable_no_scroll = false;
};

// The part of a scroll bar the stylus pressed, from the start of the bar to its end.
enum class BarPart : std::uint8_t { None, LineBack, PageBack, Thumb, PageForward, LineForward };

// The window manager's tracking of a press on a window's scroll bar, on the
// window's own thread: line and page steps repeat while the stylus stays on
// their part, the thumb follows the stylus.
struct ScrollTrack {
    HWND hwnd = nullptr;  // null: no press is being tracked
    int bar = 1;          // SB_HORZ or SB_VERT
    BarPart part = BarPart::None;
    int grab_px = 0;      // thumb: where the stylus took it, from its start
    ce::POINT at{};       // the stylus, in screen coordinates
    std::uint64_t repeat_ms = kNoDeadline;  // the next repeat of a line or page step
};

// A queued WM_MOUSEMOVE that later stylus moves were merged into (the latest
// position wins): the message as it stands now, and the screen positions it
// dropped, oldest first, for GetMouseMovePoints.
struct MergedMove {
    ce::MSG msg;
    std::vector<ce::POINT> dropped;
};

struct Timer {
    HWND hwnd;
    ce::UINT_PTR id;
    UINT interval_ms;
    std::uint64_t due_ms;
    ce::TIMERPROC proc;
};

struct DeviceThread {
    DWORD id = 0;
    Process* process = nullptr;  // null for the driver (pocketsim or a test)
    std::string name;

    // Scheduling.
    std::condition_variable cv;
    bool has_baton = false;
    Wait wait = Wait::None;
    std::uint64_t deadline_ms = kNoDeadline;
    std::uint64_t wait_seq = 0;
    std::uint64_t blocked_since_ms = 0;
    bool in_run_queue = false;
    bool aborting = false;
    bool finished = false;
    // The module that holds the thread's start routine was unloaded: the
    // thread faults at its next device call (check_abort).
    bool runs_unloaded_code = false;
    KernelObject* wait_object = nullptr;
    bool wait_granted = false;

    // Messages. Input (touches and keys) waits behind posted messages, as on
    // the platform: a window that posts itself follow-up work on a touch-down
    // gets that work before the move and the release already queued.
    Ring<ce::MSG> posted;
    Ring<ce::MSG> input;
    // The characters that typed keys carry (inject_text), oldest first:
    // TranslateMessage gives such a key's WM_KEYDOWN its own character, as
    // the input panel's keys carry theirs, rather than one made from the key.
    struct TypedKey {
        HWND hwnd;
        UINT vk;
        DWORD time;
        char16_t ch;
    };
    std::vector<TypedKey> typed_keys;
    // Stylus moves the thread has not read yet are merged (see MergedMove);
    // the path of the stylus message it took last (the positions dropped into
    // it, then its own) is what GetMouseMovePoints answers.
    std::vector<MergedMove> merged_moves;
    std::vector<ce::POINT> stylus_path;
    SentMessage* sent_head = nullptr;
    SentMessage* sent_tail = nullptr;
    bool quit_posted = false;
    int quit_code = 0;
    std::vector<Timer> timers;
    ce::UINT_PTR next_thread_timer_id = 1;
    // This thread's windows with an update region (in no order): WM_PAINT is
    // looked for among them, never among every window the device has made.
    std::vector<Window*> needs_paint;
    // This thread's live windows in creation order: what its end takes
    // down, found without a look at every window the device has made.
    std::vector<Window*> windows;

    // Polling: calls that answer at once without waiting (GetTickCount,
    // IsWindow, a wait that times out at once, ...) since the thread last
    // waited or yielded, whether it has been reported as spinning, and when
    // it last looked at its queue (a thread that has not for a while is hung
    // to SendMessageTimeout).
    std::uint32_t polls = 0;
    bool reported_spinning = false;
    std::uint64_t queue_checked_ms = 0;

    // Window calls made so far, for Config::preempt_every.
    std::uint32_t window_calls = 0;

    // Window procedures running on this thread's stack, one inside the other
    // (see ProcNesting); only the thread itself touches it.
    int proc_nesting = 0;
    // What the innermost procedure call on this thread serves (null: a
    // message of its own, or no call); only the thread itself touches it.
    ServedSend* served = nullptr;

    // Input state, kept per thread as the platform keeps it: the window of
    // this thread that has the keys (GetFocus answers it to this thread only;
    // keys go to the foreground thread's).
    Window* focus = nullptr;
    // A press on one of this thread's windows' scroll bars.
    ScrollTrack scroll_track;

    DWORD last_error = 0;
    std::shared_ptr<KernelObject> object;
    ce::LPTHREAD_START_ROUTINE start = nullptr;
    void* param = nullptr;
    std::thread host;
};

using ProgramMain = int (*)(ce::HINSTANCE instance, ce::HINSTANCE previous, ce::LPWSTR cmdline,
                            int show);

// What a process runs: one of the device's own programs, or its own loaded
// copy of a program module (two processes of one program never share data).
struct ProgramImage {
    std::u16string path;         // the program file's device path
    ProgramMain main = nullptr;
    void* library = nullptr;     // the loaded copy of the module; null for the device's own
    std::string host_copy;       // the host file that copy was loaded from
    std::u16string arguments;    // put before the caller's (a shortcut's own arguments)
};

struct Library {
    ce::HMODULE handle;
    DWORD process_id;
    std::u16string path;
    ProgramImage image;
    int references = 1;
};

struct Process {
    DWORD id = 0;
    std::u16string path;      // device path of the program file
    std::u16string cmdline;   // what the program was started with
    std::vector<char16_t> cmdline_buffer;
    ce::HINSTANCE instance = nullptr;
    DeviceThread* main = nullptr;
    std::vector<DeviceThread*> threads;
    std::shared_ptr<KernelObject> object;
    bool ended = false;
    bool terminated = false;  // ended from outside (TerminateProcess or a fault)
    DWORD terminate_code = 0;
    int show = 0;
    ProgramImage image;
};

// The code of a module that has been unloaded (its process ended, or its last
// library reference was freed). The host mapping stays, so that a call into
// it can be caught and made to fault as on the platform.
struct DeadModule {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    std::u16string path;
};

// Frees what a device class keeps in a window's first extra slot.
using WindowDataRelease = void (*)(ce::LONG_PTR data);

struct WindowClass {
    std::u16string name;
    ce::WNDCLASS wc;
    DWORD process_id;  // 0: a device class every process sees
    int live_windows = 0;
    // For a window that goes without WM_DESTROY (its thread ended, or the
    // device shut down while it was open); null for classes that keep nothing.
    WindowDataRelease release_data = nullptr;
};

struct WindowSurface;  // the window's pixels, owned by the drawing layer

struct Window {
    HWND handle;
    WindowClass* cls;
    std::u16string title;
    DWORD style = 0;
    DWORD ex_style = 0;
    ce::LONG_PTR id = 0;
    ce::LONG_PTR user_data = 0;
    std::vector<ce::LONG_PTR> extra;
    ce::HICON icon_big = nullptr;    // WM_SETICON
    ce::HICON icon_small = nullptr;
    Window* parent = nullptr;
    Window* owner = nullptr;
    std::vector<Window*> children;  // topmost first
    std::size_t place_hint = 0;     // where it last stood among its siblings (checked before use)
    ce::RECT rect;                  // in the parent's client coordinates (screen for top-level)
    ce::WNDPROC proc = nullptr;
    DeviceThread* thread = nullptr;
    Process* process = nullptr;
    ScrollBarData bars[2];          // by SB_HORZ, SB_VERT
    ce::RECT update;
    bool has_update = false;
    bool erase_pending = false;
    bool destroying = false;
    std::uint64_t serial = 0;  // creation order, for deterministic paint order
    std::shared_ptr<WindowSurface> surface;  // made by the drawing layer on first use
};

// The handle LoadCursor(0, IDC_WAIT) answers: the busy wheel.
inline ce::HCURSOR wait_cursor() { return reinterpret_cast<ce::HCURSOR>(std::uintptr_t{32514}); }

struct Config {
    int screen_width = 240;
    int screen_height = 320;
    bool virtual_clock = true;
    std::string host_root;                 // device folder on the host (empty: a fresh temporary one)
    // Host folder of the device's own state (the registry file), which the
    // device's programs cannot reach. Empty: "<host_root>.state" beside the
    // device folder, or the temporary folder that holds a temporary one.
    std::string state_dir;
    std::string package_dir;               // host folder of the product package (install)
    std::string image_dir;                 // the device image (empty: the repository's)
    bool fresh = true;                     // lay the device folder out anew from the image
    // Where the device clock starts: a device booted again goes on from the
    // time it stopped at, so times in a run's log only grow.
    std::uint64_t clock_start_ms = 0;
    // Faults the storage starts with, which a reboot keeps: a full store, and
    // a power cut armed with this many writes still to come (0: none).
    bool storage_full = false;
    std::uint32_t power_cut_after_writes = 0;
    // Device time one line step of a standard control costs (scrolling and
    // repainting a list took milliseconds on a real device), so a burst of
    // steps is visible motion that a touch can interrupt.
    DWORD line_step_ms = 4;
    // Preemption for tests of code that other threads race: with N > 0 a
    // device thread hands the device to the next runnable thread at every Nth
    // window call it makes (GetWindowLong, SetWindowLong, GetWindow,
    // EnumWindows, IsWindow, IsWindowVisible, GetClassName, GetWindowRect,
    // FindWindow), as a real scheduler may at any moment. Runs stay
    // deterministic; 0 (the default) hands over only when a thread blocks.
    unsigned preempt_every = 0;
    std::function<void(const std::string&)> log_sink;  // receives each device log line
    // The device's date and time of day at boot, in milliseconds since
    // 1970-01-01 00:00 (local time, no time zone). Unset: kFixedBootTimeMs
    // with the virtual clock, so that scripted runs see one date, and the
    // host's local time with the real-time clock.
    std::optional<std::int64_t> boot_local_time_ms;
};

// Tuesday, 9 March 2004, 9:00: the date and time every scripted run starts at.
constexpr std::int64_t kFixedBootTimeMs = 1078822800000;

class Device {
public:
    // Boots a device; the calling host thread becomes its driver thread.
    static Device& boot(const Config& config);
    // Terminates every device thread and frees the device. Driver thread only.
    static void shutdown();
    static Device& get();
    static bool running();
    // Ends every program as a loss of power does (no program hears of it,
    // nothing more reaches the storage, what programs buffered is lost) and
    // boots the device again from its device folder and registry as they
    // stand, with the same screen and the clock going on. Driver thread only;
    // the device must have a device folder of its own (Config::host_root).
    static Device& reboot();

    // The power has gone (the storage's power cut): from now on the driver
    // gets the device as soon as it waits in settle or Sleep, settle returns
    // at once, and no other thread runs while the driver holds the device.
    // Any thread, whatever locks it holds; reboot() is what follows.
    void fail_power();
    bool power_failed() const;

    explicit Device(const Config& config);
    ~Device();

    std::mutex mu;
    Config config;

    // --- Clock and scheduling (mu held) ---------------------------------
    std::uint64_t now_ms() const;
    // Blocks the calling thread until woken; throws ThreadAbort when the thread
    // is being terminated and abortable is set.
    void block(Lock& lk, DeviceThread* self, Wait kind, std::uint64_t deadline_ms,
               bool abortable = true);
    void wake(DeviceThread* t);  // makes a blocked thread runnable
    void yield(Lock& lk, DeviceThread* self);
    // Entry of a window call: with Config::preempt_every set, every Nth call
    // of a thread first lets the next runnable thread run. Never throws (the
    // call may come from a destructor) and never moves the clock; self may
    // be null (a host thread outside the device), which never hands over.
    void preempt(Lock& lk, DeviceThread* self);
    // A thread that polls (Sleep(0), an empty PeekMessage) lets every other
    // runnable thread run; when none can, a millisecond of device time passes
    // (in kind's wait), as it would while a thread polls on the platform.
    void pause_polling(Lock& lk, DeviceThread* self, Wait kind);
    // Counts a call that answers at once without waiting (GetTickCount,
    // IsWindow, a wait that times out at once, ...). A loop of them is legal
    // on the preemptive platform, where other threads run and time passes
    // meanwhile: every kPollsPerPause-th one pauses as Sleep(0) does. Null
    // self (a host thread outside the device) is not counted. A poll may thus
    // hand the device to another thread: device code never polls while it
    // holds a lock of its own.
    void count_poll(Lock& lk, DeviceThread* self);
    void abort_thread(DeviceThread* t);
    // Lets every other runnable thread run until the device is quiet at the
    // current time. Serves messages sent to the caller meanwhile.
    void settle(Lock& lk, DeviceThread* self);
    void check_abort(DeviceThread* self);

    // --- Keeping pace with the host: the live device (mu held unless noted) --
    // From now on the virtual clock keeps pace with the host's: it still
    // stands still while any thread can run and moves only from deadline to
    // deadline, but never past the host's time, counted from now on from the
    // device time now. A person sees the device in real time, and each run
    // stays exactly the run a scenario gives with the same inputs at the same
    // device times. Driver only, on the virtual clock, once; the clock goes
    // back to jumping when the device shuts down.
    void keep_pace_with_host(Lock& lk);
    // The device time that a host instant maps to while the clock keeps pace
    // (the pace's start for an instant before it).
    std::uint64_t paced_time_ms(std::chrono::steady_clock::time_point host) const;
    // What the driver's look at the still device answers.
    struct LiveAnswer {
        // The device time the driver wakes at (kNoDeadline: none yet); it is
        // moved past the clock when the clock has reached it.
        std::uint64_t wake_ms = kNoDeadline;
        // The host instant to look again at even when nothing has run.
        std::chrono::steady_clock::time_point look_again = std::chrono::steady_clock::time_point::max();
    };
    using LiveLook = std::function<LiveAnswer(std::uint64_t now_ms)>;
    // The driver waits as Sleep does, with a deadline that its look names and
    // may move while the clock has not reached it, so that its wait is the
    // single Sleep a scenario's `wait` would be. While it waits, whenever the
    // device is still (every thread blocked until the clock moves) and a
    // thread has run since the last look, nudge() was called or look_again
    // has come, look runs on the driver's host thread, without the device
    // lock, while no device thread runs and the clock does not move: it may
    // read the device (compose the screen) but make no call that waits.
    // Driver only, while the clock keeps pace.
    void wait_live(Lock& lk, DeviceThread* self, const LiveLook& look);
    // The driver waiting in wait_live looks again as soon as the device is
    // still. Any host thread; takes the device lock.
    void nudge();
    // How many times a thread has been handed the device since boot: the
    // screen, like every other state, changes only while one runs.
    std::uint64_t handovers() const { return handovers_; }

    // --- Threads and processes (mu held unless noted) ----------------------
    DeviceThread* create_thread(Process* process, ce::LPTHREAD_START_ROUTINE start, void* param,
                                const std::string& name);
    void finish_thread(Lock& lk, DeviceThread* self, DWORD exit_code);
    std::vector<std::unique_ptr<DeviceThread>> threads;  // every thread ever, until shutdown
    std::vector<DeviceThread*> live_threads;             // those not finished, in creation order
    std::vector<std::unique_ptr<Process>> processes;     // every process ever
    std::vector<Library> libraries;                      // every library ever loaded
    std::vector<DeadModule> dead_modules;                // every module unloaded so far, by address
    std::atomic<std::size_t> dead_module_count{0};       // read without mu on the call paths
    // Every kind of handle has a space of its own (HandleSpaces.h).
    std::uintptr_t next_library_handle = kLibraryHandles.begin;
    std::uintptr_t next_instance_handle = kInstanceHandles.begin;
    // By id, without a scan: ids count up in the order threads and processes
    // are made. Any process ever made; only a live thread.
    Process* find_process(DWORD id);
    DeviceThread* find_thread(DWORD id);
    DWORD next_thread_id = 100;
    DWORD next_process_id = 1;

    // --- Kernel handles (mu held) ----------------------------------------
    ce::HANDLE add_handle(std::shared_ptr<KernelObject> object);
    std::shared_ptr<KernelObject> object_of(ce::HANDLE handle, DeviceThread* self);
    void signal(KernelObject* object);
    std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> handles;
    std::uintptr_t next_handle = kKernelHandles.begin;

    // --- Windows (mu held) -------------------------------------------------
    Window* window(HWND h) const;  // null for dead or unknown handles
    Window* window_or_error(HWND h, DeviceThread* self) const;
    std::vector<Window*> toplevels;  // z-order, topmost first
    std::vector<Window*> window_table;
    std::vector<std::unique_ptr<WindowClass>> classes;
    WindowClass* find_class(const std::u16string& name, DWORD process_id) const;
    std::uint64_t next_window_serial = 0;
    Window* desktop = nullptr;
    Window* active = nullptr;   // the foreground window, device-wide
    Window* capture = nullptr;  // routes the stylus; GetCapture answers it to its own thread only
    // The open popup menu (the innermost): while it is open it takes the
    // keys, whichever window has the focus, as the platform's menu loop does.
    HWND menu_keys = nullptr;
    ce::RECT work_area;

    // --- The date (mu held) -----------------------------------------------
    // The local time at device time 0, in milliseconds since 1970-01-01
    // 00:00: GetLocalTime adds now_ms(); SetLocalTime moves it.
    std::int64_t clock_base_ms = 0;

    // --- Logging ----------------------------------------------------------
    void log(const std::string& line);  // mu held or not: has its own lock
    std::mutex log_mu;

    // --- Input state (mu held) ---------------------------------------------
    bool touch_down = false;
    // The window whose nonclient area (scroll bars, border) the touch went
    // down in: the window manager takes the touch's moves and release too,
    // and the window's procedure hears none of it.
    HWND nonclient_press = nullptr;
    bool swallow_release = false;  // a recognised hold takes the release of its touch
    ce::POINT last_touch;
    TouchTrail touch_trail;  // for pictures only: no program reads it
    // The tap-and-hold recogniser's ring of dots, drawn over the screen while
    // it waits for a hold: the dots fill in, one after another, over the hold
    // delay from start_ms (so the picture changes with device time alone).
    struct HoldRing {
        bool shown = false;
        ce::POINT centre{};  // screen coordinates
        std::uint64_t start_ms = 0;
        std::uint64_t delay_ms = 0;
        const DeviceThread* owner = nullptr;  // the thread whose wait it shows
    } hold_ring;

    // The cursor SetCursor set last. The device has one, the wait cursor
    // (wait_cursor()); while it is set the screen shows it in its centre.
    ce::HCURSOR cursor = nullptr;

    // The shell's task bar hears of every change of the foreground window.
    HWND foreground_watcher = nullptr;
    UINT foreground_message = 0;

private:
    void run_next();
    void hand_over(Lock& lk, DeviceThread* self);
    // Gives the baton to the next thread to run (null when none can run
    // now) without waking it yet.
    DeviceThread* choose_next();
    // Passes the baton on and waits for it to come back.
    void hand_off_and_wait(Lock& lk, DeviceThread* self);
    void clock_thread_main();
    // Real time: wakes sleepers as host time reaches their deadlines.
    void follow_host_clock(Lock& lk);
    // Keeping pace: moves the clock to the next deadline once the device is
    // still and the host's time has come to it.
    void pace_clock(Lock& lk);
    // Moves the virtual clock to `ms` and makes every sleeper due by then
    // runnable, in the order they went to sleep.
    void advance_clock(std::uint64_t ms);
    // No thread holds the device and none can run until the clock moves.
    bool still() const;
    void remove_from_sleepers(DeviceThread* t);

    std::atomic<bool> power_failed_{false};
    DeviceThread* current_ = nullptr;
    Ring<DeviceThread*> run_queue_;
    std::vector<DeviceThread*> sleepers_;
    std::vector<DeviceThread*> idle_;
    std::uint64_t virtual_now_ms_ = 0;
    std::uint64_t wait_seq_ = 0;
    std::chrono::steady_clock::time_point boot_time_;
    std::thread clock_thread_;
    std::condition_variable clock_cv_;
    bool clock_stop_ = false;
    // Keeping pace with the host (keep_pace_with_host, wait_live).
    bool pacing_ = false;
    std::chrono::steady_clock::time_point pace_origin_host_;
    std::uint64_t pace_origin_ms_ = 0;
    DeviceThread* live_driver_ = nullptr;  // the driver while it waits in wait_live
    bool looking_ = false;                 // its look runs: the device stays still
    bool nudged_ = false;
    std::uint64_t handovers_ = 0;
    std::uint64_t looked_handovers_ = 0;  // handovers_ at the driver's last look
};

// Pixels per design pixel: 2 on a VGA screen (shorter side 480 or more), else 1.
int screen_scale();

// The host's local date and time now, in milliseconds since 1970-01-01 00:00
// of its time zone: where the real-time device's clock starts.
std::int64_t host_local_time_ms();

// The calling host thread's device thread (null outside the device).
DeviceThread* self_thread();
void set_self_thread(DeviceThread* t);
// The calling device thread; aborts with a message when called from a host
// thread that is not part of the device.
DeviceThread* require_self();

}  // namespace device
