#include "device/controls/TextLines.h"

#include <algorithm>

namespace device::controls {

namespace {

std::vector<std::u16string> paragraphs_of(const std::u16string& text) {
    std::vector<std::u16string> out(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

bool blank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

std::u16string window_text(HWND hwnd) {
    std::u16string text(static_cast<std::size_t>(GetWindowTextLength(hwnd)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(GetWindowText(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

void TextLines::add(HDC dc, std::u16string line) {
    SIZE size{};
    if (!line.empty()) GetTextExtentPoint32(dc, line.c_str(), static_cast<int>(line.size()), &size);
    widest_px_ = std::max(widest_px_, static_cast<int>(size.cx));
    lines_.push_back(std::move(line));
}

void TextLines::layout(HDC dc, const std::u16string& text, int width_px) {
    lines_.clear();
    widest_px_ = 0;
    for (std::u16string& paragraph : paragraphs_of(text)) {
        if (width_px <= 0 || paragraph.empty()) {
            add(dc, std::move(paragraph));
            continue;
        }
        std::u16string_view rest = paragraph;
        do {
            int fit = 0;
            SIZE size{};
            GetTextExtentExPoint(dc, rest.data(), static_cast<int>(rest.size()), width_px, &fit, nullptr, &size);
            std::size_t take = static_cast<std::size_t>(std::max(fit, 1));
            if (take < rest.size()) {
                // Break after the last blank that fits; a word longer than the
                // line breaks where the width ends.
                std::size_t space = rest.substr(0, take + 1).find_last_of(u" \t");
                if (space != std::u16string_view::npos && space > 0) take = space + 1;
            } else {
                take = rest.size();
            }
            std::u16string piece(rest.substr(0, take));
            while (!piece.empty() && blank(piece.back())) piece.pop_back();
            add(dc, std::move(piece));
            rest.remove_prefix(take);
        } while (!rest.empty());
    }
}

}  // namespace device::controls
