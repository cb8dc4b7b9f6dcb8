/*
 * Keeps a sorted list of the address ranges of unloaded modules and ends programs whose threads or
 * windows would run code in them. Retiring an image finds its range through the host's loader,
 * files it in dev.dead_modules, publishes the new count and marks the threads started inside it.
 * Later checks look a code address up in that list, write a log line and hand the process to
 * terminate_process, which records the exit code and aborts the threads. Window procedures nested
 * too deep take the same way out. The list is guarded by dev.mu, while the atomic count can also
 * be read without it.
 */
#include "device/core/Faults.h"

#include <link.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "device/core/Programs.h"
#include "platform/api/threads.h"

namespace device {

namespace {

// Starts as an inverted range, so the first segment sets both ends through min and max. If no
// object matches, end stays below begin and image_range answers false.
struct RangeQuery {
    const std::string* host_copy;
    std::uintptr_t begin = UINTPTR_MAX;
    std::uintptr_t end = 0;
};

int find_segments(dl_phdr_info* info, std::size_t, void* data) {
    auto* q = static_cast<RangeQuery*>(data);
    // The name must equal host_copy character for character. Returning 0 moves dl_iterate_phdr on
    // to the next object; the 1 below stops it at the match.
    if (info->dlpi_name == nullptr || *q->host_copy != info->dlpi_name) return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) continue;
        q->begin = std::min<std::uintptr_t>(q->begin, info->dlpi_addr + ph.p_vaddr);
        // p_memsz also covers zero-filled data that takes no space in the file. Segments at
        // offsets 0x0 (size 0x800) and 0x2000 (size 0x300) give base to base + 0x2300, the gap
        // included.
        q->end = std::max<std::uintptr_t>(q->end, info->dlpi_addr + ph.p_vaddr + ph.p_memsz);
    }
    return 1;
}

// Log lines start with the device time, as the programs' own lines do.
std::string stamp(const Device& dev) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%7llu ", static_cast<unsigned long long>(dev.now_ms()));
    return buf;
}

std::string describe_window(const Device& dev, HWND hwnd) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "0x%05lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(hwnd)));
    std::string out = buf;
    // A handle that no longer names a window is still logged, as the bare number.
    if (const Window* w = dev.window(hwnd)) {
        out += " (" + narrow(w->cls->name);
        if (!w->title.empty()) out += " \"" + narrow(w->title) + "\"";
        out += ")";
        if (w->process != nullptr) out += " of " + narrow(file_name_of(w->process->path));
    }
    return out;
}

}  // namespace

bool image_range(const ProgramImage& image, std::uintptr_t* begin, std::uintptr_t* end) {
    if (image.library == nullptr || image.host_copy.empty()) return false;  // the device's own code
    RangeQuery q{&image.host_copy};
    dl_iterate_phdr(find_segments, &q);
    if (q.end <= q.begin) return false;
    *begin = q.begin;
    *end = q.end;
    return true;
}

void retire_image(Device& dev, ProgramImage& image) {
    std::uintptr_t begin = 0, end = 0;
    if (!image_range(image, &begin, &end)) return;  // the device's own code never goes
    // In address order, for dead_module_at. A module's mapping stays until
    // shutdown, so no two ranges overlap.
    auto& dead = dev.dead_modules;
    auto at = std::lower_bound(dead.begin(), dead.end(), begin,
                               [](const DeadModule& m, std::uintptr_t b) { return m.begin < b; });
    // An image retired before is already listed, so a repeated call adds no second entry and marks
    // no threads again.
    if (at != dead.end() && at->begin == begin) return;
    dead.insert(at, DeadModule{begin, end, image.path});
    // Stored after the insert, so a reader that sees a nonzero count and then takes mu finds the
    // entry in place.
    dev.dead_module_count.store(dev.dead_modules.size(), std::memory_order_release);
    // Threads that were started in the module run its code; those of the
    // process that ends with it are ending already.
    for (auto& t : dev.threads) {
        auto start = reinterpret_cast<std::uintptr_t>(t->start);
        if (!t->finished && !t->aborting && start >= begin && start < end) t->runs_unloaded_code = true;
    }
}

void retire_process_modules(Device& dev, Process* p) {
    retire_image(dev, p->image);
    for (Library& lib : dev.libraries) {
        if (lib.process_id != p->id || lib.references == 0) continue;
        // Dropping the count to zero makes a second pass over the same process skip this library.
        lib.references = 0;
        retire_image(dev, lib.image);
    }
}

