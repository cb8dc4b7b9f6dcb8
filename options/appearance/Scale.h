// The settings application's screen scale, fixed once at start.
#pragma once

namespace zemrick {

// 1.0, 4/3 or 2.0: every layout distance is a design value times this.
extern double ScaleFactor;
// 2 when ScaleFactor is 2.0, else 1.
extern int IntScale;

struct ScreenScale {
    double factor;
    int whole;
};

// The scale of a screen of this size: 2.0 for a height of 480 or 640, 4/3
// for a 320 x 320 screen, else 1.0.
ScreenScale ScaleForScreen(int width, int height);
// Sets ScaleFactor and IntScale from the screen's size now.
void SetScaleFromScreen();

}  // namespace zemrick
