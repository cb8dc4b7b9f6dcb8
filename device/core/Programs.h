// Program images and processes: the loader that starts a program by its device
// path with a command line.
#pragma once

#include <string>
#include <vector>

#include "device/core/Device.h"
#include "platform/api/resources.h"

namespace device {

// Registers one of the device's own programs at its device path; meant for a
// static initialiser.
bool register_builtin_program(const std::u16string& path, ProgramMain main);
// The device's own program at that path (letter case ignored), or null.
ProgramMain find_builtin_program(const std::u16string& path);

// Registers the resources of one of the device's own programs.
bool register_builtin_resources(const std::u16string& path, ce::MODULE_RESOURCES_PROC resources);

// The shell's windows beyond the desktop (task bar, input-panel button), when
// the device has them: made on the shell's thread once the desktop exists.
using ShellExtension = void (*)(ce::HINSTANCE instance, ce::HWND desktop);
bool set_shell_extension(ShellExtension extension);
ShellExtension shell_extension();
// The Today screen's window procedure, when the device has one: the desktop
// window runs it. Without one the desktop only fills itself with its colour.
bool set_today_screen(ce::WNDPROC proc);
ce::WNDPROC today_screen();

// A resource of one of the device's own programs, by its path; null if none.
const void* find_builtin_resource(const std::u16string& path, ce::UINT type, ce::UINT id);

// Finds the program at a device path and prepares it for one process. The
// default finds only the device's own programs; the shell puts in one that
// reads program files. Called without mu held.
using ProgramLoader = bool (*)(const std::u16string& path, ProgramImage* image, DWORD* error);
void set_program_loader(ProgramLoader loader);  // null: the default
bool load_program(const std::u16string& path, ProgramImage* image, DWORD* error);

// Starts a process running image with cmdline; mu held. Returns the process.
Process* start_process(Device& dev, ProgramImage image, const std::u16string& cmdline, int show);

// The program file whose code a window procedure is: "device" for the
// device's own code.
std::string module_of_proc(ce::WNDPROC proc);
// Whether a window's procedure is its own: the device's code, or code its own
// process loaded (its program's copy or a library it loaded) that is still
// loaded. A procedure another program put there is not; mu held.
bool proc_is_own(const Window* w);

// Unloads every module copy; at shutdown, after every device thread ended.
void unload_modules(Device& dev);

// The file name part of a device path ("\Windows\notes.exe" -> "notes.exe").
std::u16string file_name_of(const std::u16string& path);
bool equal_ignore_case(const std::u16string& a, const std::u16string& b);
std::u16string to_lower(std::u16string s);
std::string narrow(const std::u16string& s);  // for logs: Windows-1252 bytes

}  // namespace device
