// What a scenario run shows a reader: its steps, each with a caption, the
// screenshots and the moving pictures taken during it, as a static page
// (index.html, which opens from the file system and loads nothing from
// outside) and a contact sheet of the screenshots.
#pragma once

#include <string>
#include <vector>

namespace pocketsim {

struct TourStep {
    std::string caption;                  // as the scenario wrote it; empty before the first step
    std::vector<std::string> shots;       // file names in the output folder, in order
    std::vector<std::string> recordings;  // the same for moving pictures
};

// A caption as UTF-8: scenario text that is not well-formed UTF-8 is read
// as the device's 8-bit code page.
std::string caption_utf8(const std::string& text);

// The page: a heading with the scenario's name and outcome, links to the
// log and the contact sheet, then every step in order.
std::string tour_page_html(const std::string& scenario_name, const std::vector<TourStep>& steps, int failures);

}  // namespace pocketsim
