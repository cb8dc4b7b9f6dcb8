// What the shell starts when the device boots: every entry of
// "\Windows\StartUp" (a shortcut or a program), in name order.
#pragma once

namespace device {

// Starts each entry of the start-up folder through the shell's execute
// operation; one that cannot start (a damaged shortcut, a program that is
// gone) is passed over and named in the log. On the shell's thread.
void start_startup_programs();

}  // namespace device
