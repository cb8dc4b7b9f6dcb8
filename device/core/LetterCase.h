// The device's letter-case rule, one for every name it compares ignoring
// case: windows' titles and classes, list entries, files, registry keys.
#pragma once

namespace device {

// The lower-case form of a letter of ASCII or Windows-1252 (so "É" and "é",
// "Ÿ" and "ÿ", "Š" and "š" are the same letter); other characters unchanged.
char16_t FoldCase(char16_t c);

}  // namespace device
