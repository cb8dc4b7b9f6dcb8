/*
 * Tests the emulated device's file calls, both the C-style streams and the Win32-style file,
 * folder and find functions, by checking each result against what really lies on the host disk.
 * The fixture boots a device, lays out a small folder tree in a temporary folder and attaches a
 * file system of its own over it; tests then act through device paths and look at the same files
 * through host paths. Return values, stream positions and the last error are checked together,
 * since callers on the device depend on all three. Later tests bring in more device threads, a
 * second program, detached storage and a full store. The attached file system is global state, so
 * it has to be attached before a test's first file call and detached before the fixture's members
 * go away.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "device/core/Device.h"
#include "device/core/Programs.h"
#include "device/storage/FileStream.h"
#include "device/storage/FileSystem.h"
#include "device/storage/Storage.h"
#include "platform/api/files.h"
#include "platform/api/shell.h"
#include "platform/api/threads.h"
#include "storage/TempFolder.h"

namespace device {
namespace {

namespace fs = std::filesystem;
using storage_test::ReadHostFile;
using storage_test::TempFolder;
using storage_test::WriteHostFile;

// The calls run on a booted device's driver thread (the last error belongs
// to device threads), on a file system of the test's own.
class FilesApiTest : public ::testing::Test {
protected:
    // The device boots on a sibling folder, "booted", so nothing it keeps there can mix with the
    // tree under "device" that the tests list and compare. Attaching comes last, once the device
    // is up and the tree is in place.
    FilesApiTest() : root_(temp_.path() / "device"), fs_(root_) {
        Config config;
        config.host_root = (temp_.path() / "booted").string();
        Device::boot(config);
        fs::create_directories(root_ / "My Documents");
        fs::create_directories(root_ / "Windows" / "Start Menu" / "Programs" / "Games");
        // The number before the # is the length of what follows it: the quoted path here has 20
        // characters, the unquoted one below 17. With its "17#" prefix calc.lnk is thus 20 bytes
        // long, the size the find test expects.
        WriteHostFile(root_ / "Windows" / "Start Menu" / "Programs" / "Notes.lnk", "20#\"\\Windows\\notes.exe\"");
        WriteHostFile(root_ / "Windows" / "Start Menu" / "Programs" / "calc.lnk", "17#\\Windows\\calc.exe");
        AttachStorage(&fs_, nullptr);
    }
    // Detaching happens in the destructor's body, while fs_ is still alive; members are destroyed
    // only afterwards. This also closes streams a failed assertion left open, before the temporary
    // folder goes.
    ~FilesApiTest() override {
        AttachStorage(nullptr, nullptr);
        Device::shutdown();
    }

    // The order of these three members matters: root_ is built from temp_ and fs_ from root_, and
    // destruction runs the other way, so the file system goes before the folder under it.
    TempFolder temp_;
    fs::path root_;
    FileSystem fs_;
};

TEST_F(FilesApiTest, StreamsWriteAndReadBackWithoutTranslatingLineEnds) {
    // The path is in another case than the folder on disk. The file must land in the existing "My
    // Documents", while a new file keeps the spelling it was given.
    ce::FILE* out = ce::fopen("\\my documents\\Zemrick.cfg", "wt");
    ASSERT_NE(out, nullptr);
    // Eight bytes: "APP", a tab, "42", and the two line-end characters. A text mode that expanded
    // \n would write one more, and the host file would show \r\r\n.
    EXPECT_EQ(ce::fprintf(out, "%s\t%d\r\n", "APP", 42), 8);
    EXPECT_EQ(ce::fputs("HAND\t1\r\n", out), 0);
    EXPECT_EQ(ce::fflush(out), 0);
    EXPECT_EQ(ce::fclose(out), 0);
    EXPECT_EQ(ReadHostFile(root_ / "My Documents" / "Zemrick.cfg"), "APP\t42\r\nHAND\t1\r\n");

    ce::FILE* in = ce::fopen("\\My Documents\\ZEMRICK.CFG", "rt");
    ASSERT_NE(in, nullptr);
    char line[64];
    ASSERT_NE(ce::fgets(line, sizeof line, in), nullptr);
    EXPECT_STREQ(line, "APP\t42\r\n");
    // The position counts the bytes handed to the caller, not how far the stream has read ahead
    // into its buffer.
    EXPECT_EQ(ce::ftell(in), 8);
    // Room for five means four characters and the terminator, so the line is cut after "HAND" and
    // the next fgets has to go on from the tab, not from a new line.
    char small[5];
    ASSERT_NE(ce::fgets(small, sizeof small, in), nullptr);
    EXPECT_STREQ(small, "HAND");
    ASSERT_NE(ce::fgets(line, sizeof line, in), nullptr);
    EXPECT_STREQ(line, "\t1\r\n");
    // The file is used up here, yet the last fgets stopped at its newline without trying to read
    // further. The end flag comes up only when a read runs into the end, as the next call does.
    EXPECT_EQ(ce::feof(in), 0);
    EXPECT_EQ(ce::fgets(line, sizeof line, in), nullptr);
    EXPECT_NE(ce::feof(in), 0);
    // A seek clears the end flag. The file has 16 bytes, so this lands at 13 and the fread below
    // gets 3 of the 8 bytes it asks for, which sets the flag again.
    EXPECT_EQ(ce::fseek(in, -3, SEEK_END), 0);
    EXPECT_EQ(ce::feof(in), 0);
    char tail[8] = {};
    EXPECT_EQ(ce::fread(tail, 1, sizeof tail, in), 3u);
    EXPECT_STREQ(tail, "1\r\n");
    EXPECT_NE(ce::feof(in), 0);
    EXPECT_EQ(ce::fseek(in, 0, SEEK_SET), 0);
    char pairs[8] = {};
    // The result counts whole items, not bytes: two items of two bytes are the four bytes "APP\t".
    EXPECT_EQ(ce::fread(pairs, 2, 2, in), 2u);
    EXPECT_STREQ(pairs, "APP\t");
    EXPECT_EQ(ce::fwrite("x", 1, 1, in), 0u);  // opened for reading only
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_ACCESS_DENIED);
    EXPECT_EQ(ce::fclose(in), 0);
}

TEST_F(FilesApiTest, StreamModes) {
    WriteHostFile(root_ / "My Documents" / "log.txt", "one\n");
    ce::FILE* f = ce::_wfopen(u"\\My Documents\\log.txt", u"a");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ce::fwrite("two\n", 1, 4, f), 4u);
    ce::fclose(f);
    EXPECT_EQ(ReadHostFile(root_ / "My Documents" / "log.txt"), "one\ntwo\n");

    // "r+" opens without emptying, so three bytes written at the start replace "one" and leave the
    // rest of the file as it was.
    f = ce::fopen("\\My Documents\\log.txt", "r+b");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ce::fwrite("ONE", 1, 3, f), 3u);
    ce::fclose(f);
    EXPECT_EQ(ReadHostFile(root_ / "My Documents" / "log.txt"), "ONE\ntwo\n");

    f = ce::fopen("\\My Documents\\state.bin", "wb+");
    ASSERT_NE(f, nullptr);
    // 0xFF is the byte that equals EOF when taken as a signed char; it must come back as data. The
    // pair is written as one item of two bytes and read as two items of one.
    const unsigned char state[2] = {1, 0xFF};
    EXPECT_EQ(ce::fwrite(state, 2, 1, f), 1u);
    EXPECT_EQ(ce::fseek(f, 0, SEEK_SET), 0);
    unsigned char back[2] = {};
    EXPECT_EQ(ce::fread(back, 1, 2, f), 2u);
    EXPECT_EQ(back[1], 0xFF);
    ce::fclose(f);

    // An 8-bit path is Windows-1252.
    f = ce::fopen("\\My Documents\\Caf\xE9.txt", "w");
    ASSERT_NE(f, nullptr);
    ce::fclose(f);
    // Host names are UTF-8: the single byte E9 of the device path is U+00E9, which becomes the two
    // bytes C3 A9 on disk.
    EXPECT_TRUE(fs::exists(root_ / "My Documents" / "Caf\xC3\xA9.txt"));
}

// Writes gather in the stream's buffer: the file and other streams see them
// only after fflush (of that stream, or of every stream) or fclose.
TEST_F(FilesApiTest, WrittenBytesReachOtherStreamsOnFlush) {
    ce::FILE* out = ce::fopen("\\My Documents\\Shared.txt", "w");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(ce::fputs("first\n", out), 0);
    // The writer's own position includes bytes still in its buffer, although the file is empty as
    // seen by the second stream and the host below.
    EXPECT_EQ(ce::ftell(out), 6);
    ce::FILE* in = ce::fopen("\\MY DOCUMENTS\\shared.TXT", "r");
    ASSERT_NE(in, nullptr);
    char line[32];
    EXPECT_EQ(ce::fgets(line, sizeof line, in), nullptr);
    EXPECT_EQ(ReadHostFile(root_ / "My Documents" / "Shared.txt"), "");

    EXPECT_EQ(ce::fflush(out), 0);
    // The failed read above left this stream at the end of an empty file; the seek puts it back
    // into a state from which it can read what has since arrived.
    EXPECT_EQ(ce::fseek(in, 0, SEEK_SET), 0);
    ASSERT_NE(ce::fgets(line, sizeof line, in), nullptr);
    EXPECT_STREQ(line, "first\n");

    EXPECT_EQ(ce::fputs("second\n", out), 0);
    EXPECT_EQ(ce::fflush(nullptr), 0);
    // No seek this time: the reader stands at 6, the end of what it had seen, and must go back to
    // the file for the new bytes instead of trusting its earlier buffer. Seven more bytes bring it
    // to 13.
    ASSERT_NE(ce::fgets(line, sizeof line, in), nullptr);
    EXPECT_STREQ(line, "second\n");
    EXPECT_EQ(ce::ftell(in), 13);

    EXPECT_EQ(ce::fputs("third\n", out), 0);
    EXPECT_EQ(ce::fclose(out), 0);
    EXPECT_EQ(ReadHostFile(root_ / "My Documents" / "Shared.txt"), "first\nsecond\nthird\n");
    EXPECT_EQ(ce::fclose(in), 0);
}

// Reads and writes mixed on one stream, with and without seeks between them:
// each lands where ftell said the stream stood.
TEST_F(FilesApiTest, MixedReadsWritesAndSeeksKeepThePosition) {
    // The content as it changes: writing XY at 3 gives "abcXYfghij", Z at 6 gives "abcXYfZhij",
    // and the final "!" at 10 makes it 11 bytes. A stream that confused its read-ahead with its
    // position would put XY after the buffered bytes instead.
    WriteHostFile(root_ / "My Documents" / "mix.bin", "abcdefghij");
    ce::FILE* f = ce::fopen("\\My Documents\\mix.bin", "r+b");
    ASSERT_NE(f, nullptr);
    char got[8] = {};
    EXPECT_EQ(ce::fread(got, 1, 3, f), 3u);
    EXPECT_STREQ(got, "abc");
    EXPECT_EQ(ce::ftell(f), 3);
    EXPECT_EQ(ce::fwrite("XY", 1, 2, f), 2u);  // straight after a read
    EXPECT_EQ(ce::ftell(f), 5);
    // Cleared so that the two bytes read next are followed by a zero; otherwise the old "c" would
    // still stand behind them in the string comparison.
    std::memset(got, 0, sizeof got);
    EXPECT_EQ(ce::fread(got, 1, 2, f), 2u);  // straight after a write
    EXPECT_STREQ(got, "fg");
    EXPECT_EQ(ce::ftell(f), 7);
    EXPECT_EQ(ce::fseek(f, -1, SEEK_CUR), 0);
    EXPECT_EQ(ce::ftell(f), 6);
    EXPECT_EQ(ce::fwrite("Z", 1, 1, f), 1u);
    // The position goes from 7 to 5, so the read that follows covers f, the freshly written Z and
    // h. The pending byte has to be written out or seen in the buffer, or the old g would come
    // back.
    EXPECT_EQ(ce::fseek(f, -2, SEEK_CUR), 0);  // back over a byte still in the buffer
    std::memset(got, 0, sizeof got);
    EXPECT_EQ(ce::fread(got, 1, 3, f), 3u);
    EXPECT_STREQ(got, "fZh");
    EXPECT_EQ(ce::fseek(f, -100, SEEK_CUR), -1);  // before the start: the position stays
    EXPECT_EQ(ce::ftell(f), 8);
    EXPECT_EQ(ce::fseek(f, 0, SEEK_END), 0);
    EXPECT_EQ(ce::ftell(f), 10);
    EXPECT_EQ(ce::fputs("!", f), 0);
    EXPECT_EQ(ce::ftell(f), 11);
    EXPECT_EQ(ce::fclose(f), 0);
    EXPECT_EQ(ReadHostFile(root_ / "My Documents" / "mix.bin"), "abcXYfZhij!");
}

TEST_F(FilesApiTest, AppendAndUpdateModesWithBuffering) {
    // "a": the position counts the bytes waiting at the end.
    WriteHostFile(root_ / "My Documents" / "a.txt", "one\n");
    ce::FILE* f = ce::fopen("\\My Documents\\a.txt", "a");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ce::fputs("two\n", f), 0);
    // Four bytes were in the file and four are waiting, so 8; the six of "three\n" then make 14.
    // An append position that began at zero would report 4.
    EXPECT_EQ(ce::ftell(f), 8);
    EXPECT_EQ(ce::fputs("three\n", f), 0);
    EXPECT_EQ(ce::ftell(f), 14);
    EXPECT_EQ(ce::fclose(f), 0);
    EXPECT_EQ(ReadHostFile(root_ / "My Documents" / "a.txt"), "one\ntwo\nthree\n");

    // "a+": reads start at the beginning; a write after them still goes to the end.
    f = ce::fopen("\\My Documents\\a.txt", "a+");
    ASSERT_NE(f, nullptr);
    char line[16];
    ASSERT_NE(ce::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "one\n");
    EXPECT_EQ(ce::fputs("four\n", f), 0);
    // The read left the stream at 4, but the append goes to the end: 14 bytes plus the 5 of
    // "four\n". The position follows the write and does not return to where reading stopped.
    EXPECT_EQ(ce::ftell(f), 19);
    EXPECT_EQ(ce::fseek(f, 4, SEEK_SET), 0);
    ASSERT_NE(ce::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "two\n");
    EXPECT_EQ(ce::fclose(f), 0);
    EXPECT_EQ(ReadHostFile(root_ / "My Documents" / "a.txt"), "one\ntwo\nthree\nfour\n");

    // "w+": what was written reads back, after a seek and straight after writing.
    f = ce::fopen("\\My Documents\\a.txt", "w+");
    ASSERT_NE(f, nullptr);
    // "w+" empties the file at the open itself, so the host sees no content before anything is
    // written or flushed.
    EXPECT_EQ(ReadHostFile(root_ / "My Documents" / "a.txt"), "");
    EXPECT_EQ(ce::fputs("hello\nworld\n", f), 0);
    EXPECT_EQ(ce::fgets(line, sizeof line, f), nullptr);  // at the end
    EXPECT_NE(ce::feof(f), 0);
    EXPECT_EQ(ce::fseek(f, 6, SEEK_SET), 0);
    ASSERT_NE(ce::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "world\n");
    EXPECT_EQ(ce::fseek(f, 0, SEEK_SET), 0);
    // Five bytes overwrite "hello" only, and reading goes straight on at 5, where the old newline
    // still stands. So the read must see old and new content as one file.
    EXPECT_EQ(ce::fputs("HELLO", f), 0);
    ASSERT_NE(ce::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "\n");
    EXPECT_EQ(ce::fclose(f), 0);
    EXPECT_EQ(ReadHostFile(root_ / "My Documents" / "a.txt"), "HELLO\nworld\n");
}

// A file of several buffers' worth, with lines and reads that straddle the
// buffer's edges.
TEST_F(FilesApiTest, FilesLargerThanTheBufferReadAndWriteWhole) {
    constexpr size_t kBuffer = FileStream::kBufferBytes;
    std::string text;
    std::vector<std::string> lines;
    for (int i = 0; text.size() < 3 * kBuffer + 100; ++i) {
        lines.push_back(std::to_string(i) + ":" + std::string(static_cast<size_t>(i * 37 % 150), 'a' + i % 26) + "\r\n");
        text += lines.back();
    }
    ce::FILE* out = ce::fopen("\\My Documents\\big.txt", "wb");
    ASSERT_NE(out, nullptr);
    for (const std::string& line : lines) ASSERT_EQ(ce::fputs(line.c_str(), out), 0);
    const std::string whole_block(kBuffer + 10, 'Z');  // larger than the buffer: goes out at once, in order
    EXPECT_EQ(ce::fwrite(whole_block.data(), 1, whole_block.size(), out), whole_block.size());
    EXPECT_EQ(ce::fputs("end\n", out), 0);
    EXPECT_EQ(ce::ftell(out), static_cast<long>(text.size() + whole_block.size() + 4));
    EXPECT_EQ(ce::fclose(out), 0);
    EXPECT_EQ(ReadHostFile(root_ / "My Documents" / "big.txt"), text + whole_block + "end\n");

    ce::FILE* in = ce::fopen("\\My Documents\\big.txt", "rb");
    ASSERT_NE(in, nullptr);
    char line[256];
    long position = 0;
    for (const std::string& expected : lines) {
        ASSERT_NE(ce::fgets(line, sizeof line, in), nullptr);
        ASSERT_EQ(line, expected) << "at " << position;
        position += static_cast<long>(expected.size());
        // Checking the position after every line pins down the first refill that miscounts, rather
        // than showing only a wrong total at the end.
        ASSERT_EQ(ce::ftell(in), position);
    }
    // A line longer than the room comes in pieces, across the buffer's edge too.
    std::string rest;
    // The block of Z has no newline, so each call fills the buffer with 99 characters and a
    // terminator until the piece that ends with "end\n". Joined together, the pieces must lose or
    // repeat nothing.
    char piece[100];
    while (ce::fgets(piece, sizeof piece, in) != nullptr) rest += piece;
    EXPECT_EQ(rest, whole_block + "end\n");
    EXPECT_NE(ce::feof(in), 0);

    // fread in odd chunks and in one read larger than the buffer.
    EXPECT_EQ(ce::fseek(in, 0, SEEK_SET), 0);
    std::string chunks;
    char chunk[1000];
    size_t n = 0;
    while ((n = ce::fread(chunk, 1, sizeof chunk, in)) > 0) chunks.append(chunk, n);
    EXPECT_EQ(chunks, text + whole_block + "end\n");
    // Starting at 5 and taking 7 leaves the stream at 12 with a small read behind it, so the large
    // read must join any bytes already buffered to those still in the file. The text is over three
    // buffers long, so the expected part lies wholly inside it.
    EXPECT_EQ(ce::fseek(in, 5, SEEK_SET), 0);
    EXPECT_EQ(ce::fread(chunk, 1, 7, in), 7u);
    std::string large(2 * kBuffer, '\0');
    EXPECT_EQ(ce::fread(large.data(), 1, large.size(), in), large.size());
    EXPECT_EQ(large, text.substr(12, large.size()));
    EXPECT_EQ(ce::ftell(in), static_cast<long>(12 + large.size()));
    EXPECT_EQ(ce::fclose(in), 0);
}

TEST_F(FilesApiTest, StreamFailuresSetTheLastError) {
    // Errors are told apart by what is at fault: a missing file in an existing folder, a missing
    // folder or a climb above the root, a folder opened as a file, and a mode string that is
    // unknown, contradictory or empty.
    const struct {
        const char* path;
        const char* mode;
        ce::DWORD error;
    } cases[] = {
        {"\\My Documents\\missing.txt", "r", ce::ERROR_FILE_NOT_FOUND},
        {"\\Missing\\x.txt", "w", ce::ERROR_PATH_NOT_FOUND},
        {"\\My Documents", "r", ce::ERROR_ACCESS_DENIED},
        {"\\..\\x.txt", "w", ce::ERROR_PATH_NOT_FOUND},
        {"\\My Documents\\x.txt", "q", ce::ERROR_INVALID_PARAMETER},
        {"\\My Documents\\x.txt", "rw", ce::ERROR_INVALID_PARAMETER},
        {"\\My Documents\\x.txt", "", ce::ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        // Reset before each call, so an error left by the previous case cannot make this one pass.
        ce::SetLastError(0);
        EXPECT_EQ(ce::fopen(c.path, c.mode), nullptr) << c.path << " " << c.mode;
        EXPECT_EQ(ce::GetLastError(), c.error) << c.path << " " << c.mode;
    }
    ce::FILE* f = ce::fopen("\\My Documents\\x.txt", "w");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ce::fclose(f), 0);
    ce::SetLastError(0);
    // A closed stream is recognised by its value and refused, so using it again gives an error
    // return instead of touching freed memory.
    EXPECT_EQ(ce::fclose(f), EOF);
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_INVALID_HANDLE);
    EXPECT_EQ(ce::fputs("x", f), EOF);
    EXPECT_EQ(ce::ftell(f), -1);
    // A closed stream's value is never handed out again.
    ce::FILE* again = ce::fopen("\\My Documents\\x.txt", "r");
    EXPECT_NE(again, f);
    ce::fclose(again);
}

TEST_F(FilesApiTest, FindListsInOrderAndEndsWithNoMoreFiles) {
    std::vector<std::u16string> names;
    std::vector<ce::DWORD> attributes;
    ce::WIN32_FIND_DATA data;
    // "*.*" also matches names without a dot, such as the folder Games. The first entry is already
    // in data when this returns, hence the do-while.
    ce::HANDLE find = ce::FindFirstFile(u"\\Windows\\Start Menu\\Programs\\*.*", &data);
    ASSERT_NE(find, ce::INVALID_HANDLE_VALUE);
    do {
        names.emplace_back(data.cFileName);
        attributes.push_back(data.dwFileAttributes);
    } while (ce::FindNextFile(find, &data));
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_NO_MORE_FILES);
    EXPECT_EQ(ce::FindNextFile(find, &data), ce::FALSE);
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_NO_MORE_FILES);
    EXPECT_EQ(ce::FindClose(find), ce::TRUE);
    // The order ignores case; by plain character codes both capitals would come before "calc.lnk".
    // The list holds no "." or ".." entries.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"calc.lnk", u"Games", u"Notes.lnk"}));
    EXPECT_EQ(attributes, (std::vector<ce::DWORD>{ce::FILE_ATTRIBUTE_NORMAL, ce::FILE_ATTRIBUTE_DIRECTORY,
                                                  ce::FILE_ATTRIBUTE_NORMAL}));

    // Reaching the end does not close a find handle, but FindClose does: the same call that gave
    // ERROR_NO_MORE_FILES above now gives ERROR_INVALID_HANDLE.
    EXPECT_EQ(ce::FindNextFile(find, &data), ce::FALSE);
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_INVALID_HANDLE);
    EXPECT_EQ(ce::FindClose(find), ce::FALSE);
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_INVALID_HANDLE);

    ce::HANDLE next = ce::FindFirstFile(u"\\WINDOWS\\start menu\\programs\\*.LNK", &data);
    ASSERT_NE(next, ce::INVALID_HANDLE_VALUE);
    EXPECT_NE(next, find);
    EXPECT_EQ(std::u16string(data.cFileName), u"calc.lnk");
    EXPECT_EQ(data.nFileSizeLow, 20u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    ce::FindClose(next);

    // The folder exists and merely has no match, which is a different error from the search in a
    // missing folder below. Callers can tell "nothing here" from "no such place".
    EXPECT_EQ(ce::FindFirstFile(u"\\Windows\\*.exe", &data), ce::INVALID_HANDLE_VALUE);
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ce::FindFirstFile(u"\\Nowhere\\*.*", &data), ce::INVALID_HANDLE_VALUE);
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_PATH_NOT_FOUND);
}

TEST_F(FilesApiTest, FolderAndFileCallsSetTheLastError) {
    EXPECT_EQ(ce::CreateDirectory(u"\\Temp", nullptr), ce::TRUE);
    EXPECT_EQ(ce::CreateDirectory(u"\\temp", nullptr), ce::FALSE);
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_ALREADY_EXISTS);
    EXPECT_EQ(ce::GetFileAttributes(u"\\TEMP"), ce::FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(ce::GetFileAttributes(u"\\Temp\\x"), ce::INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_FILE_NOT_FOUND);
    // Compared with the plain number, where the check above uses the name, so the constant's value
    // is pinned down too.
    EXPECT_EQ(ce::GetFileAttributes(u"\\Nowhere\\x"), 0xFFFFFFFFu);
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_PATH_NOT_FOUND);

    // The last argument asks the copy to fail if the target exists. The same call succeeds now and
    // fails when repeated.
    EXPECT_EQ(ce::CopyFile(u"\\Windows\\Start Menu\\Programs\\calc.lnk", u"\\Temp\\c.lnk", ce::TRUE), ce::TRUE);
    EXPECT_EQ(ce::GetFileAttributes(u"\\Temp\\C.LNK"), ce::FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ce::CopyFile(u"\\Windows\\Start Menu\\Programs\\calc.lnk", u"\\Temp\\c.lnk", ce::TRUE), ce::FALSE);
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_FILE_EXISTS);
    EXPECT_EQ(ce::MoveFile(u"\\Temp\\c.lnk", u"\\Temp\\d.lnk"), ce::TRUE);
    // The move renamed the file within \Temp, so the folder still holds one entry and cannot be
    // removed until that is deleted.
    EXPECT_EQ(ce::RemoveDirectory(u"\\Temp"), ce::FALSE);
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_DIR_NOT_EMPTY);
    EXPECT_EQ(ce::DeleteFile(u"\\Temp\\d.lnk"), ce::TRUE);
    EXPECT_EQ(ce::DeleteFile(u"\\Temp\\d.lnk"), ce::FALSE);
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ce::RemoveDirectory(u"\\Temp"), ce::TRUE);
    EXPECT_EQ(ce::DeleteFile(nullptr), ce::FALSE);
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_INVALID_PARAMETER);
}

TEST_F(FilesApiTest, DeleteAndRenameFileReplacesAnExistingFileInOneStep) {
    WriteHostFile(root_ / "My Documents" / "a.cfg", "old");
    WriteHostFile(root_ / "My Documents" / "a.cfg.new", "new");
    // The first path is the file to be replaced, the second the one that takes its place and
    // disappears under its own name.
    EXPECT_EQ(ce::DeleteAndRenameFile(u"\\My Documents\\A.CFG", u"\\my documents\\a.cfg.new"), ce::TRUE);
    EXPECT_EQ(ReadHostFile(root_ / "My Documents" / "a.cfg"), "new");  // the old spelling stays
    EXPECT_FALSE(fs::exists(root_ / "My Documents" / "a.cfg.new"));

    // Both files must exist; a folder is refused.
    WriteHostFile(root_ / "My Documents" / "b.new", "b");
    EXPECT_EQ(ce::DeleteAndRenameFile(u"\\My Documents\\missing.cfg", u"\\My Documents\\b.new"), ce::FALSE);
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ce::DeleteAndRenameFile(u"\\My Documents\\a.cfg", u"\\My Documents\\gone.new"), ce::FALSE);
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ce::DeleteAndRenameFile(u"\\Windows\\Start Menu", u"\\My Documents\\b.new"), ce::FALSE);
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_ACCESS_DENIED);
    // Refused calls must leave both sides alone: after three failures the target still holds its
    // content and the replacement file is still there to be used.
    EXPECT_EQ(ReadHostFile(root_ / "My Documents" / "a.cfg"), "new");
    EXPECT_EQ(ReadHostFile(root_ / "My Documents" / "b.new"), "b");
}

TEST_F(FilesApiTest, DetachingStorageClosesHandlesAndFailsCalls) {
    ce::FILE* f = ce::fopen("\\My Documents\\open.txt", "w");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ce::fputs("kept", f), 0);
    ce::WIN32_FIND_DATA data;
    ce::HANDLE find = ce::FindFirstFile(u"\\*", &data);
    ASSERT_NE(find, ce::INVALID_HANDLE_VALUE);
    // Handles opened before this become invalid, while calls that need a file system report
    // ERROR_NOT_SUPPORTED. The fixture detaches once more at the end, so doing it twice has to
    // work.
    AttachStorage(nullptr, nullptr);
    EXPECT_EQ(ReadHostFile(root_ / "My Documents" / "open.txt"), "kept");  // written out, as at an exit
    EXPECT_EQ(ce::fwrite("x", 1, 1, f), 0u);
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_INVALID_HANDLE);
    EXPECT_EQ(ce::FindNextFile(find, &data), ce::FALSE);
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_INVALID_HANDLE);

    EXPECT_EQ(ce::fopen("\\My Documents\\open.txt", "r"), nullptr);
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_NOT_SUPPORTED);
    EXPECT_EQ(ce::GetFileAttributes(u"\\My Documents"), ce::INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_NOT_SUPPORTED);
    EXPECT_EQ(ce::FindFirstFile(u"\\*", &data), ce::INVALID_HANDLE_VALUE);
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_NOT_SUPPORTED);
    EXPECT_EQ(ce::CreateDirectory(u"\\X", nullptr), ce::FALSE);
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_NOT_SUPPORTED);
    EXPECT_EQ(CurrentFileSystem(), nullptr);
}

// One of these belongs to each thread, so the set needs no lock; the test reads it only after the
// thread has ended. It gathers stream and find values alike.
struct Worker {
    int index = 0;
    std::set<std::uintptr_t> seen;
};

constexpr int kRounds = 50;

// Each round opens, appends one line and closes, then runs a whole listing while other threads may
// be adding files to the same folder. Its own file exists by then, so the pattern has at least one
// match.
ce::DWORD AppendAndList(void* param) {
    auto* worker = static_cast<Worker*>(param);
    const std::string path = "\\My Documents\\t" + std::to_string(worker->index) + ".txt";
    for (int i = 0; i < kRounds; ++i) {
        ce::FILE* f = ce::fopen(path.c_str(), "a");
        worker->seen.insert(reinterpret_cast<std::uintptr_t>(f));
        ce::fprintf(f, "%d\n", i);
        ce::fclose(f);
        ce::WIN32_FIND_DATA data;
        ce::HANDLE find = ce::FindFirstFile(u"\\My Documents\\*.txt", &data);
        worker->seen.insert(reinterpret_cast<std::uintptr_t>(find));
        // The entries themselves don't matter, as they depend on how far the other threads are;
        // the loop only drives the search to its end.
        while (ce::FindNextFile(find, &data)) {
        }
        ce::FindClose(find);
        if (i % 10 == 0) ce::Sleep(1);  // let the other threads in
    }
    return 0;
}

TEST_F(FilesApiTest, SeveralDeviceThreadsUseFiles) {
    constexpr int kThreads = 4;
    Worker workers[kThreads];
    ce::HANDLE threads[kThreads];
    for (int t = 0; t < kThreads; ++t) {
        workers[t].index = t;
        threads[t] = ce::CreateThread(nullptr, 0, AppendAndList, &workers[t], 0, nullptr);
        ASSERT_NE(threads[t], nullptr);
    }
    // The threads hold pointers into the local workers array, so all of them must be waited for
    // before the results are read and the array goes out of scope.
    for (ce::HANDLE thread : threads) {
        EXPECT_EQ(ce::WaitForSingleObject(thread, ce::INFINITE), ce::WAIT_OBJECT_0);
        ce::CloseHandle(thread);
    }
    std::set<std::uintptr_t> all;
    for (const auto& w : workers) all.insert(w.seen.begin(), w.seen.end());
    // Four threads, 50 rounds and two values a round make 400. A value handed out twice, or a
    // failure value returned repeatedly, would collapse in the set and lower the count.
    EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kRounds * 2));  // no value twice
    std::string expected;
    for (int i = 0; i < kRounds; ++i) expected += std::to_string(i) + "\n";
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(ReadHostFile(root_ / "My Documents" / ("t" + std::to_string(t) + ".txt")), expected);
    }
}

// A program that writes into a stream it never closes, then waits for
// g_release; its command line names the file. The stream stays in g_scribbled.
ce::HANDLE g_release = nullptr;
ce::FILE* g_scribbled = nullptr;
// Returning with the stream still open is the point: whatever reaches the file after that was
// written by the program's end, not by a call made here.
int ScribeMain(ce::HINSTANCE, ce::HINSTANCE, ce::LPWSTR cmdline, int) {
    g_scribbled = ce::_wfopen(cmdline, u"w");
    ce::fputs("kept", g_scribbled);
    ce::WaitForSingleObject(g_release, ce::INFINITE);
    return 0;
}
// The variable exists so that the registration runs while globals are initialised, before any test
// boots a device.
const bool g_scribe_registered = register_builtin_program(u"\\Windows\\scribe.exe", ScribeMain);

// Streams belong to the program that opened them. When it ends by itself,
// the streams it left open write what they buffer and close, as the runtime
// does at exit; when it is killed, what they buffer is lost. A flush of all
// streams flushes the caller's own only.
TEST_F(FilesApiTest, AProgramsStreamsCloseWhenItEnds) {
    WriteHostFile(root_ / "Windows" / "scribe.exe", "device-program");
    struct Case {
        const char16_t* file;
        bool killed;
        const char* left;
    } cases[] = {{u"\\My Documents\\ended.txt", false, "kept"}, {u"\\My Documents\\killed.txt", true, ""}};
    for (const Case& c : cases) {
        // A fresh manual-reset event, not signalled, for each case: one left set by the first case
        // would let the second program end by itself before it could be killed.
        g_release = ce::CreateEvent(nullptr, ce::TRUE, ce::FALSE, nullptr);
        ce::SHELLEXECUTEINFO info;
        // Without this flag the caller gets no process handle, and the waits and the kill below
        // need one.
        info.fMask = ce::SEE_MASK_NOCLOSEPROCESS;
        info.lpFile = u"\\Windows\\scribe.exe";
        info.lpParameters = c.file;
        ASSERT_TRUE(ce::ShellExecuteEx(&info));
        EXPECT_EQ(ce::WaitForSingleObject(info.hProcess, 10), ce::WAIT_TIMEOUT);  // it has written and waits
        ASSERT_NE(g_scribbled, nullptr);
        // This succeeds yet leaves the other program's "kept" in its buffer, as the empty host
        // file shows.
        EXPECT_EQ(ce::fflush(nullptr), 0);
        const fs::path host = root_ / "My Documents" / (c.killed ? "killed.txt" : "ended.txt");
        EXPECT_EQ(ReadHostFile(host), "");
        if (c.killed) {
            EXPECT_TRUE(ce::TerminateProcess(info.hProcess, 1));
        } else {
            ce::SetEvent(g_release);
        }
        // The file may be judged only once the process is gone, since its streams are dealt with
        // as it ends.
        EXPECT_EQ(ce::WaitForSingleObject(info.hProcess, ce::INFINITE), ce::WAIT_OBJECT_0);
        EXPECT_EQ(ReadHostFile(host), c.left) << (c.killed ? "killed" : "ended");
        EXPECT_EQ(ce::fputs("late", g_scribbled), EOF);
        EXPECT_EQ(ce::GetLastError(), ce::ERROR_INVALID_HANDLE);
        ce::CloseHandle(info.hProcess);
        ce::CloseHandle(g_release);
        // Cleared so that the check in the next round proves the new program has opened its
        // stream, and doesn't pass on the old value.
        g_scribbled = nullptr;
    }
}


// A full store: a stream's bytes fail where they reach the file (its flush
// or close, with ERROR_DISK_FULL, and are lost), new files and replacements
// are refused, and what needs no room goes on.
TEST_F(FilesApiTest, AFullStoreFailsWithDiskFullWhereRoomIsNeeded) {
    WriteHostFile(root_ / "My Documents" / "old.txt", "old");
    ce::FILE* open = ce::fopen("\\My Documents\\old.txt", "wb");  // emptying needs no room
    ASSERT_NE(open, nullptr);
    // Set only after the open above, which has already emptied old.txt; that is why the file is
    // empty, not "old", once the close fails.
    fs_.medium().SetFull(true);
    EXPECT_EQ(ce::fwrite("new", 1, 3, open), 3u);  // buffered
    EXPECT_EQ(ce::fclose(open), EOF);
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_DISK_FULL);
    EXPECT_EQ(ReadHostFile(root_ / "My Documents" / "old.txt"), "");

    EXPECT_EQ(ce::fopen("\\My Documents\\made.txt", "w"), nullptr);
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_DISK_FULL);
    EXPECT_FALSE(ce::CreateDirectory(u"\\My Documents\\Folder", nullptr));
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_DISK_FULL);
    // Written directly on the host, past the device's file system, so the full setting does not
    // stop it.
    WriteHostFile(root_ / "My Documents" / "next.txt", "next");
    EXPECT_FALSE(ce::DeleteAndRenameFile(u"\\My Documents\\old.txt", u"\\My Documents\\next.txt"));
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_DISK_FULL);
    EXPECT_FALSE(ce::MoveFile(u"\\My Documents\\next.txt", u"\\My Documents\\moved.txt"));
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_DISK_FULL);

    ce::FILE* in = ce::fopen("\\My Documents\\next.txt", "rb");
    ASSERT_NE(in, nullptr);
    char bytes[8] = {};
    // All four bytes of "next" are still there, so the refused replacement and move have left
    // their source in place.
    EXPECT_EQ(ce::fread(bytes, 1, sizeof bytes, in), 4u);
    EXPECT_EQ(ce::fclose(in), 0);
    EXPECT_TRUE(ce::DeleteFile(u"\\My Documents\\next.txt"));

    fs_.medium().SetFull(false);
    // The same name that was refused earlier: the failed open must leave nothing behind that
    // stands in the way once there is room again.
    ce::FILE* out = ce::fopen("\\My Documents\\made.txt", "w");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(ce::fputs("made", out), 0);
    EXPECT_EQ(ce::fclose(out), 0);
    EXPECT_EQ(ReadHostFile(root_ / "My Documents" / "made.txt"), "made");
}

}  // namespace
}  // namespace device
