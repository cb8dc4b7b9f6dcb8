// The settings application's object: it makes the main frame, whose
// creation runs the program, and then ends the program.
#pragma once

#include "platform/classlib/Application.h"

namespace zemrick {

class COptionsApp : public classlib::Application {
protected:
    // Makes the frame without showing it; answers false, so that the program
    // ends once the frame's creation has returned.
    bool InitInstance() override;
};

}  // namespace zemrick
