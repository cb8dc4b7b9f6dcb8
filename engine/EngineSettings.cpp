/*
 * Turns the settings text into fields of the global engine state and then sets the engine going.
 * LoadEngineSettings first puts the state back to its defaults, then feeds the file through the
 * line parser, and starts the re-scan thread last. The parser keeps nothing between lines, so the
 * file reader and the memory reader share it, and the order of lines matters only where they add
 * to a list or set the same field again. A missing or unreadable file leaves the defaults in
 * force.
 */
#include "engine/EngineSettings.h"

#include <cstring>

#include "engine/Rescan.h"
#include "platform/api/text.h"
#include "platform/api/threads.h"

namespace zemrick {

namespace {

// fgets with a buffer of 256 reads at most 255 bytes, stopping after a line
// feed: a longer physical line arrives as several lines.
constexpr int kLineBuffer = 256;

bool blank(char c) { return c == ' ' || c == '\t'; }

// Keys and their fixed values are compared ignoring letter case, so that a
// hand-edited file in lower case still works.
bool same_word(const char* a, std::size_t n, const char* b) {
    // Comparing lengths first rules out prefixes and keeps the loop inside both texts; a is not
    // zero-terminated at n.
    if (std::strlen(b) != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

// Converts 8-bit text to an entry of at most 255 characters.
void to_entry(char16_t (&entry)[kEntryChars], const char* value, std::size_t n) {
    if (n > kEntryChars - 1) n = kEntryChars - 1;
    ce::MultiByteToWideChar(ce::CP_ACP, 0, value, static_cast<int>(n), entry, kEntryChars);
    // A conversion given an explicit length writes no terminating zero, so it is added here; the
    // cut to 255 above keeps this index inside the entry.
    entry[n] = 0;
}

}  // namespace

void ResetEngineSettings(EngineState& s) {
    for (AttachTable& table : s.tables) {
        for (AttachSlot& slot : table.slots) {
            slot.attachedWindow = nullptr;
            slot.previousProc = nullptr;
            slot.traits = 0;
        }
        // Index entries hold a slot number plus 1, so they are cleared together with the slots;
        // one left over would lead a lookup to an emptied slot.
        for (std::atomic<std::uint16_t>& entry : table.index) entry = 0;
        table.attachCount = 0;
        table.generation = 0;
    }
    s.currentTable = 0;
    for (std::atomic<bool>& hold : s.holdSelect) hold = true;
    s.hiddenCount = 0;
    s.barsOnly = false;
    s.scrollDisabled = false;
    s.taskSwitchDisabled = false;
    // Resetting the count is enough to empty the list: new entries are written from position 0
    // again.
    s.appCount = 0;
    s.rightHanded = true;
    s.onlyMode = false;
    // An empty program name makes the stroke switch tasks instead of starting a program.
    for (auto& program : s.gestureProgram) program[0] = 0;
    s.strokeWindow = nullptr;
    s.strokeStartX = s.strokeStartY = 0;
    s.strokeDownClientX = 0;
    s.launchParameter = 0;
    s.barTapCount = 0;
}

// Splits a line into its first word and the trimmed rest, so values may contain blanks: "APP  My
// Tool \r\n" gives the key "APP" and the value "My Tool", 7 characters. Unknown keys and values
// change nothing.
void ApplySettingsLine(EngineState& s, const char* line) {
    const char* p = line;
    while (blank(*p)) ++p;
    if (*p == '[') return;  // section lines carry nothing for the engine
    const char* key = p;
    while (*p != 0 && !blank(*p) && *p != '\r' && *p != '\n') ++p;
    std::size_t key_len = static_cast<std::size_t>(p - key);
    while (blank(*p)) ++p;
    const char* value = p;
    std::size_t value_len = std::strlen(value);
    while (value_len > 0 && (value[value_len - 1] == '\r' || value[value_len - 1] == '\n' ||
                             blank(value[value_len - 1])))
        --value_len;
    // A key without a value is ignored, so a bare "FORWARD" does not clear a program set by an
    // earlier line.
    if (key_len == 0 || value_len == 0) return;

    auto is = [&](const char* k) { return same_word(key, key_len, k); };
    auto value_is = [&](const char* v) { return same_word(value, value_len, v); };
    if (is("ONLY")) {
        // Switches only move away from their defaults: no value sets this one back to false.
        if (value_is("TRUE")) s.onlyMode = true;
    } else if (is("APP")) {
        // A list that is full ignores further entries.
        if (s.appCount < kListEntries) to_entry(s.appList[s.appCount++], value, value_len);
    } else if (is("HIDDEN")) {
        if (s.hiddenCount < kListEntries) to_entry(s.hiddenList[s.hiddenCount++], value, value_len);
    } else if (is("FORWARD")) {
        // Unlike the lists, a repeated direction key replaces the earlier program.
        to_entry(s.gestureProgram[kForward], value, value_len);
    } else if (is("BACKWARD")) {
        to_entry(s.gestureProgram[kBackward], value, value_len);
    } else if (is("UPWARD")) {
        to_entry(s.gestureProgram[kUpward], value, value_len);
    } else if (is("DOWNWARD")) {
        to_entry(s.gestureProgram[kDownward], value, value_len);
    } else if (is("HAND")) {
        if (value_is("LEFT")) s.rightHanded = false;
    } else if (is("TOUCHTAB")) {
        // The two values set separate flags, so two TOUCHTAB lines can turn both on.
        if (value_is("TASKANDMENU")) s.barsOnly = true;
        else if (value_is("DISABLE")) s.taskSwitchDisabled = true;
    } else if (is("TOUCHSCROLL")) {
        if (value_is("DISABLE")) s.scrollDisabled = true;
    } else if (is("LOGFILE")) {
        char path[kLineBuffer];
        std::memcpy(path, value, value_len);
        path[value_len] = 0;
        // A repeated LOGFILE line closes the earlier log before its handle is overwritten; the
        // last one stays open until the engine shuts down.
        if (s.logFile != nullptr) ce::fclose(s.logFile);
        s.logFile = ce::fopen(path, "w");
    }
}

void ReadSettingsFile(EngineState& s, ce::FILE* file) {
    char line[kLineBuffer];
    while (ce::fgets(line, kLineBuffer, file) != nullptr) ApplySettingsLine(s, line);
}

void ReadSettingsText(EngineState& s, std::string_view text) {
    char line[kLineBuffer];
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t n = 0;
        // Stops at 255 bytes to leave room for the zero, as fgets does: 300 bytes without a line
        // feed arrive as 255 and then 45. A last line without a line feed is still delivered.
        while (pos < text.size() && n < kLineBuffer - 1) {
            char c = text[pos++];
            line[n++] = c;
            if (c == '\n') break;
        }
        line[n] = 0;
        ApplySettingsLine(s, line);
    }
}

void LoadEngineSettings(ce::HWND controlWindow, const char* settingsPath) {
    EngineState& s = g_engine;
    s.controlWindow = controlWindow;
    // Must come before the file is read, since it would wipe out whatever the lines had set.
    ResetEngineSettings(s);
    s.rescanDoneEvent = ce::CreateEvent(nullptr, ce::TRUE, ce::FALSE, nullptr);
    ce::ResetEvent(s.rescanDoneEvent);
    s.rescanDone = true;
    s.rescanCancel = false;
    s.rescanPending = false;
    s.rescanQuit = false;
    s.rescanThread = nullptr;
    if (settingsPath != nullptr) {
        if (ce::FILE* file = ce::fopen(settingsPath, "r")) {
            ReadSettingsFile(s, file);
            ce::fclose(file);
        }
    }
    // Set before the thread starts, so the first re-scan already finds the engine active and its
    // settings complete.
    s.active = true;
    s.rescanThread = StartRescan();
}

}  // namespace zemrick
