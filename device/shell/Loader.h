// Starting programs from their files in the device folder.
#pragma once

#include "device/core/Device.h"

namespace device {

// A program file is a module (loaded as a fresh copy for each process), a
// stub naming one of the device's own programs ("device-program"), or a
// shortcut whose target is loaded in its place, its arguments kept in
// image->arguments.
bool load_program_file(const std::u16string& path, ProgramImage* image, DWORD* error);

}  // namespace device
