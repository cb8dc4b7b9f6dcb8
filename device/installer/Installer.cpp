#include "device/installer/Installer.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "device/core/Programs.h"
#include "device/installer/Manifest.h"
#include "device/storage/FileSystem.h"
#include "device/storage/Shortcut.h"
#include "device/storage/Storage.h"
#include "platform/api/modules.h"
#include "platform/api/setup.h"
#include "platform/api/shell.h"
#include "platform/api/text.h"
#include "platform/api/threads.h"

namespace device {
namespace {

using namespace ce;

// Where the installer keeps what it needs to remove a package again: the
// manifest and the setup library.
const std::u16string kRecordFolder = u"\\Windows\\AppMgr";

void say(const std::string& text) { OutputDebugString(AnsiToWide(text).c_str()); }

std::u16string parent_of(const std::u16string& path) {
    auto pos = path.rfind(u'\\');
    return pos == std::u16string::npos || pos == 0 ? u"\\" : path.substr(0, pos);
}

struct Setup {
    HMODULE module = nullptr;
    INSTALL_INIT_PROC install_init = nullptr;
    INSTALL_EXIT_PROC install_exit = nullptr;
    UNINSTALL_INIT_PROC uninstall_init = nullptr;
    UNINSTALL_EXIT_PROC uninstall_exit = nullptr;
};

// The entry points are looked up by name in the loaded library. A setup
// library without all four is a broken package.
bool load_setup(const std::u16string& path, Setup* setup) {
    setup->module = LoadLibrary(path.c_str());
    if (setup->module == nullptr) {
        say("cannot load the setup library " + WideToAnsi(path));
        return false;
    }
    setup->install_init = reinterpret_cast<INSTALL_INIT_PROC>(GetProcAddress(setup->module, u"Install_Init"));
    setup->install_exit = reinterpret_cast<INSTALL_EXIT_PROC>(GetProcAddress(setup->module, u"Install_Exit"));
    setup->uninstall_init = reinterpret_cast<UNINSTALL_INIT_PROC>(GetProcAddress(setup->module, u"Uninstall_Init"));
    setup->uninstall_exit = reinterpret_cast<UNINSTALL_EXIT_PROC>(GetProcAddress(setup->module, u"Uninstall_Exit"));
    if (!setup->install_init || !setup->install_exit || !setup->uninstall_init || !setup->uninstall_exit) {
        say("the setup library " + WideToAnsi(path) + " lacks an installer entry point");
        FreeLibrary(setup->module);
        return false;
    }
    return true;
}

std::variant<Manifest, std::string> read_manifest(FileSystem* fs, const std::u16string& path) {
    std::string bytes;
    if (fs->ReadWholeFile(path, &bytes) != ERROR_SUCCESS) return "cannot read " + WideToAnsi(path);
    auto parsed = ParseManifest(bytes);
    if (auto* error = std::get_if<std::string>(&parsed))
        return "the package manifest " + WideToAnsi(path) + " is damaged: " + *error;
    return parsed;
}

int install(const std::u16string& manifest_path) {
    StorageLease lease;
    FileSystem* fs = lease.fs();
    Registry* reg = lease.registry();
    auto parsed = read_manifest(fs, manifest_path);
    if (auto* error = std::get_if<std::string>(&parsed)) {
        say(*error);
        return 1;
    }
    const Manifest& m = std::get<Manifest>(parsed);
    std::u16string package = parent_of(manifest_path);
    std::u16string record = kRecordFolder + u"\\" + m.name;
    DWORD attributes = 0;
    bool previously = fs->GetAttributes(record + u".manifest", &attributes) == ERROR_SUCCESS;
    Setup setup;
    if (!m.setup.empty() && !load_setup(package + u"\\" + m.setup, &setup)) return 1;
    if (setup.module != nullptr &&
        setup.install_init(nullptr, TRUE, previously ? TRUE : FALSE, m.folder.c_str()) != codeINSTALL_INIT_CONTINUE) {
        say("the setup library cancelled the installation of " + WideToAnsi(m.name));
        FreeLibrary(setup.module);
        return 1;
    }
    WORD failed_dirs = 0, failed_files = 0, failed_values = 0, failed_shortcuts = 0;
    if (fs->CreateDirectories(m.folder) != ERROR_SUCCESS) ++failed_dirs;
    for (const std::u16string& file : m.files) {
        std::u16string to = m.folder + u"\\" + file;
        if (fs->CreateDirectories(parent_of(to)) != ERROR_SUCCESS ||
            fs->CopyFile(package + u"\\" + file, to, false) != ERROR_SUCCESS) {
            ++failed_files;
            say("cannot install " + WideToAnsi(file));
        }
    }
    for (const ManifestShortcut& s : m.shortcuts) {
        std::u16string command = u"\"" + s.target + u"\"";
        if (fs->WriteWholeFile(s.path, WriteShortcut(command), true) != ERROR_SUCCESS) ++failed_shortcuts;
    }
    for (const ManifestValue& v : m.values)
        if (reg->SetValue(v.key, v.name, v.value) != ERROR_SUCCESS) {
            ++failed_values;
            say("cannot write the registry value " + WideToAnsi(v.name));
        }
    fs->CreateDirectories(kRecordFolder);
    std::string manifest_bytes;
    fs->ReadWholeFile(manifest_path, &manifest_bytes);
    fs->WriteWholeFile(record + u".manifest", manifest_bytes, true);
    if (!m.setup.empty()) fs->CopyFile(package + u"\\" + m.setup, record + u".setup", false);
    say("installed " + WideToAnsi(m.name) + " into " + WideToAnsi(m.folder));
    int result = 0;
    if (setup.module != nullptr) {
        codeINSTALL_EXIT done = setup.install_exit(nullptr, m.folder.c_str(), failed_dirs, failed_files, 0,
                                                   failed_values, failed_shortcuts);
        FreeLibrary(setup.module);
        if (done == codeINSTALL_EXIT_UNINSTALL) result = 1;
    }
    return failed_dirs + failed_files + failed_values + failed_shortcuts == 0 ? result : 1;
}

int uninstall(const std::u16string& name) {
    StorageLease lease;
    FileSystem* fs = lease.fs();
    Registry* reg = lease.registry();
    std::u16string record = kRecordFolder + u"\\" + name;
    auto parsed = read_manifest(fs, record + u".manifest");
    if (std::holds_alternative<std::string>(parsed)) {
        say(WideToAnsi(name) + " is not installed");
        return 1;
    }
    const Manifest& m = std::get<Manifest>(parsed);
    Setup setup;
    if (!m.setup.empty() && !load_setup(record + u".setup", &setup)) return 1;
    if (setup.module != nullptr && setup.uninstall_init(nullptr, m.folder.c_str()) != codeUNINSTALL_INIT_CONTINUE) {
        say("the setup library cancelled the removal of " + WideToAnsi(name));
        FreeLibrary(setup.module);
        return 1;
    }
    for (const std::u16string& file : m.files) fs->DeleteFile(m.folder + u"\\" + file);
    for (const ManifestShortcut& s : m.shortcuts) fs->DeleteFile(s.path);
    int failed_values = 0;
    for (const ManifestValue& v : m.values) {
        LONG e = reg->DeleteValue(v.key, v.name);
        // A value the user removed meanwhile is gone already; a registry that
        // cannot be written is a failure the caller must hear of.
        if (e != ERROR_SUCCESS && e != ERROR_FILE_NOT_FOUND) {
            ++failed_values;
            say("cannot remove the registry value " + WideToAnsi(v.name));
        }
    }
    // Folders the package made go when they are empty; files the programs
    // wrote there themselves keep theirs.
    std::vector<std::u16string> folders;
    for (const std::u16string& file : m.files)
        for (std::u16string f = parent_of(m.folder + u"\\" + file); f.size() > m.folder.size(); f = parent_of(f))
            folders.push_back(f);
    std::sort(folders.begin(), folders.end(), [](auto& a, auto& b) { return a.size() > b.size(); });
    for (const std::u16string& f : folders) fs->RemoveDirectory(f);
    fs->RemoveDirectory(m.folder);
    fs->DeleteFile(record + u".manifest");
    fs->DeleteFile(record + u".setup");
    say("removed " + WideToAnsi(name));
    if (setup.module != nullptr) {
        setup.uninstall_exit(nullptr);
        FreeLibrary(setup.module);
    }
    return failed_values == 0 ? 0 : 1;
}

// wceload "\Temp\NAME\package.manifest" installs; wceload /uninstall NAME removes.
int installer_main(HINSTANCE, HINSTANCE, LPWSTR cmdline, int) {
    std::u16string args = cmdline != nullptr ? cmdline : u"";
    if (args.size() >= 2 && args.front() == u'"' && args.back() == u'"') args = args.substr(1, args.size() - 2);
    const std::u16string remove = u"/uninstall ";
    if (args.rfind(remove, 0) == 0) return uninstall(args.substr(remove.size()));
    if (args.empty()) {
        say("usage: wceload \"MANIFEST\" | wceload /uninstall NAME");
        return 1;
    }
    return install(args);
}

const bool registered = register_builtin_program(u"\\Windows\\wceload.exe", installer_main);

std::string run_installer(const std::u16string& args) {
    SHELLEXECUTEINFO info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpFile = u"\\Windows\\wceload.exe";
    info.lpParameters = args.c_str();
    if (!ShellExecuteEx(&info)) return "the installer cannot start";
    WaitForSingleObject(info.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(info.hProcess, &code);
    CloseHandle(info.hProcess);
    return code == 0 ? "" : "the installer failed (see the log)";
}

}  // namespace

std::string install_package(const std::string& host_package_dir) {
    namespace fsys = std::filesystem;
    std::error_code ec;
    fsys::path root(host_package_dir);
    if (!fsys::is_regular_file(root / "package.manifest", ec)) return "no package at " + host_package_dir;
    std::u16string target = u"\\Temp\\" + AnsiToWide(root.filename().string());
    {
        StorageLease lease;
        FileSystem* fs = lease.fs();
        if (fs == nullptr) return "the device has no file system";
        for (auto it = fsys::recursive_directory_iterator(root, ec); it != fsys::recursive_directory_iterator();
             it.increment(ec)) {
            if (ec) return "cannot read the package: " + ec.message();
            if (!it->is_regular_file()) continue;
            std::ifstream in(it->path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            std::u16string rel = AnsiToWide(fsys::relative(it->path(), root).string());
            for (char16_t& c : rel)
                if (c == u'/') c = u'\\';
            if (fs->WriteWholeFile(target + u"\\" + rel, bytes.str(), true) != ERROR_SUCCESS)
                return "cannot copy the package into the device";
        }
    }
    return run_installer(u"\"" + target + u"\\package.manifest\"");
}

std::string uninstall_package(const std::u16string& name) { return run_installer(u"/uninstall " + name); }

bool package_installed(const std::u16string& name) {
    StorageLease lease;
    DWORD attributes = 0;
    return lease.fs() != nullptr &&
           lease.fs()->GetAttributes(kRecordFolder + u"\\" + name + u".manifest", &attributes) == ERROR_SUCCESS;
}

}  // namespace device
