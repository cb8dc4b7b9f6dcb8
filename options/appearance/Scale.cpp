/*
 * Picks the scale from the screen's size in pixels and keeps it in two globals.
 */
#include "options/appearance/Scale.h"

#include "platform/api/window.h"

namespace zemrick {

double ScaleFactor = 1.0;
int IntScale = 1;

ScreenScale ScaleForScreen(int width, int height) {
    // Width plays no part here: 640 x 480 and 480 x 640 both give 2.0.
    if (height == 480 || height == 640) return {2.0, 2};
    if (height == 320 && width == 320) return {4.0 / 3.0, 1};
    return {1.0, 1};
}

void SetScaleFromScreen() {
    const ScreenScale s = ScaleForScreen(ce::GetSystemMetrics(ce::SM_CXSCREEN), ce::GetSystemMetrics(ce::SM_CYSCREEN));
    ScaleFactor = s.factor;
    IntScale = s.whole;
}

}  // namespace zemrick
