// Strokes in the windows that are not scrollable controls: their direction,
// the task switch, program starts, and the engine's own controls on the bars
// (tap playback, the tap-and-hold menu, its commands).
#pragma once

#include <string>

#include "engine/EngineState.h"
#include "platform/api/registry.h"

namespace zemrick {

constexpr int kStrokeThresholdPx = 32;  // a release closer than this on both axes is a tap
constexpr int kCoordinateLimit = 1024;  // a position this far or farther counts as a tap
constexpr int kSwitchWalkLimit = 1024;  // top-level windows a task switch examines at most
constexpr int kTitleChars = 260;        // a title is read up to 259 characters

constexpr const char16_t* kCompanionKey = u"Software\\Tovarin\\Kelmoran\\Rovask";
constexpr const char16_t* kToggleFile = u"\\windows\\temp.dat";
// The toggle file's next content is written here first.
constexpr const char16_t* kToggleFileNew = u"\\windows\\temp.dat.new";

// The engine menu's commands (10502 reaches attached windows from elsewhere).
constexpr ce::UINT IDM_TOGGLE_HOLDSELECT = 10502;
constexpr ce::UINT IDM_TOGGLE_TASKSWITCH = 10504;
constexpr ce::UINT IDM_TOGGLE_SCROLLING = 10505;
constexpr ce::UINT IDM_ENABLE_ALL = 10506;
constexpr ce::UINT IDM_DISABLE_ALL = 10507;
constexpr ce::UINT IDM_SEPARATOR = 10508;
constexpr ce::UINT IDM_ENGINE_OPTIONS = 10509;
constexpr ce::UINT IDM_COMPANION_OPTIONS = 10510;

// What a release is, seen from where its touch came down (screen pixels).
enum class Stroke { Tap, Forward, Backward, Downward, Upward };
Stroke ClassifyStroke(int startX, int startY, int endX, int endY);

// The ends of a bar: squares as wide as the bar is high (x within the bar).
bool InLeftSquare(const ce::RECT& bar, int x);
bool InRightSquare(const ce::RECT& bar, int x);

enum class SwitchMode { Next, Last };
// The mode a stroke falls back to when its direction starts no program.
SwitchMode FallbackMode(Stroke direction, bool rightHanded);
// The setting of a stroke's direction.
GestureDirection DirectionOf(Stroke direction);

// Brings the second window of the task list (Next: the one used before the
// current one) or the last (the bottom-most program) to the front.
void SwitchTask(SwitchMode mode);
// Starts a program from the engine's folder with the last touch-down's
// screen y as its command line; a failure is silent.
void StartProgram(const char16_t* fileName);
// Reads a 4-byte registry number (at most 4 bytes into a number that starts
// at 0); true only when both the key and the value could be read.
bool ReadDwordValue(ce::HKEY root, const char16_t* keyPath, const char16_t* valueName, ce::DWORD* value);

// The engine menu at a bar's touch point (client coordinates), built anew,
// tracked, released.
void ShowEngineMenu(ce::HWND bar, ce::POINT touch);
// "\windows\temp.dat": the two switches as two raw bytes. They are written
// beside the file and put in its place in one step, so a power cut leaves
// the old two bytes or the new two, never an empty file; when they cannot be
// written (a full store) the old file stays as it was.
void WriteToggleFile();
// "RovaskPath": the folder of the companion's programs, "" when not set.
std::u16string CompanionPath();
// The shell's execute operation as the engine uses it: the default action, no
// working folder, no error messages, the process handle released.
void ExecuteQuietly(const std::u16string& path, const char16_t* parameters);

}  // namespace zemrick
