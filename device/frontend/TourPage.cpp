#include "device/frontend/TourPage.h"

#include "device/storage/Utf8.h"
#include "platform/api/text.h"

namespace pocketsim {

namespace {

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

constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:2em;background:#f4f4f4;color:#222}"
    "section{background:#fff;margin:0 0 1.5em;padding:1em;border-radius:6px}"
    "h2{font-size:1.05em;margin:0 0 .8em}"
    "figure{display:inline-block;margin:0 1.2em .5em 0;vertical-align:top}"
    "img{border:1px solid #999;display:block}"
    "figcaption{font-size:.8em;color:#555;margin-top:.3em}"
    ".failed{color:#b00}";

void figure(std::string& page, const std::string& file, const char* kind) {
    page += "<figure><img src=\"" + escaped(file) + "\" alt=\"" + kind + " " + escaped(file) + "\"><figcaption>" +
            kind + ": " + escaped(file) + "</figcaption></figure>\n";
}

}  // namespace

std::string caption_utf8(const std::string& text) {
    if (device::FromUtf8(text)) return text;
    return device::ToUtf8(ce::AnsiToWide(text)).value_or("");
}

std::string tour_page_html(const std::string& scenario_name, const std::vector<TourStep>& steps, int failures) {
    const std::string name = escaped(caption_utf8(scenario_name));
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + name +
                       "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n<h1>" + name + "</h1>\n";
    page += failures == 0 ? std::string("<p>Every expectation held.")
                          : "<p class=\"failed\">" + std::to_string(failures) + " expectation" +
                                (failures == 1 ? "" : "s") + " failed.";
    page += " The <a href=\"log.txt\">log</a> tells each command and what the programs did.";
    for (const TourStep& step : steps) {
        if (step.shots.empty()) continue;
        page += " The <a href=\"contact-sheet.png\">contact sheet</a> shows every screenshot at a glance.";
        break;
    }
    page += "</p>\n";
    int number = 0;
    for (const TourStep& step : steps) {
        if (step.caption.empty() && step.shots.empty() && step.recordings.empty()) continue;
        page += "<section>\n";
        if (!step.caption.empty())
            page += "<h2>" + std::to_string(++number) + ". " + escaped(caption_utf8(step.caption)) + "</h2>\n";
        for (const std::string& shot : step.shots) figure(page, shot, "screenshot");
        for (const std::string& recording : step.recordings) figure(page, recording, "moving picture");
        page += "</section>\n";
    }
    page += "</body>\n</html>\n";
    return page;
}

}  // namespace pocketsim
