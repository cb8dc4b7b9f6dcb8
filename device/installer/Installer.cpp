#include "device/installer/Installer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "device/core/Programs.h"
#include "device/installer/Manifest.h"
#include "device/shell/MessageBox.h"
#include "device/storage/FileSystem.h"
#include "device/storage/Shortcut.h"
#include "device/storage/Storage.h"
#include "platform/api/files.h"
#include "platform/api/menus.h"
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
// Where the driver puts a package it installs: the storage card, a volume of
// its own, so that a package can be offered to a device whose store is full.
const std::u16string kPackageFolder = u"\\Storage Card";
// A file is written beside its place under this name and then put there in
// one step, so that its place holds the old file or the new one, whole.
const std::u16string kStagedSuffix = u".inst";
// What the shell starts at boot.
const std::u16string kStartUpFolder = u"\\Windows\\StartUp\\";
// How often the driver looks whether the installer waits for the user.
constexpr DWORD kInstallerPollMs = 100;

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

// Puts the staged file in place of dest (or at dest, when there is none yet)
// in one step; the staged file goes when that fails.
DWORD put_in_place(FileSystem* fs, const std::u16string& staged, const std::u16string& dest) {
    DWORD attributes = 0;
    const DWORD e = fs->GetAttributes(dest, &attributes) == ERROR_SUCCESS ? fs->ReplaceFile(dest, staged)
                                                                          : fs->MoveFile(staged, dest);
    if (e != ERROR_SUCCESS) fs->DeleteFile(staged);
    return e;
}

DWORD write_in_place(FileSystem* fs, const std::u16string& dest, std::string_view bytes) {
    const std::u16string staged = dest + kStagedSuffix;
    if (DWORD e = fs->WriteWholeFile(staged, bytes, true)) {
        fs->DeleteFile(staged);
        return e;
    }
    return put_in_place(fs, staged, dest);
}

DWORD copy_in_place(FileSystem* fs, const std::u16string& from, const std::u16string& dest) {
    const std::u16string staged = dest + kStagedSuffix;
    if (DWORD e = fs->CopyFile(from, staged, false)) {
        fs->DeleteFile(staged);
        return e;
    }
    return put_in_place(fs, staged, dest);
}

// Whether the shell starts this entry at boot: it lies in the start-up folder.
bool starts_at_boot(const std::u16string& path) {
    const std::u16string folder = to_lower(kStartUpFolder);
    return to_lower(path).compare(0, folder.size(), folder) == 0;
}

// The folders between the installation folder and the package's files,
// deepest first, the installation folder last.
std::vector<std::u16string> package_folders(const Manifest& m) {
    std::vector<std::u16string> folders;
    for (const std::u16string& file : m.files)
        for (std::u16string f = parent_of(m.folder + u"\\" + file); f.size() > m.folder.size(); f = parent_of(f))
            if (std::find(folders.begin(), folders.end(), f) == folders.end()) folders.push_back(f);
    std::sort(folders.begin(), folders.end(), [](auto& a, auto& b) { return a.size() > b.size(); });
    folders.push_back(m.folder);
    return folders;
}

// What an installation that had to stop has to tell the user.
struct Refusal {
    std::u16string caption;
    std::u16string text;
};

// An installation that cannot finish tells the user why and leaves the device
// as it found it. The store being full is the user's to mend, so the
// installer says so in a message box, as the platform's does.
int refuse(const Manifest& m, DWORD error, Refusal* told) {
    const std::string name = WideToAnsi(m.name);
    say("cannot install " + name + ": error " + std::to_string(error) + "; nothing was installed");
    if (error == ERROR_DISK_FULL) {
        told->caption = m.name;
        told->text = u"There is not enough storage to install " + m.name +
                     u".\nNothing was installed. Free some storage and install it again.";
    }
    return 1;
}

// What an installation changed before it had to stop. The record goes with
// a first installation; a reinstallation gets its old record back.
struct Undo {
    FileSystem* fs;
    const Manifest& manifest;
    std::u16string record;
    bool previously;
    std::string old_record;
    std::vector<std::u16string> staged;

    void run() const {
        for (const std::u16string& s : staged) fs->DeleteFile(s);
        for (const std::u16string& f : package_folders(manifest)) fs->RemoveDirectory(f);
        if (previously) {
            write_in_place(fs, record + u".manifest", old_record);
            return;
        }
        fs->DeleteFile(record + u".manifest");
        fs->DeleteFile(record + u".setup");
    }
};

