// The settings application's object: it makes the main frame, whose
// creation runs the program, and then ends the program.
#pragma once

#include "options/shell/OptionsFrame.h"
#include "platform/classlib/Application.h"

namespace zemrick {

class COptionsApp : public classlib::Application {
public:
    COptionsFrame& Frame() { return frame_; }

protected:
    // Makes the frame without showing it; answers false, so that the program
    // ends once the frame's creation has returned.
    bool InitInstance() override;

private:
    COptionsFrame frame_;
};

}  // namespace zemrick
