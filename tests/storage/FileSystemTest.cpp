/*
 * Drives a device file system that is kept in a folder of the host, and checks both the error
 * codes it returns and what is left on the host's disk. The fixture builds a temporary device
 * folder with a second folder beside it, which device paths must not reach. Tests set files up
 * through the host and read them through the device, or the other way round, so the two views have
 * to agree. Further tests cover wildcard matching and the making of a device folder from an image.
 * Each test works in its own temporary folder, but the steps within a test often build on one
 * another.
 */
#include "device/storage/FileSystem.h"

#include <gtest/gtest.h>

#include <thread>

#include "device/storage/CaseFold.h"
#include "platform/api/files.h"
#include "storage/TempFolder.h"

namespace device {
namespace {

namespace fs = std::filesystem;
using storage_test::ReadHostFile;
using storage_test::Snapshot;
using storage_test::TempFolder;
using storage_test::WriteHostFile;

// Encodes text as UTF-8, both for failure messages and for host file names. Each 16-bit unit is
// encoded by itself, so surrogate pairs are not joined; the tests' names need none.
std::string Utf8(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two bytes up to 0x7FF: É, 0x00C9, becomes 0xC3 0x89, and Œ, 0x0152, becomes 0xC5
            // 0x92.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Widens byte by byte, which is right for ASCII only.
std::u16string Wide(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

class FileSystemTest : public ::testing::Test {
protected:
    // The paths are taken from temp_, and fs_ from root_, so the members must stay declared in
    // this order. fs_ is constructed before the body creates the folders and writes the starting
    // files.
    FileSystemTest() : root_(temp_.path() / "device"), outside_(temp_.path() / "outside"), fs_(root_) {
        fs::create_directories(root_);
        WriteHostFile(root_ / "Program Files" / "Zemrick" / "Zemrick.CFG", "APP\tx\r\n");
        WriteHostFile(root_ / "Windows" / "Start Menu" / "Programs" / "Notes.lnk", "20#\\Windows\\notes.exe");
        WriteHostFile(root_ / "Windows" / "inside.txt", "inside");
        // Lies beside the device folder, as the target for the attempts to get out of it.
        WriteHostFile(outside_ / "secret.txt", "secret");
    }

    // Folds content and failure into one string, so that a table can expect either: the file's
    // bytes, or "error 2" and the like.
    std::string Read(std::u16string_view path) {
        std::string bytes;
        const ce::DWORD e = fs_.ReadWholeFile(path, &bytes);
        return e == 0 ? bytes : "error " + std::to_string(e);
    }

    // Declared first, so it is constructed before the members that use its path and destroyed
    // after them.
    TempFolder temp_;
    fs::path root_;
    fs::path outside_;
    FileSystem fs_;
};

TEST_F(FileSystemTest, ResolvesPathsIgnoringLetterCase) {
    // Error 2 means that the last name is missing, 3 that the way to it does not exist or is not a
    // device path, and 5 that a folder was opened as a file. A file used as a folder, as in
    // inside.txt\x, counts as a missing way and gives 3.
    const struct {
        std::u16string_view path;
        std::string content;
    } cases[] = {
        {u"\\Program Files\\Zemrick\\Zemrick.CFG", "APP\tx\r\n"},
        {u"\\program files\\ZEMRICK\\zemrick.cfg", "APP\tx\r\n"},
        {u"\\PROGRAM FILES\\Zemrick\\Zemrick.Cfg", "APP\tx\r\n"},
        {u"/Program Files/zemrick\\ZEMRICK.CFG", "error 3"},  // a leading '/' is a host path
        {u"\\Program Files/zemrick/ZEMRICK.CFG", "APP\tx\r\n"},
        {u"Program Files\\Zemrick\\zemrick.cfg", "APP\tx\r\n"},  // relative: from "\"
        {u"\\windows\\start menu\\PROGRAMS\\notes.LNK", "20#\\Windows\\notes.exe"},
        {u"\\Windows\\\\Start Menu\\Programs\\Notes.lnk", "20#\\Windows\\notes.exe"},
        {u"\\Windows\\missing.txt", "error 2"},
        {u"\\Missing\\x.txt", "error 3"},
        {u"\\Windows\\inside.txt\\x", "error 3"},
        {u"\\Windows", "error 5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Read(c.path), c.content) << Utf8(c.path);
    }
}

TEST_F(FileSystemTest, MatchesWindows1252LettersIgnoringCase) {
    // The host names are written in UTF-8, while the device paths below are 16-bit text, so
    // matching has to convert as well as fold case.
    WriteHostFile(root_ / Utf8(u"Café Ÿ") / Utf8(u"Œuvre Š.txt"), "1252");
    EXPECT_EQ(Read(u"\\CAFÉ ÿ\\œUVRE š.TXT"), "1252");
    EXPECT_EQ(Read(u"\\café Ÿ\\Œuvre Š.txt"), "1252");
    EXPECT_EQ(Read(u"\\CAFE Y\\Œuvre Š.txt"), "error 3");  // É is not E
}

TEST_F(FileSystemTest, NewEntriesTakeTheGivenSpellingInsideExistingFolders) {
    // Existing folders are found whatever the case and keep their host spelling. The new last name
    // is stored as given.
    ASSERT_EQ(fs_.WriteWholeFile(u"\\PROGRAM FILES\\zemrick\\New.Txt", "n", false), 0u);
    EXPECT_EQ(ReadHostFile(root_ / "Program Files" / "Zemrick" / "New.Txt"), "n");
    EXPECT_FALSE(fs::exists(root_ / "PROGRAM FILES"));
    // Writing again under another spelling replaces the same file.
    ASSERT_EQ(fs_.WriteWholeFile(u"\\program files\\ZEMRICK\\NEW.TXT", "m", false), 0u);
    EXPECT_EQ(ReadHostFile(root_ / "Program Files" / "Zemrick" / "New.Txt"), "m");
    EXPECT_FALSE(fs::exists(root_ / "Program Files" / "Zemrick" / "NEW.TXT"));
    ASSERT_EQ(fs_.CreateDirectory(u"\\windows\\Start Menu\\Programs\\Games"), 0u);
    EXPECT_TRUE(fs::is_directory(root_ / "Windows" / "Start Menu" / "Programs" / "Games"));
    // The last argument asks for missing folders to be made: neither "My Documents" nor "Deep"
    // exists in the fixture.
    ASSERT_EQ(fs_.WriteWholeFile(u"\\My Documents\\Deep\\x.txt", "x", true), 0u);
    EXPECT_EQ(ReadHostFile(root_ / "My Documents" / "Deep" / "x.txt"), "x");
}

TEST_F(FileSystemTest, PicksOneOfTwoHostNamesThatDifferOnlyInCase) {
    // The two files can exist side by side only where the host tells upper from lower case.
    WriteHostFile(root_ / "twin.txt", "lower");
    WriteHostFile(root_ / "TWIN.txt", "upper");
    EXPECT_EQ(Read(u"\\twin.txt"), "lower");  // the exact spelling first
    EXPECT_EQ(Read(u"\\TWIN.txt"), "upper");
    // Neither host name is spelled this way, so byte order decides: 'T' is 0x54 and 't' is 0x74,
    // which puts TWIN.txt first.
    EXPECT_EQ(Read(u"\\Twin.TXT"), "upper");  // else the first in byte order, every time
}

TEST_F(FileSystemTest, RefusesEveryWayOut) {
    // Links inside the device folder that lead out of it, one to a folder and one to a file. They
    // are made before the snapshots, so they belong to the expected state.
    fs::create_directory_symlink(outside_, root_ / "link");
    fs::create_symlink(outside_ / "secret.txt", root_ / "Windows" / "filelink.txt");
    const auto outside_before = Snapshot(outside_);
    const auto device_before = Snapshot(root_);
    const std::u16string host_path = Wide((outside_ / "secret.txt").string());
    // Dot components, a drive letter, a network path, links in several spellings, a zero inside
    // the name and a plain host path. The zero needs the explicit length: 19 characters, the zero
    // and ".x" make 22, while a plain literal would end at 19 and name an ordinary file.
    const std::u16string escapes[] = {
        u"..\\outside\\secret.txt",
        u"\\..\\outside\\secret.txt",
        u"\\Windows\\..\\..\\outside\\secret.txt",
        u"../outside/secret.txt",
        u"\\.\\Windows\\inside.txt",
        u"\\Windows\\.",
        u"C:\\Windows\\inside.txt",
        u"\\\\host\\share\\secret.txt",
        u"\\link\\secret.txt",
        u"\\LINK\\Secret.txt",
        u"\\link",
        u"\\Windows\\filelink.txt",
        std::u16string(u"\\Windows\\inside.txt\0.x", 22),
        host_path,
    };
    for (const auto& path : escapes) {
        SCOPED_TRACE(Utf8(path));
        HostFile file;
        // Three codes count as a refusal, because the path and the operation decide which one
        // comes back. Success or another error fails the check.
        const auto refused = [](ce::DWORD e) {
            return e == ce::ERROR_PATH_NOT_FOUND || e == ce::ERROR_ACCESS_DENIED || e == ce::ERROR_FILE_NOT_FOUND;
        };
        EXPECT_PRED1(refused, fs_.OpenFile(path, FileOpenMode{.read = true}, &file));
        // Opening to truncate would already empty the outside file if a link were followed; the
        // snapshot at the end would show it.
        EXPECT_PRED1(refused, fs_.OpenFile(path, FileOpenMode{.write = true, .create = true, .truncate = true}, &file));
        EXPECT_PRED1(refused, fs_.OpenFile(path, FileOpenMode{.write = true, .append = true}, &file));
        EXPECT_PRED1(refused, fs_.WriteWholeFile(path, "x", true));
        EXPECT_PRED1(refused, fs_.WriteWholeFile(path + u"\\new.txt", "x", true));
        EXPECT_PRED1(refused, fs_.DeleteFile(path));
        EXPECT_PRED1(refused, fs_.RemoveDirectory(path));
        EXPECT_PRED1(refused, fs_.CreateDirectory(path + u"\\new"));
        EXPECT_PRED1(refused, fs_.CreateDirectories(path + u"\\new"));
        EXPECT_PRED1(refused, fs_.MoveFile(path, u"\\moved.txt"));
        // The path is tried as destination too, not just as source. The source must survive each
        // refusal, since the next round uses it again.
        EXPECT_PRED1(refused, fs_.MoveFile(u"\\Windows\\inside.txt", path + u"\\in.txt"));
        EXPECT_PRED1(refused, fs_.CopyFile(path, u"\\copied.txt", false));
        EXPECT_PRED1(refused, fs_.CopyFile(u"\\Windows\\inside.txt", path, false));
        ce::DWORD attributes = 0;
        EXPECT_PRED1(refused, fs_.GetAttributes(path, &attributes));
        std::vector<FindEntry> entries;
        EXPECT_PRED1(refused, fs_.Find(path + u"\\*", &entries));
        EXPECT_FALSE(fs_.HostPath(path + u"\\x").has_value());
    }
    // Return codes alone could hide a side effect, so both trees must be exactly as they were
    // before the attempts.
    EXPECT_EQ(Snapshot(outside_), outside_before);
    EXPECT_EQ(Snapshot(root_), device_before);
}

TEST_F(FileSystemTest, ListsEntriesSortedIgnoringCase) {
    fs::create_directories(root_ / "List" / "Dates");
    WriteHostFile(root_ / "List" / "cherry.EXE", "123");
    WriteHostFile(root_ / "List" / "apple.exe", "1");
    WriteHostFile(root_ / "List" / "Banana.txt", "12");
    WriteHostFile(root_ / "List" / Utf8(u"élan.exe"), "");
    // Matches "*" and "*.exe" by name but appears in none of the expected lists: links are left
    // out of listings.
    fs::create_symlink(outside_ / "secret.txt", root_ / "List" / "link.exe");

    // "*.*" also finds names without a dot, such as Dates, and a path without wildcards finds that
    // one entry in its stored spelling. Nothing found in an existing folder is "file not found"; a
    // missing folder, or a file in its place, is "path not found".
    const struct {
        std::u16string_view pattern;
        std::vector<std::u16string> names;
        ce::DWORD error;
    } cases[] = {
        {u"\\List\\*", {u"apple.exe", u"Banana.txt", u"cherry.EXE", u"Dates", u"élan.exe"}, 0},
        {u"\\list\\*.*", {u"apple.exe", u"Banana.txt", u"cherry.EXE", u"Dates", u"élan.exe"}, 0},
        {u"\\LIST\\*.exe", {u"apple.exe", u"cherry.EXE", u"élan.exe"}, 0},
        {u"\\List\\?ANANA.*", {u"Banana.txt"}, 0},
        {u"\\List\\d*", {u"Dates"}, 0},
        {u"\\List\\APPLE.EXE", {u"apple.exe"}, 0},
        {u"\\list", {u"List"}, 0},
        {u"\\List\\*.zip", {}, ce::ERROR_FILE_NOT_FOUND},
        {u"\\List\\", {}, ce::ERROR_FILE_NOT_FOUND},
        {u"\\Missing\\*", {}, ce::ERROR_PATH_NOT_FOUND},
        {u"\\List\\apple.exe\\*", {}, ce::ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.pattern));
        std::vector<FindEntry> entries;
        EXPECT_EQ(fs_.Find(c.pattern, &entries), c.error);
        std::vector<std::u16string> names;
        for (const auto& e : entries) names.push_back(e.name);
        // The rows that expect an error have no names, so a failed search must also leave the list
        // empty.
        EXPECT_EQ(names, c.names);
    }
    std::vector<FindEntry> entries;
    ASSERT_EQ(fs_.Find(u"\\List\\*", &entries), 0u);
    // The indexes follow the sorted order: 0 is apple.exe with 1 byte, 2 is cherry.EXE with 3, and
    // 3 is the folder Dates.
    EXPECT_EQ(entries[0].attributes, ce::FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(entries[0].size, 1u);
    EXPECT_EQ(entries[2].size, 3u);
    EXPECT_EQ(entries[3].attributes, ce::FILE_ATTRIBUTE_DIRECTORY);
}

// One long sequence on \Temp, in which later checks need the files and names that earlier ones
// left. Moving or removing a step changes what the following ones see.
TEST_F(FileSystemTest, ChangesFoldersAndFilesWithThePlatformsErrorCodes) {
    ce::DWORD attributes = 0;
    EXPECT_EQ(fs_.CreateDirectory(u"\\Temp"), 0u);
    EXPECT_EQ(fs_.CreateDirectory(u"\\TEMP"), ce::ERROR_ALREADY_EXISTS);
    EXPECT_EQ(fs_.CreateDirectory(u"\\Nowhere\\Temp"), ce::ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(fs_.CreateDirectory(u"\\"), ce::ERROR_ALREADY_EXISTS);
    EXPECT_EQ(fs_.GetAttributes(u"\\temp", &attributes), 0u);
    EXPECT_EQ(attributes, ce::FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(fs_.GetAttributes(u"\\", &attributes), 0u);
    EXPECT_EQ(attributes, ce::FILE_ATTRIBUTE_DIRECTORY);

    ASSERT_EQ(fs_.WriteWholeFile(u"\\Temp\\a.txt", "abc", false), 0u);
    EXPECT_EQ(fs_.GetAttributes(u"\\TEMP\\A.TXT", &attributes), 0u);
    EXPECT_EQ(attributes, ce::FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(fs_.GetAttributes(u"\\Temp\\b.txt", &attributes), ce::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(fs_.GetAttributes(u"\\Nowhere\\b.txt", &attributes), ce::ERROR_PATH_NOT_FOUND);
    // The folder still holds a.txt, so it cannot be removed. The next two lines use the wrong call
    // for the kind of entry, and both are denied.
    EXPECT_EQ(fs_.RemoveDirectory(u"\\Temp"), ce::ERROR_DIR_NOT_EMPTY);
    EXPECT_EQ(fs_.DeleteFile(u"\\Temp"), ce::ERROR_ACCESS_DENIED);
    EXPECT_EQ(fs_.RemoveDirectory(u"\\Temp\\a.txt"), ce::ERROR_ACCESS_DENIED);

    // With true as the last argument an existing target makes the copy fail, even when its name
    // differs only in case. With false the target is overwritten and keeps its spelling, b.txt.
    EXPECT_EQ(fs_.CopyFile(u"\\temp\\A.txt", u"\\Temp\\b.txt", true), 0u);
    EXPECT_EQ(Read(u"\\Temp\\b.txt"), "abc");
    EXPECT_EQ(fs_.CopyFile(u"\\temp\\A.txt", u"\\Temp\\B.TXT", true), ce::ERROR_FILE_EXISTS);
    ASSERT_EQ(fs_.WriteWholeFile(u"\\Temp\\a.txt", "new", false), 0u);
    EXPECT_EQ(fs_.CopyFile(u"\\temp\\A.txt", u"\\Temp\\B.TXT", false), 0u);
    EXPECT_EQ(ReadHostFile(root_ / "Temp" / "b.txt"), "new");
    EXPECT_EQ(fs_.CopyFile(u"\\Temp\\missing", u"\\Temp\\c.txt", false), ce::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(fs_.CopyFile(u"\\Temp", u"\\Temp2", false), ce::ERROR_ACCESS_DENIED);

    // Another file's name is refused in whatever case, but a file may move onto its own name in a
    // different case, which renames it on the host.
    EXPECT_EQ(fs_.MoveFile(u"\\Temp\\a.txt", u"\\Temp\\B.txt"), ce::ERROR_ALREADY_EXISTS);
    EXPECT_EQ(fs_.MoveFile(u"\\Temp\\a.txt", u"\\Temp\\A.TXT"), 0u);  // only the case changes
    EXPECT_TRUE(fs::exists(root_ / "Temp" / "A.TXT"));
    EXPECT_FALSE(fs::exists(root_ / "Temp" / "a.txt"));
    EXPECT_EQ(fs_.MoveFile(u"\\Temp\\a.txt", u"\\Windows\\moved.txt"), 0u);
    EXPECT_EQ(Read(u"\\windows\\MOVED.txt"), "new");
    EXPECT_EQ(fs_.MoveFile(u"\\Temp\\a.txt", u"\\Windows\\x.txt"), ce::ERROR_FILE_NOT_FOUND);
    // A folder cannot be moved into itself.
    EXPECT_EQ(fs_.MoveFile(u"\\Temp", u"\\Temp\\Inner"), ce::ERROR_ACCESS_DENIED);
    EXPECT_EQ(fs_.MoveFile(u"\\Temp", u"\\Scratch"), 0u);
    EXPECT_TRUE(fs::is_directory(root_ / "Scratch"));

    // After the moves this is the last file in the renamed folder. Deleting it empties the folder,
    // so RemoveDirectory can then succeed.
    EXPECT_EQ(fs_.DeleteFile(u"\\scratch\\B.txt"), 0u);
    EXPECT_EQ(fs_.DeleteFile(u"\\scratch\\B.txt"), ce::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(fs_.RemoveDirectory(u"\\SCRATCH"), 0u);
    EXPECT_EQ(fs_.RemoveDirectory(u"\\SCRATCH"), ce::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(fs_.RemoveDirectory(u"\\"), ce::ERROR_ACCESS_DENIED);
}

TEST_F(FileSystemTest, OpenFilesReadWriteSeekAndAppend) {
    HostFile file;
    ASSERT_EQ(fs_.OpenFile(u"\\a.bin", FileOpenMode{.read = true, .write = true, .create = true}, &file), 0u);
    EXPECT_EQ(file.Write("hello world", 11), 11);
    // Offset 6 from the start skips "hello ", so the read asks for 16 bytes and gets the 5 of
    // "world", ending at position 11.
    EXPECT_EQ(file.Seek(6, 0), 6);
    // Filled with zeros, so the 5 bytes read are followed by a terminator.
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 5);
    EXPECT_EQ(std::string(buffer), "world");
    EXPECT_EQ(file.Tell(), 11);
    file.Close();
    ASSERT_EQ(fs_.OpenFile(u"\\A.BIN", FileOpenMode{.write = true, .create = true, .append = true}, &file), 0u);
    // In append mode the seek must not matter: the "!" still lands after the 11 bytes already
    // there.
    file.Seek(0, 0);
    EXPECT_EQ(file.Write("!", 1), 1);
    file.Close();
    EXPECT_EQ(Read(u"\\a.bin"), "hello world!");
    EXPECT_EQ(fs_.OpenFile(u"\\", FileOpenMode{.read = true}, &file), ce::ERROR_ACCESS_DENIED);
    // A mode that asks for neither reading nor writing is an error of the caller, even though the
    // file exists.
    EXPECT_EQ(fs_.OpenFile(u"\\a.bin", FileOpenMode{}, &file), ce::ERROR_INVALID_PARAMETER);
}

TEST_F(FileSystemTest, HostPathUsesTheExistingSpelling) {
    EXPECT_EQ(fs_.HostPath(u"\\windows\\INSIDE.TXT"), root_ / "Windows" / "inside.txt");
    // The last name may be missing and is then kept as given, while existing folders take their
    // host spelling. A missing folder on the way gives no path at all.
    EXPECT_EQ(fs_.HostPath(u"\\WINDOWS\\registry.txt"), root_ / "Windows" / "registry.txt");
    EXPECT_EQ(fs_.HostPath(u"\\"), root_);
    EXPECT_FALSE(fs_.HostPath(u"\\Nowhere\\x").has_value());
}

// Host threads, for the thread checker: the file system itself is shared by
// every device thread.
TEST_F(FileSystemTest, SeveralHostThreadsShareOneFileSystem) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this, t] {
            // Each thread has a folder of its own, \WorkA to \WorkD, so its results do not depend
            // on the others. They still meet in the root, which each one lists while the others
            // work.
            const std::u16string folder = u"\\Work" + std::u16string(1, static_cast<char16_t>(u'A' + t));
            for (int i = 0; i < 30; ++i) {
                // From the second round on the folders already exist, and that must still count as
                // success.
                EXPECT_EQ(fs_.CreateDirectories(folder + u"\\Sub"), 0u);
                EXPECT_EQ(fs_.WriteWholeFile(folder + u"\\Sub\\f.txt", "x", false), 0u);
                EXPECT_EQ(fs_.MoveFile(folder + u"\\Sub\\f.txt", folder + u"\\g.txt"), 0u);
                std::vector<FindEntry> entries;
                EXPECT_EQ(fs_.Find(u"\\*", &entries), 0u);
                EXPECT_EQ(fs_.DeleteFile(folder + u"\\G.TXT"), 0u);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    std::vector<FindEntry> entries;
    // The question mark stands for the one letter that differs, so the four folders are found and
    // nothing else.
    EXPECT_EQ(fs_.Find(u"\\Work?", &entries), 0u);
    EXPECT_EQ(entries.size(), 4u);
}

TEST(WildcardTest, MatchesLikeThePlatform) {
    // The pattern has to cover the whole name: "a*b*c" accepts aXbYbZc but not aXbYc.d. "*.exe"
    // needs the dot, so "exe" fails, while "*.*" accepts a name without one. "**" matches an empty
    // name, "?" does not.
    const struct {
        std::u16string_view pattern;
        std::u16string_view name;
        bool match;
    } cases[] = {
        {u"*", u"anything.txt", true},      {u"*.*", u"nodot", true},         {u"*.exe", u"A.EXE", true},
        {u"*.exe", u"a.exe.txt", false},    {u"*.exe", u"exe", false},        {u"?.txt", u"a.txt", true},
        {u"?.txt", u"ab.txt", false},       {u"a*b*c", u"aXbYbZc", true},    {u"a*b*c", u"aXbYc.d", false},
        {u"É*", u"élan", true},             {u"**", u"", true},               {u"?", u"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << Utf8(c.pattern) << " / " << Utf8(c.name);
    }
}

TEST(DeviceImageTest, CopiesTheImageIntoAnEmptiedDeviceFolder) {
    TempFolder temp;
    const fs::path image = temp.path() / "image";
    const fs::path root = temp.path() / "device";
    // The .keep files hold otherwise empty folders in the image. The expected tree has the folders
    // but not these files.
    WriteHostFile(image / "Windows" / "Start Menu" / "Programs" / ".keep", "");
    WriteHostFile(image / "Windows" / "notes.txt", "notes");
    WriteHostFile(image / "Temp" / ".keep", "");
    // Left over from an earlier device; both entries must be gone after the copy.
    WriteHostFile(root / "Old" / "junk.txt", "junk");
    WriteHostFile(root / "stale.txt", "stale");

    std::string error;
    auto device = FileSystem::CreateFromImage(image, root, &error);
    ASSERT_NE(device, nullptr) << error;
    const std::map<std::string, std::string> expected = {
        {"Temp", "folder"},
        {"Windows", "folder"},
        {"Windows/Start Menu", "folder"},
        {"Windows/Start Menu/Programs", "folder"},
        {"Windows/notes.txt", "file:notes"},
    };
    EXPECT_EQ(Snapshot(root), expected);
    EXPECT_EQ(device->HostRoot(), fs::weakly_canonical(root));

    // A device folder inside the image is refused: emptying it would destroy part of the image,
    // which the check on notes.txt below rules out.
    EXPECT_EQ(FileSystem::CreateFromImage(image, image / "Windows", &error), nullptr);
    EXPECT_EQ(FileSystem::CreateFromImage(temp.path() / "missing", root, &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::exists(image / "Windows" / "notes.txt"));

    // A device folder that is a link is refused, and what it points to stays.
    WriteHostFile(temp.path() / "elsewhere" / "mine.txt", "mine");
    fs::create_directory_symlink(temp.path() / "elsewhere", temp.path() / "linked");
    // Cleared so that the message examined below comes from this call and not from the ones above.
    error.clear();
    EXPECT_EQ(FileSystem::CreateFromImage(image, temp.path() / "linked", &error), nullptr);
    EXPECT_NE(error.find("is a symbolic link"), std::string::npos) << error;
    EXPECT_TRUE(fs::exists(temp.path() / "elsewhere" / "mine.txt"));
}

TEST(DeviceImageTest, TheRepositoryImageHasTheStandardFolders) {
    // Three steps up from this source file, through storage and tests, lead to the folder that
    // holds device/image.
    const fs::path image = fs::path(__FILE__).parent_path().parent_path().parent_path() / "device" / "image";
    // The compiled-in path may not exist where the test runs, so a missing image skips the test
    // and does not fail it.
    if (!fs::is_directory(image)) GTEST_SKIP() << "image folder not found from " << __FILE__;
    TempFolder temp;
    auto device = FileSystem::CreateFromImage(image, temp.path() / "device");
    ASSERT_NE(device, nullptr);
    for (std::u16string_view folder : {u"\\Windows", u"\\Windows\\Start Menu\\Programs", u"\\Program Files",
                                       u"\\My Documents", u"\\Storage Card", u"\\Temp"}) {
        ce::DWORD attributes = 0;
        EXPECT_EQ(device->GetAttributes(folder, &attributes), 0u) << Utf8(folder);
        EXPECT_EQ(attributes, ce::FILE_ATTRIBUTE_DIRECTORY) << Utf8(folder);
    }
    std::vector<FindEntry> entries;
    // An empty folder reports "file not found" for "*", so the error shows that nothing was copied
    // into \Temp.
    EXPECT_EQ(device->Find(u"\\Temp\\*", &entries), ce::ERROR_FILE_NOT_FOUND);  // no .keep
}

}  // namespace
}  // namespace device