// The record is written first, the setup library before the manifest: once
// the manifest stands, a removal can take away whatever of the package
// reached the device, however the installation ended (a power cut included).
// The files are written beside their places and put there once all of them
// are in, so that a failure on the way leaves the old installation whole.
int install_under_lease(const std::u16string& manifest_path, Refusal* told) {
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
    Undo undo{fs, m, record, false, {}, {}};
    undo.previously = fs->ReadWholeFile(record + u".manifest", &undo.old_record) == ERROR_SUCCESS;

    std::string manifest_bytes;
    if (DWORD e = fs->ReadWholeFile(manifest_path, &manifest_bytes)) return refuse(m, e, told);
    if (DWORD e = fs->CreateDirectories(kRecordFolder)) return refuse(m, e, told);
    if (!m.setup.empty()) {
        if (DWORD e = copy_in_place(fs, package + u"\\" + m.setup, record + u".setup")) {
            undo.run();
            return refuse(m, e, told);
        }
    }
    if (DWORD e = write_in_place(fs, record + u".manifest", manifest_bytes)) {
        undo.run();
        return refuse(m, e, told);
    }

    Setup setup;
    if (!m.setup.empty() && !load_setup(package + u"\\" + m.setup, &setup)) {
        undo.run();
        return 1;
    }
    if (setup.module != nullptr && setup.install_init(nullptr, TRUE, undo.previously ? TRUE : FALSE,
                                                      m.folder.c_str()) != codeINSTALL_INIT_CONTINUE) {
        say("the setup library cancelled the installation of " + WideToAnsi(m.name));
        FreeLibrary(setup.module);
        undo.run();
        return 1;
    }
    for (const std::u16string& file : m.files) {
        const std::u16string staged = m.folder + u"\\" + file + kStagedSuffix;
        DWORD e = fs->CreateDirectories(parent_of(staged));
        if (e == ERROR_SUCCESS) {
            undo.staged.push_back(staged);
            e = fs->CopyFile(package + u"\\" + file, staged, false);
        }
        if (e != ERROR_SUCCESS) {
            if (setup.module != nullptr) FreeLibrary(setup.module);
            undo.run();
            return refuse(m, e, told);
        }
    }
    WORD failed_files = 0, failed_values = 0, failed_shortcuts = 0;
    for (const std::u16string& file : m.files) {
        const std::u16string to = m.folder + u"\\" + file;
        if (put_in_place(fs, to + kStagedSuffix, to) != ERROR_SUCCESS) {
            ++failed_files;
            say("cannot install " + WideToAnsi(file));
        }
    }
    for (const ManifestShortcut& s : m.shortcuts) {
        fs->CreateDirectories(parent_of(s.path));
        if (write_in_place(fs, s.path, WriteShortcut(u"\"" + s.target + u"\"")) != ERROR_SUCCESS) ++failed_shortcuts;
    }
    for (const ManifestValue& v : m.values)
        if (reg->SetValue(v.key, v.name, v.value) != ERROR_SUCCESS) {
            ++failed_values;
            say("cannot write the registry value " + WideToAnsi(v.name));
        }
    say("installed " + WideToAnsi(m.name) + " into " + WideToAnsi(m.folder));
    int result = 0;
    if (setup.module != nullptr) {
        codeINSTALL_EXIT done =
            setup.install_exit(nullptr, m.folder.c_str(), 0, failed_files, 0, failed_values, failed_shortcuts);
        FreeLibrary(setup.module);
        if (done == codeINSTALL_EXIT_UNINSTALL) result = 1;
    }
    return failed_files + failed_values + failed_shortcuts == 0 ? result : 1;
}

// The message box waits for the user, so it is shown once the store is let
// go: a reset or the end of the device may take the storage away meanwhile.
int install(const std::u16string& manifest_path) {
    Refusal told;
    const int result = install_under_lease(manifest_path, &told);
    if (!told.text.empty()) MessageBox(nullptr, told.text.c_str(), told.caption.c_str(), MB_OK | MB_ICONWARNING);
    return result;
}

