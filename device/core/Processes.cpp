// The loader: program images, processes and their end, and the shell's
// execute operation.
#include <dlfcn.h>

#include <algorithm>
#include <filesystem>

#include "device/core/Programs.h"
#include "device/core/WindowManager.h"
#include "platform/api/shell.h"
#include "platform/api/threads.h"

namespace device {

namespace {

std::vector<ProgramImage>& images() {
    static std::vector<ProgramImage> list;
    return list;
}

DWORD process_main(void* param) {
    auto* p = static_cast<Process*>(param);
    auto* image = static_cast<const ProgramImage*>(p->image);
    return static_cast<DWORD>(image->main(p->instance, nullptr, p->cmdline_buffer.data(), p->show));
}

// Removes every window of a thread that ends. Its procedures cannot run any
// more, so the windows go without WM_DESTROY, as on the device.
void remove_thread_windows(Device& dev, DeviceThread* t) {
    for (;;) {
        Window* victim = nullptr;
        for (Window* w : dev.window_table) {
            if (w != nullptr && w->thread == t) {
                victim = root_of(w)->thread == t ? root_of(w) : w;
                break;
            }
        }
        if (victim == nullptr) return;
        free_window_tree(dev, victim);
    }
}

void end_process(Device& dev, Process* p, DWORD exit_code) {
    if (p->ended) return;
    p->ended = true;
    p->object->exit_code = exit_code;
    for (DeviceThread* t : p->threads) dev.abort_thread(t);
    dev.signal(p->object.get());
}

}  // namespace

std::string module_of_proc(ce::WNDPROC proc) {
    static const int anchor = 0;
    Dl_info info{};
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(proc), &info) == 0 || info.dli_fname == nullptr) return "?";
    if (dladdr(&anchor, &self) != 0 && self.dli_fname != nullptr &&
        std::string(self.dli_fname) == info.dli_fname)
        return "device";
    return std::filesystem::path(info.dli_fname).filename().string();
}

bool register_builtin_program(const std::u16string& path, ProgramMain main) {
    images().push_back(ProgramImage{path, main, "device"});
    return true;
}

const ProgramImage* find_program(const std::u16string& path) {
    for (const ProgramImage& image : images())
        if (equal_ignore_case(image.path, path)) return &image;
    return nullptr;
}

Process* start_process(Device& dev, const ProgramImage& image, const std::u16string& cmdline,
                       int show) {
    auto owned = std::make_unique<Process>();
    Process* p = owned.get();
    p->id = dev.next_process_id++;
    p->path = image.path;
    p->cmdline = cmdline;
    p->cmdline_buffer.assign(cmdline.begin(), cmdline.end());
    p->cmdline_buffer.push_back(0);
    p->instance = reinterpret_cast<ce::HINSTANCE>(static_cast<std::uintptr_t>(p->id) << 16);
    p->show = show;
    p->image = const_cast<ProgramImage*>(&image);
    p->object = std::make_shared<KernelObject>(KernelObject{KernelObject::Kind::Process});
    p->object->process = p;
    dev.processes.push_back(std::move(owned));
    p->main = dev.create_thread(p, process_main, p, narrow(file_name_of(image.path)));
    return p;
}

void Device::finish_thread(Lock& lk, DeviceThread* self, DWORD exit_code) {
    // Moving activation away from the thread's windows sends messages, so it
    // happens while the thread can still wait for answers.
    HWND next_active = nullptr;
    bool loses_active = active != nullptr && active->thread == self && !self->aborting;
    if (loses_active) {
        Window* next = nullptr;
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
    remove_thread_windows(*this, self);
    while (SentMessage* sm = self->sent_head) {
        self->sent_head = sm->next;
        sm->next = nullptr;
        sm->result = 0;
        sm->done = true;
        wake(sm->sender);
    }
    self->sent_tail = nullptr;
    self->posted.clear();
    self->timers.clear();
    self->finished = true;
    self->object->exit_code = exit_code;
    self->object->thread = nullptr;
    signal(self->object.get());
    if (Process* p = self->process) {
        p->threads.erase(std::find(p->threads.begin(), p->threads.end(), self));
        if (self == p->main) end_process(*this, p, exit_code);
        else if (p->threads.empty()) end_process(*this, p, exit_code);
    }
    self->has_baton = false;
    current_ = nullptr;
    run_next();
}

}  // namespace device

using namespace device;

namespace ce {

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
    if (p->ended) return TRUE;
    p->object->exit_code = exitCode;
    for (DeviceThread* t : p->threads)
        if (t != self) dev.abort_thread(t);
    if (self->process == p) {
        self->aborting = true;
        dev.check_abort(self);
    }
    return TRUE;
}

BOOL ShellExecuteEx(SHELLEXECUTEINFO* info) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    if (info == nullptr || info->lpFile == nullptr || info->lpFile[0] == 0) {
        self->last_error = ERROR_INVALID_PARAMETER;
        return FALSE;
    }
    if (info->lpVerb != nullptr && info->lpVerb[0] != 0 && !equal_ignore_case(info->lpVerb, u"open")) {
        self->last_error = ERROR_NOT_SUPPORTED;
        return FALSE;
    }
    std::u16string file = info->lpFile;
    if (file.size() >= 2 && file.front() == u'"' && file.back() == u'"')
        file = file.substr(1, file.size() - 2);
    std::vector<std::u16string> candidates;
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
    Lock lk(dev.mu);
    const ProgramImage* image = nullptr;
    for (const auto& c : candidates) {
        image = find_program(c);
        if (image == nullptr && c.find(u'.', c.rfind(u'\\')) == std::u16string::npos)
            image = find_program(c + u".exe");
        if (image != nullptr) break;
    }
    if (image == nullptr) {
        info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(ERROR_FILE_NOT_FOUND));
        self->last_error = ERROR_FILE_NOT_FOUND;
        return FALSE;
    }
    std::u16string args = info->lpParameters != nullptr ? info->lpParameters : u"";
    Process* p = start_process(dev, *image, args, info->nShow != 0 ? info->nShow : SW_SHOWNORMAL);
    info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(33));
    info->hProcess = (info->fMask & SEE_MASK_NOCLOSEPROCESS) ? dev.add_handle(p->object) : nullptr;
    return TRUE;
}

}  // namespace ce
