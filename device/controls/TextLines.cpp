/*
 * Breaks a text into display lines and remembers where each begins in the original text. layout
 * splits it into paragraphs at line breaks, wraps each to the given width and passes the pieces to
 * add, which records line, start and greatest width. line_of relies on those starts being in
 * ascending order.
 */
#include "device/controls/TextLines.h"

#include <algorithm>

namespace device::controls {

namespace {

struct Paragraph {
    std::size_t start;  // in the whole text
    std::u16string text;
};

std::vector<Paragraph> paragraphs_of(const std::u16string& text) {
    // Starting with one paragraph gives an empty text one empty line, and a trailing break adds
    // another. "a\r\nb" yields starts 0 and 3, as the pair counts as one break.
    std::vector<Paragraph> out(1, Paragraph{0, {}});
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            out.push_back(Paragraph{i + 1, {}});
        } else {
            out.back().text += c;
        }
    }
    return out;
}

bool blank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

std::u16string window_text(HWND hwnd) {
    // One extra character makes room for the terminator; the resize then trims to what was really
    // copied.
    std::u16string text(static_cast<std::size_t>(GetWindowTextLength(hwnd)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(GetWindowText(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

void TextLines::add(HDC dc, std::u16string line, std::size_t start) {
    SIZE size{};
    if (!line.empty()) GetTextExtentPoint32(dc, line.c_str(), static_cast<int>(line.size()), &size);
    widest_px_ = std::max(widest_px_, static_cast<int>(size.cx));
    lines_.push_back(std::move(line));
    starts_.push_back(start);
}

int TextLines::line_of(std::size_t text_index) const {
    auto after = std::upper_bound(starts_.begin(), starts_.end(), text_index);
    return std::max(0, static_cast<int>(after - starts_.begin()) - 1);
}

void TextLines::layout(HDC dc, const std::u16string& text, int width_px) {
    lines_.clear();
    starts_.clear();
    widest_px_ = 0;
    for (Paragraph& paragraph : paragraphs_of(text)) {
        if (width_px <= 0 || paragraph.text.empty()) {
            add(dc, std::move(paragraph.text), paragraph.start);
            continue;
        }
        std::u16string_view rest = paragraph.text;
        do {
            int fit = 0;
            SIZE size{};
            GetTextExtentExPoint(dc, rest.data(), static_cast<int>(rest.size()), width_px, &fit, nullptr, &size);
            // At least one character is taken even if none fits, so the loop always advances.
            std::size_t take = static_cast<std::size_t>(std::max(fit, 1));
            if (take < rest.size()) {
                // Break after the last blank that fits; a word longer than the
                // line breaks where the width ends.
                std::size_t space = rest.substr(0, take + 1).find_last_of(u" \t");
                // The search includes the character just past the width, so a blank there still
                // ends the line. For "ab cd ef" with 4 fitting, the blank at 2 gives take 3: the
                // line is "ab" and the next starts at 3.
                if (space != std::u16string_view::npos && space > 0) take = space + 1;
            } else {
                take = rest.size();
            }
            std::u16string piece(rest.substr(0, take));
            while (!piece.empty() && blank(piece.back())) piece.pop_back();
            add(dc, std::move(piece), paragraph.start + (paragraph.text.size() - rest.size()));
            rest.remove_prefix(take);
        } while (!rest.empty());
    }
}

}  // namespace device::controls
