// The package installer: the device program "\Windows\wceload.exe", which
// installs a package from a folder in the device or removes an installed one,
// calling the package's setup library around its work as the platform's
// installer does, and the driver's side of it for pocketsim and tests.
#pragma once

#include <string>

namespace device {

// Copies the package at a host folder into the device ("\Temp\NAME") and runs
// the installer on it; waits until it ends. Driver thread. Returns an empty
// string on success, else what went wrong.
std::string install_package(const std::string& host_package_dir);
// Runs the installer to remove the installed package NAME; waits until it ends.
std::string uninstall_package(const std::u16string& name);
// The installer keeps a record of the package NAME: it is installed. Any host
// thread; reads the device folder, makes no device call.
bool package_installed(const std::u16string& name);

}  // namespace device
