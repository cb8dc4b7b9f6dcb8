// The skin index: "interfaces\Default.inf" beside the program, lines of
// name = value that name the skin files.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zemrick {

// The folder of the running program, ending in a backslash. False (folder
// untouched) when the program's file name cannot be read.
bool GetProgramFolder(std::u16string& folder);

class CSkinIndex {
public:
    static constexpr std::size_t kMaxLines = 2048;
    static constexpr int kLineBuffer = 256;  // pieces of at most 255 bytes

    // Sets the screen scale, builds the index path from the program folder
    // and opens the index: the program's one index, made at start.
    CSkinIndex();
    // An index at the given path, beside the folder that holds "interfaces\".
    CSkinIndex(std::u16string programFolder, std::u16string indexPath);

    // (Re)reads the index file; false when it cannot be opened.
    bool Open();
    // Reads index text from memory exactly as Open reads the file.
    void OpenText(std::string_view bytes);
    // The value of the next line named key (letter case ignored), searching
    // on from the line after the last match and round to it; "" if none.
    std::u16string FindValue(std::u16string_view key);
    // Program folder + "interfaces\" + FindValue(key).
    std::u16string GetSkinPath(std::u16string_view key);

    bool IsOpened() const { return opened_; }
    std::size_t LineCount() const { return lines_.size(); }
    const std::u16string& LastError() const { return lastError_; }
    const std::u16string& IndexPath() const { return indexPath_; }

private:
    void StorePiece(const char* piece);

    bool opened_ = false;
    std::vector<std::array<char, kLineBuffer>> lines_;
    std::size_t cursor_ = 0;
    std::u16string lastError_;
    std::u16string programFolder_;
    std::u16string indexPath_;
};

// The program's index, made on first use (the program makes it at start,
// before any window exists).
CSkinIndex& TheSkinIndex();
// TheSkinIndex().GetSkinPath(key).
std::u16string GetSkinPath(std::u16string_view key);

}  // namespace zemrick
