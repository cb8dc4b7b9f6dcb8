// GestureProc: program windows, dialogs, buttons and the bars.
#include "engine/Attach.h"
#include "engine/Procedures.h"

namespace zemrick {

ce::LRESULT GestureProc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    Entry entry;
    ce::LRESULT result = 0;
    if (!EnterProcedure(false, hwnd, msg, wParam, lParam, &entry, &result)) return result;
    return PassOn(entry, hwnd, msg, wParam, lParam);
}

}  // namespace zemrick
