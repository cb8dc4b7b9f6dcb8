// The settings file is edited by hand as often as by the settings
// application: the store must take any bytes, and whatever it writes must be
// lines of at most 255 bytes that read back as the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "options/shell/ConfigFile.h"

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
    return 0;
}
