/*
 * Builds the static HTML page of a scenario run as one string. tour_page_html() writes the head
 * and introduction, the legend when there are pictures, the outcome, the list of contents and then
 * the steps. The contents and the steps come from two separate passes over the book that must
 * count steps and sections alike, because the links written by one point to the ids written by the
 * other. Titles, captions and paragraphs from the scenario go through text() on their way into the
 * markup.
 */
#include "device/frontend/TourPage.h"

#include <algorithm>
#include <cstdio>

#include "device/storage/Utf8.h"
#include "platform/api/text.h"

namespace pocketsim {

namespace {

// Both kinds of quote are replaced too, so the result fits inside a quoted attribute as well as
// between tags. Going byte by byte does not harm UTF-8, whose multibyte sequences hold no ASCII
// bytes.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string text(const std::string& scenario_text) { return escaped(caption_utf8(scenario_text)); }

// Pixels stay crisp squares when the browser enlarges a picture.
constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:2em;max-width:72em;background:#f4f4f4;color:#222;line-height:1.4}"
    "section.step{background:#fff;margin:0 0 1.5em;padding:1em;border-radius:6px}"
    "h2{margin:1.6em 0 .6em}h3{font-size:1.05em;margin:0 0 .8em}"
    "figure{display:inline-block;margin:0 1.2em .8em 0;vertical-align:top}"
    "img{border:1px solid #999;display:block;image-rendering:crisp-edges;image-rendering:pixelated}"
    "figcaption{font-size:.85em;color:#444;margin-top:.3em}"
    "ul.legend{list-style:none;padding:0}ul.legend li{margin:.3em 0}"
    ".mark{display:inline-block;width:14px;height:14px;border-radius:50%;vertical-align:middle;margin-right:.5em;"
    "box-sizing:border-box}"
    ".failed{color:#b00}";

// Both strings go into the page unescaped, and mark_style inside a double-quoted attribute, so
// neither may hold characters that need escaping there.
struct LegendEntry {
    const char* mark_style;
    const char* meaning;
};

// The trail's colours, as the trail layer draws them.
constexpr LegendEntry kLegend[] = {
    {"border:3px solid #00aa00", "green ring: where the finger came down"},
    {"background:#ff8000;border-radius:2px;height:4px;width:22px",
     "orange line: the path the finger took while it was down"},
    {"border:3px solid #dc0000", "red ring: where the finger rose"},
    {"border:3px solid #0064ff", "blue ring: a tap-and-hold the device recognised (a program asked, and the finger "
                                 "stayed still for the hold delay)"},
    {"background:rgba(255,128,0,.35)", "translucent orange disc: a finger still down, in moving pictures"},
};

void figure(std::string& page, const TourPicture& picture) {
    const int zoom = page_zoom(picture);
    // Escaped from here on: the same string serves as the alt text and the figcaption, and
    // escaping it again would show the entities to the reader.
    std::string caption = text(picture.caption);
    if (picture.moving) {
        char length[48];
        std::snprintf(length, sizeof length, "%.1f s", static_cast<double>(picture.duration_ms) / 1000.0);
        // A moving picture without a caption gets this note as its caption, so it has a figcaption
        // in every case; a duration_ms of 2480 reads as 2.5 s.
        caption += std::string(caption.empty() ? "" : " ") + "(moving picture, " + length + ", played in a loop)";
    }
    page += "<figure><img src=\"" + escaped(picture.file) + "\" width=\"" + std::to_string(picture.width * zoom) +
            "\" height=\"" + std::to_string(picture.height * zoom) + "\" alt=\"" +
            (caption.empty() ? escaped(picture.file) : caption) + "\">";
    if (!caption.empty()) page += "<figcaption>" + caption + "</figcaption>";
    page += "</figure>\n";
}

// A step with neither caption nor pictures takes no number and leaves no trace in the page. Both
// passes must ask this before they count.
bool shown(const TourStep& step) { return !step.caption.empty() || !step.pictures.empty(); }

// The table of contents: each section with its steps, steps before any
// section on their own.
std::string contents(const TourBook& book) {
    std::string out = "<nav>\n<h2>Contents</h2>\n<ol>\n";
    std::string section;
    bool in_section = false;
    int number = 0, section_number = 0;
    for (const TourStep& step : book.steps) {
        if (!shown(step)) continue;
        // Counted before the caption test below, so a step that has only pictures uses up a number
        // although it gets no entry. The value attribute on each entry then keeps the list in step
        // with the headings: with no caption on step 2, the list reads 1, 3.
        ++number;
        // Compared with the step shown just before, not with all earlier ones: sections A, B, A
        // make three entries, section-1 to section-3.
        if (step.section != section) {
            // The section's inner list has to be closed before another entry opens; steps without
            // a section go straight into the outer list.
            if (in_section) out += "</ol></li>\n";
            section = step.section;
            in_section = !section.empty();
            if (in_section)
                out += "<li><a href=\"#section-" + std::to_string(++section_number) + "\">" + text(section) +
                       "</a><ol>\n";
        }
        if (step.caption.empty()) continue;
        out += "<li value=\"" + std::to_string(number) + "\"><a href=\"#step-" + std::to_string(number) + "\">" +
               text(step.caption) + "</a></li>\n";
    }
    if (in_section) out += "</ol></li>\n";
    return out + "</ol>\n</nav>\n";
}

}  // namespace

// Text that is already UTF-8 comes back unchanged, so a second pass does no harm. If the widened
// text cannot be written as UTF-8, the result is empty, not an error.
std::string caption_utf8(const std::string& text) {
    if (device::FromUtf8(text)) return text;
    return device::ToUtf8(ce::AnsiToWide(text)).value_or("");
}

// The shorter side decides: 240 by 320 is doubled to 480 by 640, while 480 by 640 itself stays as
// it is.
int page_zoom(const TourPicture& picture) { return std::min(picture.width, picture.height) < 480 ? 2 : 1; }

std::string tour_page_html(const std::string& scenario_name, const TourBook& book, int failures) {
    const std::string title = text(book.title.empty() ? scenario_name : book.title);
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
                       "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n<h1>" + title + "</h1>\n";
    for (const std::string& paragraph : book.intro) page += "<p>" + text(paragraph) + "</p>\n";
    // Kept apart because a run with only moving pictures needs the legend but has no screenshots
    // for a contact sheet to show.
    bool any_picture = false, any_shot = false;
    for (const TourStep& step : book.steps)
        for (const TourPicture& picture : step.pictures) {
            any_picture = true;
            any_shot = any_shot || !picture.moving;
        }
    if (any_picture) {
        page += "<p>Every picture is the simulated device's whole screen, pixel for pixel (small screens at twice "
                "their size): a screenshot shows the screen at one moment, a moving picture the screen 25 times a "
                "second of the device's time, played in a loop. Where a picture shows the finger, its trail is "
                "drawn over a copy of the screen, never into it:</p>\n<ul class=\"legend\">\n";
        for (const LegendEntry& entry : kLegend)
            page += std::string("<li><span class=\"mark\" style=\"") + entry.mark_style + "\"></span>" +
                    entry.meaning + "</li>\n";
        page += "</ul>\n";
    }
    // The paragraph opened here stays open for the links that follow and is closed just before the
    // contents.
    page += failures == 0 ? std::string("<p>Every expectation of the run held.")
                          : "<p class=\"failed\">" + std::to_string(failures) + " expectation" +
                                (failures == 1 ? "" : "s") + " failed.";
    page += " The <a href=\"log.txt\">log</a> tells each command and what the programs did.";
    if (any_shot) page += " The <a href=\"contact-sheet.png\">contact sheet</a> shows every screenshot at a glance.";
    page += "</p>\n" + contents(book);
    std::string section;
    int number = 0, section_number = 0;
    for (const TourStep& step : book.steps) {
        if (!shown(step)) continue;
        ++number;
        if (step.section != section) {
            section = step.section;
            if (!section.empty())
                page += "<h2 id=\"section-" + std::to_string(++section_number) + "\">" + text(section) + "</h2>\n";
        }
        // The id is written for a step without a caption too, though no contents entry links to
        // it.
        page += "<section class=\"step\" id=\"step-" + std::to_string(number) + "\">\n";
        if (!step.caption.empty()) page += "<h3>" + std::to_string(number) + ". " + text(step.caption) + "</h3>\n";
        for (const TourPicture& picture : step.pictures) figure(page, picture);
        page += "</section>\n";
    }
    page += "</body>\n</html>\n";
    return page;
}

}  // namespace pocketsim
