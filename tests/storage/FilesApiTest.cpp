#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "device/core/Device.h"
#include "device/storage/FileSystem.h"
#include "device/storage/Storage.h"
#include "platform/api/files.h"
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
    FilesApiTest() : root_(temp_.path() / "device"), fs_(root_) {
        Config config;
        config.host_root = (temp_.path() / "booted").string();
        Device::boot(config);
        fs::create_directories(root_ / "My Documents");
        fs::create_directories(root_ / "Windows" / "Start Menu" / "Programs" / "Games");
        WriteHostFile(root_ / "Windows" / "Start Menu" / "Programs" / "Notes.lnk", "20#\"\\Windows\\notes.exe\"");
        WriteHostFile(root_ / "Windows" / "Start Menu" / "Programs" / "calc.lnk", "17#\\Windows\\calc.exe");
        AttachStorage(&fs_, nullptr);
    }
    ~FilesApiTest() override {
        AttachStorage(nullptr, nullptr);
        Device::shutdown();
    }

    TempFolder temp_;
    fs::path root_;
    FileSystem fs_;
};

TEST_F(FilesApiTest, StreamsWriteAndReadBackWithoutTranslatingLineEnds) {
    ce::FILE* out = ce::fopen("\\my documents\\Zemrick.cfg", "wt");
    ASSERT_NE(out, nullptr);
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
    EXPECT_EQ(ce::ftell(in), 8);
    char small[5];
    ASSERT_NE(ce::fgets(small, sizeof small, in), nullptr);
    EXPECT_STREQ(small, "HAND");
    ASSERT_NE(ce::fgets(line, sizeof line, in), nullptr);
    EXPECT_STREQ(line, "\t1\r\n");
    EXPECT_EQ(ce::feof(in), 0);
    EXPECT_EQ(ce::fgets(line, sizeof line, in), nullptr);
    EXPECT_NE(ce::feof(in), 0);
    EXPECT_EQ(ce::fseek(in, -3, SEEK_END), 0);
    EXPECT_EQ(ce::feof(in), 0);
    char tail[8] = {};
    EXPECT_EQ(ce::fread(tail, 1, sizeof tail, in), 3u);
    EXPECT_STREQ(tail, "1\r\n");
    EXPECT_NE(ce::feof(in), 0);
    EXPECT_EQ(ce::fseek(in, 0, SEEK_SET), 0);
    char pairs[8] = {};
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

    f = ce::fopen("\\My Documents\\log.txt", "r+b");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ce::fwrite("ONE", 1, 3, f), 3u);
    ce::fclose(f);
    EXPECT_EQ(ReadHostFile(root_ / "My Documents" / "log.txt"), "ONE\ntwo\n");

    f = ce::fopen("\\My Documents\\state.bin", "wb+");
    ASSERT_NE(f, nullptr);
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
    EXPECT_TRUE(fs::exists(root_ / "My Documents" / "Caf\xC3\xA9.txt"));
}

TEST_F(FilesApiTest, StreamFailuresSetTheLastError) {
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
        ce::SetLastError(0);
        EXPECT_EQ(ce::fopen(c.path, c.mode), nullptr) << c.path << " " << c.mode;
        EXPECT_EQ(ce::GetLastError(), c.error) << c.path << " " << c.mode;
    }
    ce::FILE* f = ce::fopen("\\My Documents\\x.txt", "w");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ce::fclose(f), 0);
    ce::SetLastError(0);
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
    EXPECT_EQ(names, (std::vector<std::u16string>{u"calc.lnk", u"Games", u"Notes.lnk"}));
    EXPECT_EQ(attributes, (std::vector<ce::DWORD>{ce::FILE_ATTRIBUTE_NORMAL, ce::FILE_ATTRIBUTE_DIRECTORY,
                                                  ce::FILE_ATTRIBUTE_NORMAL}));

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
    EXPECT_EQ(ce::GetFileAttributes(u"\\Nowhere\\x"), 0xFFFFFFFFu);
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_PATH_NOT_FOUND);

    EXPECT_EQ(ce::CopyFile(u"\\Windows\\Start Menu\\Programs\\calc.lnk", u"\\Temp\\c.lnk", ce::TRUE), ce::TRUE);
    EXPECT_EQ(ce::GetFileAttributes(u"\\Temp\\C.LNK"), ce::FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ce::CopyFile(u"\\Windows\\Start Menu\\Programs\\calc.lnk", u"\\Temp\\c.lnk", ce::TRUE), ce::FALSE);
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_FILE_EXISTS);
    EXPECT_EQ(ce::MoveFile(u"\\Temp\\c.lnk", u"\\Temp\\d.lnk"), ce::TRUE);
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
    EXPECT_EQ(ReadHostFile(root_ / "My Documents" / "a.cfg"), "new");
    EXPECT_EQ(ReadHostFile(root_ / "My Documents" / "b.new"), "b");
}

TEST_F(FilesApiTest, DetachingStorageClosesHandlesAndFailsCalls) {
    ce::FILE* f = ce::fopen("\\My Documents\\open.txt", "w");
    ASSERT_NE(f, nullptr);
    ce::WIN32_FIND_DATA data;
    ce::HANDLE find = ce::FindFirstFile(u"\\*", &data);
    ASSERT_NE(find, ce::INVALID_HANDLE_VALUE);
    AttachStorage(nullptr, nullptr);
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

struct Worker {
    int index = 0;
    std::set<std::uintptr_t> seen;
};

constexpr int kRounds = 50;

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
    for (ce::HANDLE thread : threads) {
        EXPECT_EQ(ce::WaitForSingleObject(thread, ce::INFINITE), ce::WAIT_OBJECT_0);
        ce::CloseHandle(thread);
    }
    std::set<std::uintptr_t> all;
    for (const auto& w : workers) all.insert(w.seen.begin(), w.seen.end());
    EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kRounds * 2));  // no value twice
    std::string expected;
    for (int i = 0; i < kRounds; ++i) expected += std::to_string(i) + "\n";
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(ReadHostFile(root_ / "My Documents" / ("t" + std::to_string(t) + ".txt")), expected);
    }
}

}  // namespace
}  // namespace device
