// The settings file is edited by hand as often as by the settings
// application: the store must take any bytes, and whatever it writes must be
// lines of at most 255 bytes that read back as the same entries; the Alt-Tab
// page's save leaves the lines of other programs alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "options/lists/HiddenPage.h"
#include "options/shell/ConfigFile.h"
#include "options/shell/WideText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zemrick::CConfigFile store;
    store.LoadText(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string saved = store.SaveText();
    std::size_t start = 0;
    for (std::size_t end; (end = saved.find("\r\n", start)) != std::string::npos; start = end + 2)
        if (end + 2 - start > zemrick::CConfigFile::kMaxLineBytes) std::abort();
    if (start != saved.size()) std::abort();
    zemrick::CConfigFile reloaded;
    reloaded.LoadText(saved);
    if (reloaded.SaveText() != saved) std::abort();
    // What a page does with what it read must keep the file sound.
    std::vector<std::u16string> apps;
    store.GetValues(u"APP", apps);
    store.SetValues(u"HIDDEN", apps);
    store.SetValue(u"HAND", store.GetValue(u"HIDDEN"));
    const std::string edited = store.SaveText();
    for (std::size_t s = 0, e; (e = edited.find("\r\n", s)) != std::string::npos; s = e + 2)
        if (e + 2 - s > zemrick::CConfigFile::kMaxLineBytes) std::abort();
    // The Alt-Tab page moves only the task switcher's gesture lines: every
    // other gesture line of a key it does not assign stays, in order.
    for (int hand : {-1, 0, 1}) {
        for (bool show : {false, true}) {
            zemrick::CConfigFile page = reloaded;
            zemrick::StoreGestureKeys(page, show, hand);
            const std::u16string_view target = !show ? u"" : hand == 0 ? u"FORWARD" : hand == 1 ? u"BACKWARD" : u"";
            for (const char16_t* key : {u"FORWARD", u"BACKWARD", u"UPWARD", u"DOWNWARD"}) {
                std::vector<std::u16string> before, after;
                reloaded.GetValues(key, before);
                page.GetValues(key, after);
                if (key == target) {
                    if (after.empty() || !zemrick::EqualIgnoringCase(after.back(), u"Pivrane.exe")) std::abort();
                    continue;
                }
                std::erase_if(before, [](const std::u16string& v) { return zemrick::EqualIgnoringCase(v, u"Pivrane.exe"); });
                if (after != before) std::abort();
            }
        }
    }
    return 0;
}
