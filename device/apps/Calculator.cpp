// "\Windows\calc.exe": the Calculator. A display and a pad of buttons for
// the digits, the four operations, = and C; the Clear key clears as C does.
// Operations apply in the order they are keyed, as on a pocket calculator.
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "device/apps/AppFrame.h"
#include "device/apps/AppIcon.h"
#include "device/core/Programs.h"
#include "platform/api/text.h"

namespace device {
namespace {

using namespace ce;

constexpr const char16_t* kClassName = u"Calculator";
constexpr UINT kMenuBar = 1;
constexpr WORD kClearKey = 1001;
constexpr int kDisplayId = 10;
constexpr int kFirstKeyId = 100;
// Limits the characters of a keyed entry, its point included.
constexpr std::size_t kMostDigits = 12;

// The pad, row by row under the display; C sits beside the display.
constexpr std::array<const char16_t*, 16> kPad = {
    u"7", u"8", u"9", u"\u00F7",
    u"4", u"5", u"6", u"\u00D7",
    u"1", u"2", u"3", u"\u2212",
    u"0", u".", u"=", u"+",
};
constexpr const char16_t* kClear = u"C";
constexpr int kColumns = 4;
constexpr int kRows = 4;

// The arithmetic behind the keys.
class Calculation {
public:
    const std::u16string& display() const { return entry_; }

    // Keys 2 + 3 × 4 = run so: + stores 2 as the total, × folds in 3 and shows 5, and = folds in 4
    // and shows 20.
    void key(char16_t k) {
        // Replacing the whole object resets the entry, total, pending operation and error
        // together. It must stay ahead of the error test below, or an error could not be cleared.
        if (k == u'C') {
            *this = Calculation{};
            return;
        }
        if (error_) return;  // only C leaves the error
        // Whatever is not a digit, a point or = is taken for an operation, so callers must pass
        // only the characters on the pad.
        if ((k >= u'0' && k <= u'9') || k == u'.') digit(k);
        else if (k == u'=') equals();
        else operation(k);
    }

private:
    void digit(char16_t k) {
        // After an operation or a result the entry restarts at 0, so a point keyed first gives
        // "0." and not a bare point.
        if (fresh_) entry_ = u"0";
        fresh_ = false;
        if (k == u'.') {
            if (entry_.find(u'.') == std::u16string::npos) entry_ += u'.';
            return;
        }
        // The point is handled above this limit, so it can still be added to a full entry of 12
        // digits.
        if (entry_.size() >= kMostDigits) return;
        // A lone zero is replaced, so 0 then 7 gives "7", while "0." keeps its zero.
        if (entry_ == u"0") entry_.clear();
        entry_ += k;
    }

    void operation(char16_t op) {
        // An operation keyed straight after another only replaces it: 5 + − 2 = gives 3. After =
        // nothing is pending, so the shown result is read back as the new left operand.
        if (!(fresh_ && pending_ != 0)) {
            if (!apply()) return;
        }
        pending_ = op;
        fresh_ = true;
    }

    // With an operation pending and no new digits, the shown total serves as the second operand: 5
    // + = gives 10.
    void equals() {
        if (pending_ == 0) return;
        if (!apply()) return;
        pending_ = 0;
        fresh_ = true;
    }

    // Folds the entry into the total by the pending operation and shows the total.
    bool apply() {
        // The operand comes from the display text, the total from the unrounded double. So 1 ÷ 3 ×
        // 3 = shows 1, but 1 ÷ 3 = × 3 = starts again from 0.3333333333 and shows 0.9999999999.
        double value = std::stod(WideToAnsi(entry_));
        switch (pending_) {
            case 0: total_ = value; break;
            case u'+': total_ += value; break;
            case u'\u2212': total_ -= value; break;
            case u'\u00D7': total_ *= value; break;
            case u'\u00F7':
                // Tested before dividing, so the total is left alone; the error flag then blocks
                // further keys.
                if (value == 0) {
                    error_ = true;
                    entry_ = u"Error";
                    return false;
                }
                total_ /= value;
                break;
            default: break;
        }
        char text[32];
        std::snprintf(text, sizeof text, "%.10g", total_);
        entry_ = AnsiToWide(text);
        // Catches a total that has overflowed, and replaces the text just written from it.
        if (!std::isfinite(total_)) {
            error_ = true;
            entry_ = u"Error";
            return false;
        }
        return true;
    }

    std::u16string entry_ = u"0";
    double total_ = 0;
    char16_t pending_ = 0;
    bool fresh_ = true;  // the next digit starts a new number
    bool error_ = false;
};

class CalculatorWindow : public AppFrame {
public:
    CalculatorWindow() : AppFrame(Spec{kClassName, u"Calculator", kMenuBar, true}) {}
    // The fonts belong to this window, since make_font leaves deletion to its caller; they are
    // null if create_content never ran.
    ~CalculatorWindow() override {
        if (display_font_ != nullptr) DeleteObject(display_font_);
        if (key_font_ != nullptr) DeleteObject(key_font_);
    }

private:
    bool create_content() override {
        int s = scale();
        display_font_ = make_font(20 * s, FW_BOLD);
        key_font_ = make_font(14 * s, FW_BOLD);
        display_ = child(u"static", u"0", SS_RIGHT | SS_CENTERIMAGE | SS_NOPREFIX, kDisplayId);
        if (display_ == nullptr) return false;
        SendMessage(display_, WM_SETFONT, reinterpret_cast<WPARAM>(display_font_), FALSE);
        // Runs one step past the pad: ids 100 to 115 are the pad in order, and the extra index 16
        // makes C with id 116.
        for (std::size_t i = 0; i <= kPad.size(); ++i) {
            const char16_t* label = i < kPad.size() ? kPad[i] : kClear;
            HWND key = child(u"button", label, BS_PUSHBUTTON, kFirstKeyId + static_cast<int>(i));
            if (key == nullptr) return false;
            SendMessage(key, WM_SETFONT, reinterpret_cast<WPARAM>(key_font_), FALSE);
            keys_[i] = key;
        }
        return true;
    }

