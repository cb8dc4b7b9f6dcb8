// Boot and shutdown of the device, device threads, kernel handles and the log.
#include "device/core/Device.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "device/core/Programs.h"
#include "device/core/Services.h"
#include "device/core/WindowManager.h"

namespace device {

namespace {
// The one device of this host process. boot() sets it before it makes the driver, and shutdown()
// clears it only once the other host threads are joined, since they reach the device through
// get().
Device* g_device = nullptr;
// Per host thread: boot() sets it for the driver, the entry code in create_thread() for the
// others. It stays null on a host thread that is no device thread, such as the clock's.
thread_local DeviceThread* t_self = nullptr;
}  // namespace

DeviceThread* self_thread() { return t_self; }
void set_self_thread(DeviceThread* t) { t_self = t; }

// Never returns null, so callers use the result unchecked; self_thread() is the variant that may
// answer null.
DeviceThread* require_self() {
    if (t_self == nullptr) {
        std::fprintf(stderr, "device: an API call came from a host thread outside the device\n");
        std::abort();
    }
    return t_self;
}

Device& Device::get() {
    if (g_device == nullptr) {
        std::fprintf(stderr, "device: no device is running\n");
        std::abort();
    }
    return *g_device;
}

bool Device::running() { return g_device != nullptr; }

Device::Device(const Config& cfg) : config(cfg) {
    virtual_now_ms_ = cfg.clock_start_ms;
    // Set back by the starting time, so that a clock starting at 5000 ms already counts 5000 ms
    // since boot_time_.
    boot_time_ = std::chrono::steady_clock::now() - std::chrono::milliseconds(cfg.clock_start_ms);
    work_area = ce::RECT{0, 0, cfg.screen_width, cfg.screen_height};
    // The optional itself is tested, not its value, so a configured time of 0 (1970-01-01) still
    // counts as set.
    clock_base_ms = cfg.boot_local_time_ms ? *cfg.boot_local_time_ms
                    : cfg.virtual_clock     ? kFixedBootTimeMs
                                            : host_local_time_ms();
}

Device::~Device() {
    for (Window* w : window_table) delete w;
}

Device& Device::boot(const Config& config) {
    if (g_device != nullptr) {
        std::fprintf(stderr, "device: a device is already running in this host process\n");
        std::abort();
    }
    g_device = new Device(config);
    Device& dev = *g_device;
    {
        Lock lk(dev.mu);
        auto driver = std::make_unique<DeviceThread>();
        driver->id = dev.next_thread_id++;
        driver->name = "driver";
        // The driver is the host thread already running, so it starts with the baton and never
        // waits for it as the threads of create_thread() do.
        driver->has_baton = true;
        driver->object = std::make_shared<KernelObject>(KernelObject::Kind::Thread);
        driver->object->thread = driver.get();
        t_self = driver.get();
        dev.current_ = driver.get();
        dev.live_threads.push_back(driver.get());
        dev.threads.push_back(std::move(driver));
    }
    if (!config.virtual_clock) dev.clock_thread_ = std::thread([&dev] { dev.clock_thread_main(); });
    boot_services(dev);
    return dev;
}

Device& Device::reboot() {
    Device& dev = get();
    require_self();
    if (dev.config.host_root.empty()) {
        std::fprintf(stderr, "device: a device in a temporary folder cannot boot again\n");
        std::abort();
    }
    // The storage takes no more writes before any program ends, and notes
    // the faults it carries into the next boot.
    power_off(dev);
    // Copied after power_off(), to take along what that noted, and before shutdown() frees the
    // device that dev refers to.
    Config config = dev.config;
    config.fresh = false;
    {
        Lock lk(dev.mu);
        // A device stopped at 7000 ms starts again at 7000 ms.
        config.clock_start_ms = dev.now_ms();
    }
    shutdown();
    return boot(config);
}

// An atomic rather than a field under mu, so that a caller already holding mu can set it.
void Device::fail_power() { power_failed_.store(true); }

bool Device::power_failed() const { return power_failed_.load(); }

void Device::shutdown() {
    Device& dev = get();
    DeviceThread* self = require_self();
    {
        // A device that kept pace with the host ends on the virtual clock:
        // what its programs still wait for on the way out takes no host time.
        Lock lk(dev.mu);
        dev.pacing_ = false;
    }
    // The threads run again, to end.
    dev.power_failed_.store(false);
    shutdown_services(dev);
    std::vector<WindowData> driver_data;
    {
        Lock lk(dev.mu);
        for (auto& t : dev.threads)
            if (t.get() != self) dev.abort_thread(t.get());
        // Each round gives the device away until the aborted threads have run, then counts again
        // who is still unfinished.
        for (int round = 0;; ++round) {
            bool live = std::any_of(dev.threads.begin(), dev.threads.end(), [&](auto& t) {
                return t.get() != self && !t->finished;
            });
            if (!live) break;
            // Unfinished threads with none of them runnable would leave the driver waiting for
            // good, so their states are printed instead.
            if (dev.run_queue_.empty()) {
                std::fprintf(stderr, "device: threads would not end at shutdown:\n");
                for (auto& t : dev.threads)
                    if (t.get() != self && !t->finished)
                        std::fprintf(stderr, "  thread %u (%s) waits in state %d\n", t->id,
                                     t->name.c_str(), static_cast<int>(t->wait));
                std::abort();
            }
            // Not abortable: the driver has no entry code that would catch a ThreadAbort.
            dev.block(lk, self, Wait::Idle, kNoDeadline, false);
        }
        // What the system sent the driver and the driver never served (the
        // activation of its window after a program ended) goes with the device.
        while (SentMessage* sm = self->sent_head) {
            // Unlinked before the reply, because a message without a sender lives on the heap only
            // until it is served.
            self->sent_head = sm->next;
            reply(dev, sm, 0);
        }
        self->sent_tail = nullptr;
        dev.clock_stop_ = true;
        dev.clock_cv_.notify_all();
        driver_data = take_window_data(dev, nullptr);
    }
    // What is left are the driver's own windows (a test's), freed with the device.
    release_window_data(driver_data);
    // Joined without mu, which an ending thread still holds or needs in its last steps. Modules
    // are unloaded and the device deleted only after this, as those threads use both.
    for (auto& t : dev.threads)
        if (t->host.joinable()) t->host.join();
    if (dev.clock_thread_.joinable()) dev.clock_thread_.join();
    unload_modules(dev);
    t_self = nullptr;
    delete g_device;
    g_device = nullptr;
}

DeviceThread* Device::create_thread(Process* process, ce::LPTHREAD_START_ROUTINE start,
                                    void* param, const std::string& name) {
    auto owned = std::make_unique<DeviceThread>();
    DeviceThread* t = owned.get();
    // Ids must rise by one with each entry added to threads, because find_thread() turns an id
    // straight into an index.
    t->id = next_thread_id++;
    t->process = process;
    t->name = name;
    t->start = start;
    t->param = param;
    t->object = std::make_shared<KernelObject>(KernelObject::Kind::Thread);
    t->object->thread = t;
    if (process != nullptr) process->threads.push_back(t);
    threads.push_back(std::move(owned));
    live_threads.push_back(t);
    t->in_run_queue = true;
    run_queue_.push_back(t);
    // The host thread starts at once but stops at mu, which the caller holds, and then waits until
    // the scheduler gives it the baton.
    t->host = std::thread([this, t] {
        t_self = t;
        DWORD exit_code = 0;
        try {
            {
                Lock lk(mu);
                while (!t->has_baton) t->cv.wait(lk);
                check_abort(t);  // a thread whose code is gone faults before it runs any
            }
            // Runs without mu, since the device calls it makes take the lock themselves.
            exit_code = t->start(t->param);
            // Its start routine returned through code that may be gone by now.
            Lock lk(mu);
            if (t->runs_unloaded_code) check_abort(t);
        } catch (const ThreadAbort&) {
            exit_code = 0;
        }
        // Locks taken inside the try block are released by now, even when a ThreadAbort unwound
        // them, so mu can be taken again here.
        Lock lk(mu);
        finish_thread(lk, t, exit_code);
        t_self = nullptr;
    });
    return t;
}

Process* Device::find_process(DWORD id) {
    // An id below the first would wrap round in the unsigned subtraction. With a first id of 1, id
    // 3 gives index 2.
    if (processes.empty() || id < processes.front()->id) return nullptr;
    const std::size_t index = id - processes.front()->id;
    if (index >= processes.size()) return nullptr;
    assert(processes[index]->id == id);
    return processes[index].get();
}

DeviceThread* Device::find_thread(DWORD id) {
    if (threads.empty() || id < threads.front()->id) return nullptr;
    const std::size_t index = id - threads.front()->id;
    if (index >= threads.size()) return nullptr;
    DeviceThread* t = threads[index].get();
    assert(t->id == id);
    // A finished thread keeps its place in threads, so that later indexes hold, but is no longer
    // found.
    return t->finished ? nullptr : t;
}

ce::HANDLE Device::add_handle(std::shared_ptr<KernelObject> object) {
    std::uintptr_t value = kKernelHandles.take(next_handle);
    // No value left to give: the caller gets null and this reference to the object is dropped.
    if (value == 0) return nullptr;
    handles.emplace(value, std::move(object));
    return reinterpret_cast<ce::HANDLE>(value);
}

// The shared pointer keeps the object alive for the caller even if the handle is removed
// meanwhile. The driver has no process, so -1 gives it null.
std::shared_ptr<KernelObject> Device::object_of(ce::HANDLE handle, DeviceThread* self) {
    if (handle == reinterpret_cast<ce::HANDLE>(-1))  // GetCurrentProcess
        return self->process != nullptr ? self->process->object : nullptr;
    auto it = handles.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == handles.end() ? nullptr : it->second;
}

void Device::signal(KernelObject* object) {
    object->signaled = true;
    // Waiters are served in the order they started waiting. An auto-reset
    // event goes to exactly one of them and stays unsignalled.
    std::vector<DeviceThread*> waiters;
    for (DeviceThread* t : live_threads)
        if (t->wait == Wait::Object && t->wait_object == object) waiters.push_back(t);
    std::sort(waiters.begin(), waiters.end(),
              [](DeviceThread* a, DeviceThread* b) { return a->wait_seq < b->wait_seq; });
    // With waiters numbered 4, 7 and 9, an auto-reset event wakes 4 and leaves the others waiting;
    // a manual-reset object wakes all three and stays signalled.
    for (DeviceThread* t : waiters) {
        // Recorded on the thread, because an auto-reset event is already unsignalled again when
        // the waiter gets to run.
        t->wait_granted = true;
        wake(t);
        if (!object->manual_reset) {
            object->signaled = false;
            break;
        }
    }
}

void Device::log(const std::string& line) {
    // Held during the sink call, so lines arrive one at a time; the sink must not call log()
    // itself, as the mutex is not recursive.
    std::lock_guard<std::mutex> g(log_mu);
    if (config.log_sink) config.log_sink(line);
}

}  // namespace device
