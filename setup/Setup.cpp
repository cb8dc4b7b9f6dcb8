// The installer hooks: the device's package installer calls them around
// installing and removing the product's files.
#include <string_view>

#include "platform/api/registry.h"
#include "platform/api/setup.h"
#include "platform/api/shell.h"
#include "platform/api/threads.h"
#include "platform/api/window.h"
#include "platform/classlib/ComModule.h"

namespace {

constexpr ce::DWORD kEngineStopWaitMs = 100;
// A reinstall starts a second engine that waits for the first to leave; it
// takes over when the first stops. The removal stops engines until none is
// left, a few at most.
constexpr int kEnginesToStop = 4;
constexpr int kPathChars = 256;
const char16_t kEngineFile[] = u"\\Zemrick.exe";

}  // namespace

extern "C" ce::codeINSTALL_INIT Install_Init(ce::HWND, ce::BOOL, ce::BOOL, ce::LPCWSTR) {
    // The companion's claim of a hold on the task bar is switched on anew
    // with every installation.
    ce::HKEY key = nullptr;
    ce::DWORD disposition = 0;
    if (ce::RegCreateKeyEx(ce::HKEY_CURRENT_USER, u"Software\\Tovarin\\Kelmoran\\Rovask", 0, nullptr, 0,
                           ce::KEY_ALL_ACCESS, nullptr, &key, &disposition) == ce::ERROR_SUCCESS) {
        ce::DWORD value = 2;
        ce::RegSetValueEx(key, u"Tab and Hold", 0, ce::REG_DWORD, reinterpret_cast<const ce::BYTE*>(&value),
                          sizeof value);
        ce::RegCloseKey(key);
    }
    return ce::codeINSTALL_INIT_CONTINUE;
}

extern "C" ce::codeINSTALL_EXIT Install_Exit(ce::HWND, ce::LPCWSTR installDir, ce::WORD, ce::WORD, ce::WORD,
                                             ce::WORD, ce::WORD) {
    // A folder too long for the path buffer is not cut short (that would
    // start some other program): the engine is then not started.
    char16_t path[kPathChars];
    std::u16string_view dir = installDir != nullptr ? installDir : u"";
    std::u16string_view file = kEngineFile;
    if (dir.size() + file.size() + 1 > kPathChars) return ce::codeINSTALL_EXIT_DONE;
    dir.copy(path, dir.size());
    file.copy(path + dir.size(), file.size());
    path[dir.size() + file.size()] = 0;
    ce::SHELLEXECUTEINFO info;
    info.lpVerb = u"open";
    info.lpFile = path;
    info.nShow = ce::SW_SHOW;
    ce::ShellExecuteEx(&info);
    return ce::codeINSTALL_EXIT_DONE;
}

extern "C" ce::codeUNINSTALL_INIT Uninstall_Init(ce::HWND, ce::LPCWSTR) {
    for (int stopped = 0; stopped < kEnginesToStop; ++stopped) {
        ce::HWND engine = ce::FindWindow(u"TOVARINOSTRELLE", nullptr);
        if (engine == nullptr) break;
        ce::SendMessage(engine, ce::WM_COMMAND, 1, 0);
        ce::Sleep(kEngineStopWaitMs);
    }
    return ce::codeUNINSTALL_INIT_CONTINUE;
}

extern "C" ce::codeUNINSTALL_EXIT Uninstall_Exit(ce::HWND) { return ce::codeUNINSTALL_EXIT_DONE; }

extern "C" ce::HRESULT DllRegisterServer() {
    classlib::ModuleStateScope scope(classlib::ComModule::Module());
    classlib::ComModule::Current().UpdateRegistryAll(true);
    return ce::S_OK;
}

extern "C" ce::HRESULT DllGetClassObject(const ce::CLSID& clsid, const ce::IID& iid, void** object) {
    classlib::ModuleStateScope scope(classlib::ComModule::Module());
    return classlib::ComModule::Current().GetClassObject(clsid, iid, object);
}

extern "C" ce::HRESULT DllCanUnloadNow() {
    classlib::ModuleStateScope scope(classlib::ComModule::Module());
    return classlib::ComModule::Current().CanUnloadNow();
}
