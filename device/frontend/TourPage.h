// What a scenario run shows a reader: a title and opening paragraphs, its
// steps, each with a caption, grouped in sections, and the screenshots and
// moving pictures taken during each, as a static page (index.html, which
// opens from the file system and loads nothing from outside) and a contact
// sheet of the screenshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pocketsim {

struct TourPicture {
    std::string file;     // its file name in the output folder
    std::string caption;  // what the picture shows, as the scenario wrote it; may be empty
    int width = 0;        // pixels
    int height = 0;
    bool moving = false;
    std::uint64_t duration_ms = 0;  // a moving picture's length
};

struct TourStep {
    std::string caption;                // as the scenario wrote it; empty before the first step
    std::string section;                // the section the step belongs to; empty before the first
    std::vector<TourPicture> pictures;  // in the order they were taken
};

struct TourBook {
    std::string title;               // the page's title; empty: the scenario's file name
    std::vector<std::string> intro;  // paragraphs under the title
    std::vector<TourStep> steps;
};

// A caption as UTF-8: scenario text that is not well-formed UTF-8 is read
// as the device's 8-bit code page.
std::string caption_utf8(const std::string& text);

// How many times larger than its pixels the page shows a picture: small
// screens twice, so that each device pixel is a crisp square of four.
int page_zoom(const TourPicture& picture);

// The page: the title, the opening paragraphs, what the pictures show and
// the legend of the trail, the outcome with links to the log and the
// contact sheet, a table of contents by section, then every step in order.
std::string tour_page_html(const std::string& scenario_name, const TourBook& book, int failures);

}  // namespace pocketsim
