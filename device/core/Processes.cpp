// The loader: program images, processes and their end, and the shell's
// execute operation.
#include <dlfcn.h>

#include <algorithm>
#include <cassert>
#include <atomic>
#include <filesystem>

#include "device/core/Faults.h"
#include "device/core/Programs.h"
#include "device/core/Services.h"
#include "device/core/WindowManager.h"
#include "platform/api/modules.h"
#include "platform/api/shell.h"
#include "platform/api/threads.h"

namespace device {

namespace {

struct Builtin {
    std::u16string path;
    ProgramMain main;
};

// Built on first use, so that programs can register from static initialisers in any order.
std::vector<Builtin>& builtins() {
    static std::vector<Builtin> list;
    return list;
}

// The default loader. It resets the image first, so nothing from an earlier attempt survives. The
// library stays null, which is how LoadLibrary recognises one of the device's own programs.
bool load_builtin(const std::u16string& path, ProgramImage* image, DWORD* error) {
    ProgramMain main = find_builtin_program(path);
    if (main == nullptr) {
        *error = ce::ERROR_FILE_NOT_FOUND;
        return false;
    }
    *image = ProgramImage{};
    image->path = path;
    image->main = main;
    return true;
}

// Never null, since set_program_loader swaps null for load_builtin. That is why load_program calls
// it without a check.
std::atomic<ProgramLoader> g_loader{load_builtin};

// Body of a process's main thread. The program receives cmdline_buffer, a zero-terminated copy it
// may write to, while cmdline keeps the original text.
DWORD process_main(void* param) {
    auto* p = static_cast<Process*>(param);
    return static_cast<DWORD>(p->image.main(p->instance, nullptr, p->cmdline_buffer.data(), p->show));
}

// Removes every window of a thread that ends, oldest first, each with its
// whole tree when the thread owns the tree's top. Its procedures cannot run
// any more, so the windows go without WM_DESTROY, as on the device.
void remove_thread_windows(Device& dev, DeviceThread* t) {
    // Starts again from the front each time, because freeing one tree can take several windows out
    // of this list. The loop ends only if free_window_tree removes at least the window it was
    // given.
    while (!t->windows.empty()) {
        Window* w = t->windows.front();
        free_window_tree(dev, root_of(w)->thread == t ? root_of(w) : w);
    }
}

// Runs its steps once, however often it is called: when the main thread ends first, the last
// remaining thread calls it again and returns at the flag. A termination code beats the thread's
// own, so a process terminated with 7 whose main thread returns 0 reports 7. The object is
// signalled last, so a woken waiter finds the exit code already set.
void end_process(Device& dev, Process* p, DWORD exit_code) {
    if (p->ended) return;
    p->ended = true;
    p->object->exit_code = p->terminated ? p->terminate_code : exit_code;
    for (DeviceThread* t : p->threads) dev.abort_thread(t);
    retire_process_modules(dev, p);
    process_ended(dev, *p);
    dev.signal(p->object.get());
}

}  // namespace

// A procedure in a process's copy of a module names that process's program
// file; anything else in the host process is the device's own code.
std::string module_of_proc(ce::WNDPROC proc) {
    Device& dev = Device::get();
    // Asked first, because only this lookup can mark the name as unloaded.
    if (const DeadModule* dead = dead_module_at(dev, reinterpret_cast<const void*>(proc)))
        return narrow(file_name_of(dead->path)) + " (unloaded)";
    // dladdr names the host file that holds the address. Each image's host_copy is compared with
    // it, so two processes running the same program are told apart by their separate copies.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(proc), &info) == 0 || info.dli_fname == nullptr) return "device";
    for (auto& p : dev.processes)
        if (!p->image.host_copy.empty() && p->image.host_copy == info.dli_fname)
            return narrow(file_name_of(p->path));
    for (auto& lib : dev.libraries)
        if (lib.image.host_copy == info.dli_fname) return narrow(file_name_of(lib.path));
    return "device";
}

bool proc_is_own(const Window* w) {
    Device& dev = Device::get();
    if (dead_module_at(dev, reinterpret_cast<const void*>(w->proc)) != nullptr) return false;
    Dl_info info{};
    // An address that belongs to no known file counts as the device's own code, matching the
    // "device" answer of module_of_proc.
    if (dladdr(reinterpret_cast<void*>(w->proc), &info) == 0 || info.dli_fname == nullptr) return true;
    const std::string file = info.dli_fname;
    // Remembers that the file is some program's or library's copy, though not one of this window's
    // process. If process A's window has a procedure from B's copy, the flag is set and the result
    // is false. A procedure in the host program matches no copy and gives true.
    bool program_code = false;
    for (auto& p : dev.processes) {
        if (p->image.host_copy.empty() || p->image.host_copy != file) continue;
        if (p.get() == w->process) return true;
        program_code = true;
    }
    for (auto& lib : dev.libraries) {
        if (lib.image.host_copy != file) continue;
        if (w->process != nullptr && lib.process_id == w->process->id) return true;
        program_code = true;
    }
    return !program_code;
}

namespace {
// Both stay null until something registers, and callers have to expect that.
std::atomic<ShellExtension> g_shell_extension{nullptr};
std::atomic<ce::WNDPROC> g_today_screen{nullptr};
}  // namespace

bool set_shell_extension(ShellExtension extension) {
    g_shell_extension = extension;
    return true;
}

ShellExtension shell_extension() { return g_shell_extension.load(); }

bool set_today_screen(ce::WNDPROC proc) {
    g_today_screen = proc;
    return true;
}

ce::WNDPROC today_screen() { return g_today_screen.load(); }

bool register_builtin_program(const std::u16string& path, ProgramMain main) {
    builtins().push_back(Builtin{path, main});
    return true;
}

// The first match wins, so registering a path a second time does not replace the earlier program.
ProgramMain find_builtin_program(const std::u16string& path) {
    for (const Builtin& b : builtins())
        if (equal_ignore_case(b.path, path)) return b.main;
    return nullptr;
}

void set_program_loader(ProgramLoader loader) { g_loader = loader != nullptr ? loader : load_builtin; }

bool load_program(const std::u16string& path, ProgramImage* image, DWORD* error) {
    return g_loader.load()(path, image, error);
}

// The caller must hold mu, pass an image with a main function and have checked that an instance
// handle is left. The process is listed before its main thread is created, so that thread always
// has a listed process.
Process* start_process(Device& dev, ProgramImage image, const std::u16string& cmdline, int show) {
    auto owned = std::make_unique<Process>();
    // The raw pointer stays valid when ownership moves into dev.processes, since only the
    // unique_ptr moves and not the Process.
    Process* p = owned.get();
    p->id = dev.next_process_id++;
    // Has to be read before image is moved from below.
    p->path = image.path;
    p->cmdline = cmdline;
    p->cmdline_buffer.assign(cmdline.begin(), cmdline.end());
    p->cmdline_buffer.push_back(0);
    p->instance = reinterpret_cast<ce::HINSTANCE>(kInstanceHandles.take(dev.next_instance_handle));
    assert(p->instance != nullptr);  // callers check that the space has room
    p->show = show;
    p->image = std::move(image);
    p->object = std::make_shared<KernelObject>(KernelObject::Kind::Process);
    p->object->process = p;
    dev.processes.push_back(std::move(owned));
    p->main = dev.create_thread(p, process_main, p, narrow(file_name_of(p->path)));
    return p;
}

// The ending thread's last work, entered with mu held. Activation and control data come first
// because they need the lock released. Then the windows go, waiting senders are answered, the
// thread and perhaps its process are signalled, and the baton passes on.
void Device::finish_thread(Lock& lk, DeviceThread* self, DWORD exit_code) {
    // Moving activation away from the thread's windows sends messages, so it
    // happens while the thread can still wait for answers.
    HWND next_active = nullptr;
    // An aborting thread skips this step, which sends messages. Its activation is dealt with after
    // its windows are gone, through had_active.
    bool loses_active = active != nullptr && active->thread == self && !self->aborting;
    if (loses_active) {
        Window* next = nullptr;
        // Takes the first window in toplevels order that belongs to another thread and can be
        // activated. With none, next_active stays null.
        for (Window* t : toplevels)
            if (t->thread != self && activatable(t)) {
                next = t;
                break;
            }
        next_active = next != nullptr ? next->handle : nullptr;
        active->style &= ~ce::WS_VISIBLE;
        lk.unlock();
        activate_window(next_active, ce::WA_ACTIVE);
        lk.lock();
    }
    // The device's controls keep objects of their own behind their windows,
    // which WM_DESTROY would have freed; no procedure of this thread runs any
    // more, so none of them is in use.
    if (std::vector<WindowData> data = take_window_data(*this, self); !data.empty()) {
        lk.unlock();
        release_window_data(data);
        lk.lock();
    }
    // Read afresh, because the lock was released above and activation may have changed meanwhile.
    bool had_active = active != nullptr && active->thread == self;
    remove_thread_windows(*this, self);
    if (had_active) activate_after_loss(*this, self);
    // Every message still queued from another thread gets the answer 0, or its sender would go on
    // waiting. Each one is unlinked before the reply, so the list no longer refers to it once the
    // sender can continue.
    while (SentMessage* sm = self->sent_head) {
        self->sent_head = sm->next;
        sm->next = nullptr;
        reply(*this, sm, 0);
    }
    self->sent_tail = nullptr;
    self->posted.clear();
    self->input.clear();
    self->timers.clear();
    self->finished = true;
    // The thread must still be in live_threads: erasing the end iterator is undefined.
    live_threads.erase(std::find(live_threads.begin(), live_threads.end(), self));
    self->object->exit_code = exit_code;
    // Handles can keep the object alive after the thread, so its pointer back is cleared.
    self->object->thread = nullptr;
    signal(self->object.get());
    if (Process* p = self->process) {
        p->threads.erase(std::find(p->threads.begin(), p->threads.end(), self));
        // The main thread's end finishes the process even while other threads remain. Otherwise
        // the process ends with its last thread.
        if (self == p->main) end_process(*this, p, exit_code);
        else if (p->threads.empty()) end_process(*this, p, exit_code);
    }
    // Comes last, since run_next lets another device thread go on and this one no longer counts as
    // current.
    self->has_baton = false;
    current_ = nullptr;
    run_next();
}

}  // namespace device