const DeadModule* dead_module_at(const Device& dev, const void* code) {
    const auto at = reinterpret_cast<std::uintptr_t>(code);
    const auto& dead = dev.dead_modules;
    // Finds the first module that begins beyond the address; the one before it is the only
    // candidate. With ranges 0x1000-0x2000 and 0x5000-0x6000, 0x1800 hits the first, 0x3000 lies
    // past its end and gives null, and 0x800 has no predecessor.
    auto after = std::upper_bound(dead.begin(), dead.end(), at,
                                  [](std::uintptr_t a, const DeadModule& m) { return a < m.begin; });
    if (after == dead.begin()) return nullptr;
    const DeadModule& m = *std::prev(after);
    return at < m.end ? &m : nullptr;
}

void fault_in_unloaded_code(Device& dev, DeviceThread* self) {
    self->runs_unloaded_code = false;
    const DeadModule* dead = dead_module_at(dev, reinterpret_cast<const void*>(self->start));
    std::string module = dead != nullptr ? narrow(file_name_of(dead->path)) : "a module";
    std::string who = self->process != nullptr ? narrow(file_name_of(self->process->path)) : self->name;
    std::string line = stamp(dev) + "device: " + who + " faults: thread " + std::to_string(self->id) + " of " + who +
                       " runs code of " + module + ", which is unloaded";
    if (self->process == nullptr) {
        dev.log(line + "; the thread ends");
        dev.abort_thread(self);
        return;
    }
    dev.log(line + "; the program ends with an access violation");
    terminate_process(dev, self->process, ce::EXCEPTION_ACCESS_VIOLATION);
}

bool faults_on_call(Device& dev, DeviceThread* self, const void* code, HWND hwnd) {
    if (dev.dead_module_count.load(std::memory_order_acquire) == 0) return false;
    const DeadModule* dead = dead_module_at(dev, code);
    if (dead == nullptr) return false;
    std::string who = self->process != nullptr ? narrow(file_name_of(self->process->path)) : self->name;
    std::string line = stamp(dev) + "device: " + who + " faults: window " + describe_window(dev, hwnd) + " calls into " +
                       narrow(file_name_of(dead->path)) + ", which is unloaded";
    if (self->process == nullptr) {
        dev.log(line + "; the driver skips the call");
        return true;
    }
    dev.log(line + "; the program ends with an access violation");
    terminate_process(dev, self->process, ce::EXCEPTION_ACCESS_VIOLATION);
    return true;
}

bool refuses_unloaded_call(const void* code, HWND hwnd) {
    Device& dev = Device::get();
    // While nothing has been unloaded, the call costs one atomic load and mu is not taken.
    if (dev.dead_module_count.load(std::memory_order_acquire) == 0) return false;
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    if (!faults_on_call(dev, self, code, hwnd)) return false;
    // For an aborted thread this throws, and unwinding releases mu through lk. A thread without a
    // process was not aborted by the check, so it goes on to return true.
    dev.check_abort(self);
    return true;
}

bool overflows_on_call(Device& dev, DeviceThread* self, HWND hwnd) {
    // proc_nesting counts the procedures already running: at 199 the 200th may still start, at 200
    // the call is refused and logged as 201 deep.
    if (self->proc_nesting < kMaxProcNesting) return false;
    std::string who = self->process != nullptr ? narrow(file_name_of(self->process->path)) : self->name;
    std::string line = stamp(dev) + "device: " + who + " faults: window " + describe_window(dev, hwnd) + " gets a message " +
                       std::to_string(self->proc_nesting + 1) + " window procedures deep";
    if (self->process == nullptr) {
        dev.log(line + "; the driver skips the call");
        return true;
    }
    dev.log(line + "; the program ends with a stack overflow");
    terminate_process(dev, self->process, kStackOverflowExitCode);
    return true;
}

void report_spinning_thread(Device& dev, const DeviceThread* self) {
    std::string who = self->process != nullptr ? narrow(file_name_of(self->process->path)) : self->name;
    dev.log(stamp(dev) + "device: " + who + " (thread " + std::to_string(self->id) + ") polled " +
            std::to_string(self->polls) +
            " times without waiting once; it yields every " + std::to_string(kPollsPerPause) +
            " polls, and a millisecond of device time passes when no other thread can run");
}

void terminate_process(Device& dev, Process* p, DWORD exit_code) {
    // The first termination wins: a later fault in the same process leaves its exit code alone.
    if (p->ended || p->terminated) return;
    p->terminated = true;
    p->terminate_code = exit_code;
    // The loop walks p->threads itself, so abort_thread must not add or remove entries there.
    for (DeviceThread* t : p->threads) dev.abort_thread(t);
}

}  // namespace device
