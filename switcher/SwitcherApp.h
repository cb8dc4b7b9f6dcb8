// The task switcher's application object: reads the strip's screen y from the
// command line, notes whether a program was in front, and runs the strip's
// dialog; the program ends with it.
#pragma once

#include <string>

#include "platform/classlib/Application.h"

namespace pivrane {

class CSwitcherApp : public classlib::Application {
public:
    int StripTop() const { return strip_top_; }
    bool RestoreInputButton() const { return restore_input_button_; }
    int Scale() const { return scale_; }
    bool HighResolution() const { return high_resolution_; }
    // Set by the dialog's initialisation from the screen height.
    void SetScale(int s) {
        scale_ = s;
        high_resolution_ = s == 2;
    }

    static CSwitcherApp* Get() { return static_cast<CSwitcherApp*>(Current()); }

protected:
    bool InitInstance() override;

private:
    int strip_top_ = 0;
    bool restore_input_button_ = false;
    int scale_ = 1;
    bool high_resolution_ = false;
};

// The command line as a decimal integer, as the C runtime reads one: blanks,
// a sign, digits up to the first other character; 0 when there are none.
// Values beyond int are held at its limits.
int ParseStripTop(const std::u16string& commandLine);

}  // namespace pivrane
