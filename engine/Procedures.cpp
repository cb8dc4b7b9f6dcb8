// The replacement procedures. Each takes the entry steps, then handles what
// is its own; everything else goes on to the procedure it replaced.
#include "engine/Procedures.h"

#include "engine/Attach.h"

namespace zemrick {

ce::LRESULT ScrollProc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    Entry entry;
    ce::LRESULT result = 0;
    if (!EnterProcedure(true, hwnd, msg, wParam, lParam, &entry, &result)) return result;
    return PassOn(entry, hwnd, msg, wParam, lParam);
}

ce::LRESULT GestureProc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    Entry entry;
    ce::LRESULT result = 0;
    if (!EnterProcedure(false, hwnd, msg, wParam, lParam, &entry, &result)) return result;
    return PassOn(entry, hwnd, msg, wParam, lParam);
}

}  // namespace zemrick
