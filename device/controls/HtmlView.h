// The HTML view ("PIEHTML", "Webview"): a generated page, at least three
// screens wide and tall, headed by the window text, with sections of
// headings and paragraphs over a ruled grid, so that every scroll shows.
// It scrolls both ways in steps of the same size and keeps both bars.
#pragma once

#include <memory>
#include <span>

#include "device/controls/ScrollView.h"

namespace device::controls {

class HtmlView : public ScrollView {
public:
    static std::unique_ptr<HtmlView> create(HWND hwnd, const CREATESTRUCT& cs);
    static std::span<const MessageHandler<HtmlView>> handlers();
    static std::span<const OwnedRange> owned_ranges();

    explicit HtmlView(HWND hwnd);
    ~HtmlView() override;
    HtmlView(const HtmlView&) = delete;
    HtmlView& operator=(const HtmlView&) = delete;

private:
    // The page's plan in page pixels: a title band, then rows and columns of sections.
    struct Plan {
        int step = 16;
        int band = 0;
        int gutter = 0;
        int section_width = 0;
        int section_height = 0;
        int columns = 0;
        int rows = 0;
        SIZE page;
    };

    Extent measure(int client_width_px) override;
    void paint_content(HDC dc, const RECT& client, const RECT& dirty, POINT offset) override;
    void paint_band(HDC dc, POINT offset) const;
    void paint_grid(HDC dc, const RECT& dirty, POINT offset) const;
    void paint_section(HDC dc, int row, int column, POINT offset) const;
    RECT section_rect(int row, int column) const;

    Plan plan_;
    HFONT title_font_ = nullptr;
    HFONT heading_font_ = nullptr;
};

}  // namespace device::controls