using namespace device;

namespace ce {

// The handle is looked up for the calling thread and must refer to a process. A thread handle, for
// example, gives ERROR_INVALID_HANDLE.
BOOL TerminateProcess(HANDLE process, UINT exitCode) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    auto obj = dev.object_of(process, self);
    if (obj == nullptr || obj->kind != KernelObject::Kind::Process) {
        self->last_error = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    Process* p = obj->process;
    terminate_process(dev, p, exitCode);
    dev.check_abort(self);  // a program that terminates itself ends here
    return TRUE;
}

BOOL ShellExecuteEx(SHELLEXECUTEINFO* info) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    if (info == nullptr || info->lpFile == nullptr || info->lpFile[0] == 0) {
        self->last_error = ERROR_INVALID_PARAMETER;
        return FALSE;
    }
    // A null or empty verb means open, the only operation supported.
    if (info->lpVerb != nullptr && info->lpVerb[0] != 0 && !equal_ignore_case(info->lpVerb, u"open")) {
        self->last_error = ERROR_NOT_SUPPORTED;
        return FALSE;
    }
    std::u16string file = info->lpFile;
    // The length check keeps a lone quote character from being taken as both the opening and the
    // closing one.
    if (file.size() >= 2 && file.front() == u'"' && file.back() == u'"')
        file = file.substr(1, file.size() - 2);
    std::vector<std::u16string> candidates;
    // A leading backslash makes the path complete and the only candidate. Otherwise "notes" with
    // directory "\Docs" is tried as "\Docs\notes" and then "\Windows\notes".
    if (file.find(u'\\') == 0) {
        candidates.push_back(file);
    } else {
        if (info->lpDirectory != nullptr && info->lpDirectory[0] != 0) {
            std::u16string dir = info->lpDirectory;
            if (dir.back() != u'\\') dir += u'\\';
            candidates.push_back(dir + file);
        }
        candidates.push_back(u"\\Windows\\" + file);
    }
    ProgramImage image;
    DWORD error = ERROR_FILE_NOT_FOUND;
    bool found = false;
    for (const auto& c : candidates) {
        found = load_program(c, &image, &error);
        // Only a dot after the last backslash counts as an extension, so "\a.b\notes" is retried
        // as "\a.b\notes.exe" but "\Windows\notes.txt" is not retried.
        if (!found && error == ERROR_FILE_NOT_FOUND &&
            c.find(u'.', c.rfind(u'\\')) == std::u16string::npos)
            found = load_program(c + u".exe", &image, &error);
        // An error other than a missing file stops the search, so a damaged program is reported
        // instead of being passed over for a namesake in \Windows.
        if (found || error != ERROR_FILE_NOT_FOUND) break;
    }
    // An image without a main function, such as a library, can be loaded but not started.
    if (found && image.main == nullptr) {
        found = false;
        error = ERROR_BAD_EXE_FORMAT;
    }
    if (!found) {
        info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(error));
        self->last_error = error;
        return FALSE;
    }
    Lock lk(dev.mu);
    // Checked under the same lock that start_process runs under, so the room found here cannot be
    // used up before its assertion.
    if (kInstanceHandles.end - dev.next_instance_handle < kInstanceHandles.step) {
        info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(ERROR_NOT_ENOUGH_MEMORY));
        self->last_error = ERROR_NOT_ENOUGH_MEMORY;
        return FALSE;
    }
    // The image's own arguments come first: "-a" with parameters "b.txt" gives "-a b.txt". They
    // are copied here because image is moved from below.
    std::u16string args = image.arguments;
    if (info->lpParameters != nullptr && info->lpParameters[0] != 0)
        args = args.empty() ? std::u16string(info->lpParameters) : args + u" " + info->lpParameters;
    // A show value of zero, as in a structure that was only cleared, becomes SW_SHOWNORMAL.
    Process* p = start_process(dev, std::move(image), args, info->nShow != 0 ? info->nShow : SW_SHOWNORMAL);
    // By the shell's convention, values above 32 mean success. The failure paths store the error
    // code in the same field.
    info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(33));
    // A handle is made only on request, and the caller then has to close it.
    info->hProcess = (info->fMask & SEE_MASK_NOCLOSEPROCESS) ? dev.add_handle(p->object) : nullptr;
    return TRUE;
}

}  // namespace ce
