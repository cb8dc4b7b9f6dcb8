// Program images and processes: the loader that starts a program by its device
// path with a command line.
#pragma once

#include <string>
#include <vector>

#include "device/core/Device.h"

namespace device {

using ProgramMain = int (*)(ce::HINSTANCE instance, ce::HINSTANCE previous, ce::LPWSTR cmdline,
                            int show);

struct ProgramImage {
    std::u16string path;  // device path, e.g. \Windows\testwin.exe
    ProgramMain main;
    std::string module;   // "device" for the device's own programs
};

// Registers one of the device's own programs; meant for a static initialiser.
bool register_builtin_program(const std::u16string& path, ProgramMain main);
// Resolves a device path to a program image, ignoring letter case.
const ProgramImage* find_program(const std::u16string& path);

// Starts a process running image with cmdline; mu held. Returns the process.
Process* start_process(Device& dev, const ProgramImage& image, const std::u16string& cmdline,
                       int show);

// The program file whose code a window procedure is: "device" for the
// device's own code.
std::string module_of_proc(ce::WNDPROC proc);

// The file name part of a device path ("\Windows\notes.exe" -> "notes.exe").
std::u16string file_name_of(const std::u16string& path);
bool equal_ignore_case(const std::u16string& a, const std::u16string& b);
std::u16string to_lower(std::u16string s);
std::string narrow(const std::u16string& s);  // for logs: Windows-1252 bytes

}  // namespace device