    HWND child(LPCWSTR cls, LPCWSTR text, DWORD style, int id) {
        return CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, hwnd(),
                              reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), instance(), nullptr);
    }

    // The display across the top with C at its right, the pad filling the rest.
    void lay_out(const RECT& client) override {
        int s = scale();
        int gap = 6 * s;
        // Four columns need five gaps, counting both margins: a client width of 240 at scale 1
        // gives (240 - 30) / 4 = 52.
        int cell_w = (client.right - gap * (kColumns + 1)) / kColumns;
        int display_h = 36 * s;
        int pad_top = gap + display_h + gap;
        // The top gap is already in pad_top, so four gaps remain, the last being the bottom
        // margin. The floor of 1 keeps the height positive when the client area is very low.
        int cell_h = std::max(1, (static_cast<int>(client.bottom) - pad_top - gap * kRows) / kRows);
        // Spans three columns so that C lines up with the fourth: with cells of 52 and gaps of 6
        // the box ends at 174, and C starts at 180 like the last pad column.
        display_box_ = RECT{gap, gap, gap + (cell_w + gap) * (kColumns - 1) - gap, gap + display_h};
        MoveWindow(display_, display_box_.left + 4 * s, display_box_.top + 2 * s,
                   display_box_.right - display_box_.left - 8 * s, display_h - 4 * s, TRUE);
        MoveWindow(keys_[kPad.size()], display_box_.right + gap, gap, cell_w, display_h, TRUE);
        for (std::size_t i = 0; i < kPad.size(); ++i) {
            int column = static_cast<int>(i) % kColumns;
            int row = static_cast<int>(i) / kColumns;
            MoveWindow(keys_[i], gap + column * (cell_w + gap), pad_top + row * (cell_h + gap), cell_w, cell_h, TRUE);
        }
        InvalidateRect(hwnd(), nullptr, TRUE);
    }

    void paint(HDC dc, const RECT& client) override {
        HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
        FillRect(dc, &client, face);
        // The box is filled with the edge colour and then again one pixel smaller, which leaves a
        // one-pixel border. The display control is inset further in lay_out, so it does not cover
        // that border. Only this brush is created here and deleted; the others are system brushes.
        HBRUSH edge = CreateSolidBrush(RGB(90, 100, 120));
        FillRect(dc, &display_box_, edge);
        DeleteObject(edge);
        RECT inner{display_box_.left + 1, display_box_.top + 1, display_box_.right - 1, display_box_.bottom - 1};
        FillRect(dc, &inner, GetSysColorBrush(COLOR_WINDOW));
    }

    bool on_command(WORD id, WORD code, HWND) override {
        if (id == kClearKey) {
            press(u'C');
            return true;
        }
        // The lower bound is tested first so that the subtraction cannot go negative. The upper
        // test is > and not >=, because the index equal to the pad's size is C. Notifications
        // other than a click are left unhandled.
        if (id < kFirstKeyId || static_cast<std::size_t>(id - kFirstKeyId) > kPad.size() || code != BN_CLICKED) return false;
        std::size_t index = id - kFirstKeyId;
        // The label's first character is the key itself, so changing a label also means changing
        // the cases in Calculation.
        press(index < kPad.size() ? kPad[index][0] : kClear[0]);
        return true;
    }

    void press(char16_t key) {
        calculation_.key(key);
        SetWindowText(display_, calculation_.display().c_str());
    }

    Calculation calculation_;
    HWND display_ = nullptr;
    std::array<HWND, kPad.size() + 1> keys_{};
    RECT display_box_{};
    HFONT display_font_ = nullptr;
    HFONT key_font_ = nullptr;
};

// A grey calculator with a green display and a grid of keys.
void paint_icon(AppIcon& icon) {
    icon.rect(6, 2, 26, 30, 0xFF505A68);
    icon.rect(9, 5, 23, 11, 0xFFB8E0A0);
    icon.rect(17, 7, 22, 9, 0xFF304030);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            icon.rect(9 + column * 5, 14 + row * 4, 12 + column * 5, 16.5 + row * 4, column == 2 && row == 3 ? 0xFFF09030 : 0xFFE8ECF0);
}

const RESOURCE_ENTRY* resources(DWORD* count) {
    static const AppResources kResources({{kMenuBar, MENUBAR_TEMPLATE{{u"Clear", kClearKey}, {u"Menu", AppFrame::kMenuKey}}}}, paint_icon);
    return kResources.table(count);
}

int calculator_main(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
    return run_single_instance<CalculatorWindow>(instance, kClassName, show);
}

const bool registered = register_builtin_program(u"\\Windows\\calc.exe", calculator_main) &&
                        register_builtin_resources(u"\\Windows\\calc.exe", resources);

}  // namespace
}  // namespace device
