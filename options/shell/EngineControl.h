// Starting and stopping the touch engine from the settings application:
// its control window "TOVARINOSTRELLE" answers the stop command; the shell
// starts "Zemrick.exe" from the settings application's own folder.
#pragma once

namespace zemrick {

// Whether the engine's control window exists.
bool EngineRunning();
// Sends the control window the stop command (WM_COMMAND 1) and waits for the
// answer, then 100 ms more for the engine to end. Nothing when it is not running.
void StopEngine();
// Starts the engine next to this program with the shell's "open", then waits
// 100 ms. A failed start is not reported.
void StartEngine();

}  // namespace zemrick