// The removal takes the start-up folder's shortcuts first and the others
// next, so that a removal cut short starts nothing half-removed at the next boot,
// and its record last, so that it can be run again until it is whole. It
// only deletes, which works on a full store too.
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
    // Each entry goes with what an installation cut short left beside it. An
    // entry that is gone already is no failure; one that stays is, except a
    // folder that holds files the programs wrote there themselves.
    int failed = 0;
    auto check = [&failed](DWORD e, const std::u16string& path) {
        if (e == ERROR_SUCCESS || e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND || e == ERROR_DIR_NOT_EMPTY)
            return;
        ++failed;
        say("cannot remove " + WideToAnsi(path) + ": error " + std::to_string(e));
    };
    auto remove = [&](const std::u16string& path) {
        check(fs->DeleteFile(path), path);
        check(fs->DeleteFile(path + kStagedSuffix), path + kStagedSuffix);
    };
    for (bool startup : {true, false})
        for (const ManifestShortcut& s : m.shortcuts)
            if (starts_at_boot(s.path) == startup) remove(s.path);
    for (const std::u16string& file : m.files) remove(m.folder + u"\\" + file);
    for (const ManifestValue& v : m.values) {
        LONG e = reg->DeleteValue(v.key, v.name);
        // A value the user removed meanwhile is gone already; a registry that
        // cannot be written is a failure the caller must hear of.
        if (e != ERROR_SUCCESS && e != ERROR_FILE_NOT_FOUND) {
            ++failed;
            say("cannot remove the registry value " + WideToAnsi(v.name));
        }
    }
    for (const std::u16string& f : package_folders(m)) check(fs->RemoveDirectory(f), f);
    remove(record + u".manifest");
    remove(record + u".setup");
    if (failed == 0) say("removed " + WideToAnsi(name));
    if (setup.module != nullptr) {
        setup.uninstall_exit(nullptr);
        FreeLibrary(setup.module);
    }
    return failed == 0 ? 0 : 1;
}

// wceload "\Storage Card\NAME\package.manifest" installs; wceload /uninstall NAME removes.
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

DWORD process_id_of(HANDLE process) {
    Device& dev = Device::get();
    Lock lk(dev.mu);
    auto object = dev.object_of(process, require_self());
    return object != nullptr && object->process != nullptr ? object->process->id : 0;
}

// Runs the installer and waits until it ends, or until it waits for the user
// in a message box, which then stays open.
std::string run_installer(const std::u16string& args, std::string* told) {
    SHELLEXECUTEINFO info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpFile = u"\\Windows\\wceload.exe";
    info.lpParameters = args.c_str();
    if (!ShellExecuteEx(&info)) return "the installer cannot start";
    const DWORD installer = process_id_of(info.hProcess);
    std::string result;
    for (;;) {
        if (WaitForSingleObject(info.hProcess, kInstallerPollMs) == WAIT_OBJECT_0) {
            DWORD code = 1;
            GetExitCodeProcess(info.hProcess, &code);
            if (code != 0) result = "the installer failed (see the log)";
            break;
        }
        OpenMessageBox box;
        if (open_message_box(&box) && box.process_id == installer) {
            std::string text = narrow(box.caption) + ": ";
            for (char c : narrow(box.text)) text += c == '\n' ? std::string("\\n") : std::string(1, c);
            if (told != nullptr) *told = text;
            result = "the installer refused: " + text;
            break;
        }
    }
    CloseHandle(info.hProcess);
    return result;
}

}  // namespace

std::string install_package(const std::string& host_package_dir, std::string* told) {
    namespace fsys = std::filesystem;
    std::error_code ec;
    fsys::path root(host_package_dir);
    if (!fsys::is_regular_file(root / "package.manifest", ec)) return "no package at " + host_package_dir;
    std::u16string target = kPackageFolder + u"\\" + AnsiToWide(root.filename().string());
    {
        StorageLease lease;
        FileSystem* fs = lease.fs();
        if (fs == nullptr) return "the device has no file system";
        for (auto it = fsys::recursive_directory_iterator(root, ec); it != fsys::recursive_directory_iterator();
             it.increment(ec)) {
            if (ec) return "cannot read the package: " + ec.message();
            if (!it->is_regular_file()) continue;
            // Read at its size in one piece: a program file of megabytes
            // is held once, not in growing copies.
            const std::uintmax_t size = fsys::file_size(it->path(), ec);
            if (ec) return "cannot read the package: " + ec.message();
            std::string bytes(static_cast<std::size_t>(size), '\0');
            std::ifstream in(it->path(), std::ios::binary);
            if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
                return "cannot read the package: " + it->path().filename().string();
            std::u16string rel = AnsiToWide(fsys::relative(it->path(), root).string());
            for (char16_t& c : rel)
                if (c == u'/') c = u'\\';
            // A package the card holds already is not written again.
            std::string there;
            if (fs->ReadWholeFile(target + u"\\" + rel, &there) == ERROR_SUCCESS && there == bytes) continue;
            if (fs->WriteWholeFile(target + u"\\" + rel, bytes, true) != ERROR_SUCCESS)
                return "cannot copy the package into the device";
        }
    }
    return run_installer(u"\"" + target + u"\\package.manifest\"", told);
}

std::string uninstall_package(const std::u16string& name, std::string* told) {
    return run_installer(u"/uninstall " + name, told);
}

bool package_installed(const std::u16string& name) {
    StorageLease lease;
    DWORD attributes = 0;
    return lease.fs() != nullptr &&
           lease.fs()->GetAttributes(kRecordFolder + u"\\" + name + u".manifest", &attributes) == ERROR_SUCCESS;
}

}  // namespace device
