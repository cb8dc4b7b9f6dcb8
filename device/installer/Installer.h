// The package installer: the device program "\Windows\wceload.exe", which
// installs a package from a folder in the device or removes an installed one,
// calling the package's setup library around its work as the platform's
// installer does, and the driver's side of it for pocketsim and tests.
//
// An installation is whole or leaves nothing behind: it records the package
// first, writes each file beside its place and puts it there once all are
// in; on a full store it removes what it wrote and tells the user so in a
// message box. A removal only deletes, shortcuts first and the record last,
// so one that a power cut stopped can be run again.
#pragma once

#include <string>

namespace device {

// Copies the package at a host folder onto the device's storage card
// ("\Storage Card\NAME") and runs the installer on it; waits until it ends,
// or until it stops to tell the user why it refuses the package (a full
// store): that message box stays open, and *told (when given) receives its
// caption and text. Driver thread. Returns an empty string on success, else
// what went wrong.
std::string install_package(const std::string& host_package_dir, std::string* told = nullptr);
// Runs the installer to remove the installed package NAME; waits as above.
std::string uninstall_package(const std::u16string& name, std::string* told = nullptr);
// The installer keeps a record of the package NAME: it is installed. Any host
// thread; reads the device folder, makes no device call.
bool package_installed(const std::u16string& name);

}  // namespace device
