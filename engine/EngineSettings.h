// The engine's reading of its settings file.
#pragma once

#include <string_view>

#include "engine/EngineState.h"

namespace zemrick {

// Puts the engine state into its initial form, reads the settings file (8-bit
// device path; null: none) and starts the first re-scan.
void LoadEngineSettings(ce::HWND controlWindow, const char* settingsPath);

// The settings fields and the attach table to their initial values.
void ResetEngineSettings(EngineState& state);
// Applies one line as the file reader delivers it (at most 255 bytes).
void ApplySettingsLine(EngineState& state, const char* line);
// Reads an open settings file line by line, 255 bytes at most a line.
void ReadSettingsFile(EngineState& state, ce::FILE* file);
// Reads settings text from memory exactly as ReadSettingsFile reads a file.
void ReadSettingsText(EngineState& state, std::string_view text);

}  // namespace zemrick
