// The package manifest: what a package installs. 8-bit text, one entry a
// line, '#' starts a comment line:
//
//   package Zemrick
//   folder \Program Files\Zemrick
//   setup Setup.dll
//   file Zemrick.exe
//   file interfaces\Default.inf
//   shortcut \Windows\Start Menu\Programs\Zemrick.lnk Options.exe
//   reg HKCU\Software\Tovarin "Name" dword 2
//   reg HKCU\Software\Tovarin "Path" string "\Program Files\Zemrick"
//
// Files and the setup library are paths inside the package, installed at the
// same place under the folder. A shortcut's target is a path under the
// folder, or a device path.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "device/storage/Registry.h"

namespace device {

struct ManifestShortcut {
    std::u16string path;    // the shortcut file's device path
    std::u16string target;  // its target's device path
};

struct ManifestValue {
    std::u16string key;  // root-qualified, e.g. HKCU\Software\Tovarin
    std::u16string name;
    RegValue value;
};

struct Manifest {
    std::u16string name;
    std::u16string folder;  // under "\Program Files"
    std::u16string setup;   // empty: none
    std::vector<std::u16string> files;
    std::vector<ManifestShortcut> shortcuts;
    std::vector<ManifestValue> values;
};

// A manifest, or a message naming the line that is wrong.
std::variant<Manifest, std::string> ParseManifest(std::string_view text);

}  // namespace device
