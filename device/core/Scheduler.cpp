// The baton scheduler and the device clock.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "device/core/Device.h"
#include "device/core/Faults.h"
#include "device/core/WindowManager.h"

namespace device {

namespace {
constexpr std::uint64_t kDriverStuckMs = 60ull * 60 * 1000;
}

std::uint64_t Device::now_ms() const {
    if (config.virtual_clock) return virtual_now_ms_;
    auto elapsed = std::chrono::steady_clock::now() - boot_time_;
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void Device::check_abort(DeviceThread* self) {
    if (self->runs_unloaded_code && !self->aborting) fault_in_unloaded_code(*this, self);
    if (self->aborting && std::uncaught_exceptions() == 0) throw ThreadAbort{};
}

void Device::block(Lock& lk, DeviceThread* self, Wait kind, std::uint64_t deadline_ms,
                   bool abortable) {
    if (abortable) check_abort(self);
    self->polls = 0;
    self->wait = kind;
    self->deadline_ms = deadline_ms;
    self->wait_seq = ++wait_seq_;
    self->blocked_since_ms = now_ms();
    if (kind == Wait::Idle) {
        idle_.push_back(self);
    } else if (deadline_ms != kNoDeadline) {
        sleepers_.push_back(self);
        if (!config.virtual_clock) clock_cv_.notify_one();
    }
    self->has_baton = false;
    current_ = nullptr;
    hand_off_and_wait(lk, self);
    if (abortable) check_abort(self);
}

void Device::remove_from_sleepers(DeviceThread* t) {
    if (t->wait == Wait::Idle) {
        idle_.erase(std::find(idle_.begin(), idle_.end(), t));
    } else if (t->deadline_ms != kNoDeadline) {
        auto it = std::find(sleepers_.begin(), sleepers_.end(), t);
        if (it != sleepers_.end()) sleepers_.erase(it);
    }
    t->deadline_ms = kNoDeadline;
}

void Device::wake(DeviceThread* t) {
    if (t->wait == Wait::None) return;
    remove_from_sleepers(t);
    t->wait = Wait::None;
    t->in_run_queue = true;
    run_queue_.push_back(t);
}

// Puts a running thread at the back of the run queue and waits for the baton.
void Device::hand_over(Lock& lk, DeviceThread* self) {
    self->in_run_queue = true;
    run_queue_.push_back(self);
    self->has_baton = false;
    current_ = nullptr;
    hand_off_and_wait(lk, self);
}

void Device::yield(Lock& lk, DeviceThread* self) {
    check_abort(self);
    if (run_queue_.empty()) return;
    self->polls = 0;  // a yield of its own, unlike a preemption, ends a run of polls
    hand_over(lk, self);
    check_abort(self);
}

// A thread being ended is left to reach its next blocking call, which ends
// it; one that does not hold the device (a host thread in real-time mode)
// has nothing to hand over.
void Device::preempt(Lock& lk, DeviceThread* self) {
    if (config.preempt_every == 0 || self == nullptr || !self->has_baton || self->aborting) return;
    if (++self->window_calls % config.preempt_every != 0 || run_queue_.empty()) return;
    hand_over(lk, self);
}

void Device::pause_polling(Lock& lk, DeviceThread* self, Wait kind) {
    if (!run_queue_.empty() || !config.virtual_clock) {
        yield(lk, self);
        return;
    }
    block(lk, self, kind, now_ms() + 1);
}

void Device::count_poll(Lock& lk, DeviceThread* self) {
    if (self == nullptr) return;
    if (++self->polls == kSpinningPolls && !self->reported_spinning) {
        self->reported_spinning = true;
        report_spinning_thread(*this, self);
    }
    if (self->polls % kPollsPerPause != 0) return;
    // A pause the thread did not ask for is no wait of its own: the count
    // goes on across it, and only a real wait (or Sleep(0)) ends it.
    std::uint32_t polls = self->polls;
    pause_polling(lk, self, Wait::Sleep);
    self->polls = polls;
}

void Device::abort_thread(DeviceThread* t) {
    if (t->finished || t->aborting) return;
    t->aborting = true;
    wake(t);
}

// Hands the baton to the next thread and wakes it.
void Device::run_next() {
    if (DeviceThread* next = choose_next()) next->cv.notify_one();
}

// A hand-off between two device threads is two host threads trading places:
// the next one is woken only once this one has let go of the device lock,
// or it would wake just to wait for that lock.
void Device::hand_off_and_wait(Lock& lk, DeviceThread* self) {
    if (DeviceThread* next = choose_next(); next != nullptr && next != self) {
        lk.unlock();
        next->cv.notify_one();  // threads live until shutdown, which waits for this one
        lk.lock();
    }
    while (!self->has_baton) self->cv.wait(lk);
}

// Order: the run queue (FIFO), then the driver waiting for the device to
// settle, then (virtual clock) the sleepers whose deadline is earliest, in
// the order they went to sleep.
DeviceThread* Device::choose_next() {
    DeviceThread* next = nullptr;
    // Once the power has gone the driver comes first, as soon as it waits
    // where it can stop waiting (settle, Sleep); the others stay put.
    DeviceThread* driver = threads.front().get();
    if (power_failed_.load() && (driver->wait == Wait::Idle || driver->wait == Wait::Sleep)) {
        remove_from_sleepers(driver);
        driver->wait = Wait::None;
        next = driver;
    } else if (!run_queue_.empty()) {
        next = run_queue_.pop_front();
        next->in_run_queue = false;
    } else if (!idle_.empty()) {
        next = idle_.front();
        idle_.erase(idle_.begin());
        next->wait = Wait::None;
    } else if (config.virtual_clock && !pacing_ && !sleepers_.empty()) {
        std::uint64_t earliest = kNoDeadline;
        for (DeviceThread* t : sleepers_) earliest = std::min(earliest, t->deadline_ms);
        // Periodic timers keep time moving even when the driver waits for
        // something that can never happen; a driver stuck that long is a
        // deadlock, and a run should say so rather than spin.
        if (driver->wait != Wait::None && driver->wait != Wait::Sleep && driver->deadline_ms == kNoDeadline &&
            earliest - driver->blocked_since_ms > kDriverStuckMs) {
            std::fprintf(stderr, "device: the driver has waited %llu ms of device time for something that never came:\n",
                         static_cast<unsigned long long>(earliest - driver->blocked_since_ms));
            for (auto& t : threads)
                if (!t->finished)
                    std::fprintf(stderr, "  thread %u (%s) waits in state %d\n", t->id, t->name.c_str(),
                                 static_cast<int>(t->wait));
            std::abort();
        }
        advance_clock(earliest);
        next = run_queue_.pop_front();
        next->in_run_queue = false;
    } else if (config.virtual_clock && !pacing_) {
        std::fprintf(stderr, "device: every device thread is blocked with nothing to wake it:\n");
        for (auto& t : threads)
            if (!t->finished)
                std::fprintf(stderr, "  thread %u (%s) waits in state %d\n", t->id, t->name.c_str(),
                             static_cast<int>(t->wait));
        std::abort();
    } else {
        // Real time, or keeping pace: the clock thread wakes the next sleeper.
        clock_cv_.notify_one();
        return nullptr;
    }
    current_ = next;
    next->has_baton = true;
    ++handovers_;
    return next;
}

void Device::advance_clock(std::uint64_t ms) {
    virtual_now_ms_ = std::max(virtual_now_ms_, ms);
    std::vector<DeviceThread*> due;
    for (DeviceThread* t : sleepers_)
        if (t->deadline_ms <= virtual_now_ms_) due.push_back(t);
    std::sort(due.begin(), due.end(), [](DeviceThread* a, DeviceThread* b) { return a->wait_seq < b->wait_seq; });
    for (DeviceThread* t : due) wake(t);
}

bool Device::still() const { return current_ == nullptr && run_queue_.empty() && idle_.empty() && !looking_; }

void Device::settle(Lock& lk, DeviceThread* self) {
    for (;;) {
        // Without power nothing settles: the driver goes on to boot again.
        if (power_failed_.load()) return;
        // The driver's own windows answer while it waits, as in a message loop.
        if (serve_one_sent(*this, lk, self)) continue;
        // Only the baton holder runs, so an empty run queue means every other
        // thread is blocked: the device is quiet at this instant.
        if (run_queue_.empty()) return;
        block(lk, self, Wait::Idle, kNoDeadline);
    }
}

void Device::clock_thread_main() {
    Lock lk(mu);
    while (!clock_stop_) {
        if (pacing_) pace_clock(lk);
        else if (!config.virtual_clock) follow_host_clock(lk);
        else clock_cv_.wait(lk);  // the pace has ended: the virtual clock jumps again
    }
}

void Device::follow_host_clock(Lock& lk) {
    std::uint64_t now = now_ms();
    std::vector<DeviceThread*> due;
    for (DeviceThread* t : sleepers_)
        if (t->deadline_ms <= now) due.push_back(t);
    std::sort(due.begin(), due.end(), [](DeviceThread* a, DeviceThread* b) { return a->wait_seq < b->wait_seq; });
    for (DeviceThread* t : due) wake(t);
    if (current_ == nullptr && !run_queue_.empty()) run_next();
    std::uint64_t earliest = kNoDeadline;
    for (DeviceThread* t : sleepers_) earliest = std::min(earliest, t->deadline_ms);
    if (earliest == kNoDeadline)
        clock_cv_.wait(lk);
    else
        clock_cv_.wait_until(lk, boot_time_ + std::chrono::milliseconds(earliest));
}

// The clock moves as choose_next moves it on the virtual clock, to the
// earliest deadline once nothing can run, only not before the host's time
// has come to it. A driver that wants to look at the still device goes
// first, so that a device that cannot keep up still shows itself.
void Device::pace_clock(Lock& lk) {
    if (!still()) {
        clock_cv_.wait(lk);
        return;
    }
    if (live_driver_ != nullptr && live_driver_->wait == Wait::Sleep && (nudged_ || looked_handovers_ != handovers_)) {
        live_driver_->cv.notify_one();
        clock_cv_.wait(lk);
        return;
    }
    std::uint64_t earliest = kNoDeadline;
    for (DeviceThread* t : sleepers_) earliest = std::min(earliest, t->deadline_ms);
    if (earliest == kNoDeadline) {
        clock_cv_.wait(lk);
        return;
    }
    const auto due = pace_origin_host_ + std::chrono::milliseconds(earliest - std::min(earliest, pace_origin_ms_));
    if (std::chrono::steady_clock::now() < due) {
        clock_cv_.wait_until(lk, due);
        return;
    }
    advance_clock(earliest);
    run_next();
}

void Device::keep_pace_with_host(Lock&) {
    if (pacing_ || !config.virtual_clock) return;
    pacing_ = true;
    pace_origin_host_ = std::chrono::steady_clock::now();
    pace_origin_ms_ = virtual_now_ms_;
    clock_thread_ = std::thread([this] { clock_thread_main(); });
}

std::uint64_t Device::paced_time_ms(std::chrono::steady_clock::time_point host) const {
    if (!pacing_ || host <= pace_origin_host_) return pacing_ ? pace_origin_ms_ : virtual_now_ms_;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(host - pace_origin_host_);
    return pace_origin_ms_ + static_cast<std::uint64_t>(elapsed.count());
}

void Device::wait_live(Lock& lk, DeviceThread* self, const LiveLook& look) {
    check_abort(self);
    self->polls = 0;
    self->wait = Wait::Sleep;
    self->deadline_ms = kNoDeadline;
    self->wait_seq = ++wait_seq_;
    self->blocked_since_ms = now_ms();
    self->has_baton = false;
    current_ = nullptr;
    live_driver_ = self;
    if (DeviceThread* next = choose_next(); next != nullptr && next != self) {
        lk.unlock();
        next->cv.notify_one();
        lk.lock();
    }
    using HostClock = std::chrono::steady_clock;
    auto again = HostClock::time_point::max();
    while (!self->has_baton) {
        // A device that is not still is woken again (by the clock thread)
        // once it is: a thread will have run by then.
        const bool is_still = still() && self->wait == Wait::Sleep;
        if (!is_still || !(nudged_ || looked_handovers_ != handovers_ || HostClock::now() >= again)) {
            if (!is_still || again == HostClock::time_point::max()) self->cv.wait(lk);
            else self->cv.wait_until(lk, again);
            continue;
        }
        nudged_ = false;
        looked_handovers_ = handovers_;
        looking_ = true;
        const std::uint64_t now = virtual_now_ms_;
        lk.unlock();
        const LiveAnswer answer = look(now);
        lk.lock();
        looking_ = false;
        again = answer.look_again;
        // The clock has not reached the driver's deadline, or the driver would
        // be awake: the deadline may still move, but never to a time the clock
        // has already passed through.
        if (self->deadline_ms != kNoDeadline) remove_from_sleepers(self);
        if (answer.wake_ms != kNoDeadline) {
            self->deadline_ms = std::max(answer.wake_ms, virtual_now_ms_ + 1);
            sleepers_.push_back(self);
        }
        clock_cv_.notify_one();
    }
    live_driver_ = nullptr;
    check_abort(self);
}

void Device::nudge() {
    Lock lk(mu);
    nudged_ = true;
    if (live_driver_ != nullptr) live_driver_->cv.notify_one();
}

}  // namespace device
