// The faults of the store under the file system and the registry: a full
// store refuses what needs room and lets the rest through; a power cut lets
// a number of steps through and nothing after them.
#include <gtest/gtest.h>

#include <functional>

#include "device/storage/FileSystem.h"
#include "device/storage/Medium.h"
#include "device/storage/Registry.h"
#include "platform/api/files.h"
#include "storage/TempFolder.h"

namespace device {
namespace {

namespace fs = std::filesystem;
using storage_test::ReadHostFile;
using storage_test::Snapshot;
using storage_test::TempFolder;
using storage_test::WriteHostFile;

// Runs the file system and the registry on a Medium whose faults the tests switch on, then checks
// both the codes returned and what really lies in the host folder. The starting files are written
// on the host, past the FileSystem, so preparing them takes no steps from the medium. The fixture
// serves the first two tests; the power cut test builds a new store for each number of steps,
// since a cut ends all further changes, and the registry test reads its file again through a
// second Registry.
class StoreFaultsTest : public ::testing::Test {
protected:
    StoreFaultsTest() : root_(temp_.path() / "device"), medium_(std::make_shared<Medium>()), fs_(root_, medium_) {
        WriteHostFile(root_ / "Windows" / "old.txt", "old");
        WriteHostFile(root_ / "Windows" / "new.txt", "new");
        WriteHostFile(root_ / "Storage Card" / "card.txt", "card");
        // Left empty for the two cases that need such a folder: its removal from a full store and
        // its refused move to the card.
        fs::create_directories(root_ / "Windows" / "Empty");
    }

    // Writes bytes at the start of an existing file without emptying it.
    ce::DWORD Overwrite(std::u16string_view path, std::string_view bytes) {
        HostFile file;
        if (ce::DWORD e = fs_.OpenFile(path, FileOpenMode{.write = true}, &file)) return e;
        // A negative result alone counts as a failure; errno then holds the reason and is read
        // before another call can change it.
        return file.Write(bytes.data(), bytes.size()) < 0 ? HostError(errno, ce::ERROR_ACCESS_DENIED) : 0;
    }

    // Opens for appending, so the bytes land after the last one and the file has to grow: "er"
    // after "old" would make 5 bytes out of 3, which a full store refuses.
    ce::DWORD Append(std::u16string_view path, std::string_view bytes) {
        HostFile file;
        if (ce::DWORD e = fs_.OpenFile(path, FileOpenMode{.write = true, .append = true}, &file)) return e;
        return file.Write(bytes.data(), bytes.size()) < 0 ? HostError(errno, ce::ERROR_ACCESS_DENIED) : 0;
    }

    // The order of these members matters: root_ is built from temp_, and fs_ from root_ and
    // medium_. They are destroyed in reverse, so fs_ is gone before temp_ removes the folder under
    // it.
    TempFolder temp_;
    fs::path root_;
    std::shared_ptr<Medium> medium_;
    FileSystem fs_;
};

TEST_F(StoreFaultsTest, AFullStoreRefusesWhatNeedsRoomAndLetsTheRestThrough) {
    struct Case {
        const char* what;
        std::function<ce::DWORD(FileSystem&)> run;
        ce::DWORD expected;
    };
    // The cases share one store and run in this order. The refused rename, move and copy need
    // new.txt, so its deletion comes after them, and old.txt must still hold "old" when "OLD" is
    // written over its three bytes.
    const Case cases[] = {
        {"making a file", [](FileSystem& f) { return f.WriteWholeFile(u"\\Windows\\made.txt", "x", false); },
         ce::ERROR_DISK_FULL},
        {"making a folder", [](FileSystem& f) { return f.CreateDirectory(u"\\Windows\\Folder"); }, ce::ERROR_DISK_FULL},
        {"making folders", [](FileSystem& f) { return f.CreateDirectories(u"\\Windows\\A\\B"); }, ce::ERROR_DISK_FULL},
        {"bytes that grow a file", [this](FileSystem&) { return Append(u"\\Windows\\old.txt", "er"); },
         ce::ERROR_DISK_FULL},
        {"a rename into place", [](FileSystem& f) { return f.ReplaceFile(u"\\Windows\\old.txt", u"\\Windows\\new.txt"); },
         ce::ERROR_DISK_FULL},
        {"a move", [](FileSystem& f) { return f.MoveFile(u"\\Windows\\new.txt", u"\\Windows\\moved.txt"); },
         ce::ERROR_DISK_FULL},
        {"a copy", [](FileSystem& f) { return f.CopyFile(u"\\Windows\\new.txt", u"\\Windows\\copy.txt", true); },
         ce::ERROR_DISK_FULL},
        {"a move from the card into the store",
         [](FileSystem& f) { return f.MoveFile(u"\\Storage Card\\card.txt", u"\\Windows\\card.txt"); },
         ce::ERROR_DISK_FULL},
        {"bytes that overwrite a file in place", [this](FileSystem&) { return Overwrite(u"\\Windows\\old.txt", "OLD"); },
         ce::ERROR_SUCCESS},
        {"a file on the card", [](FileSystem& f) { return f.WriteWholeFile(u"\\Storage Card\\x.txt", "x", false); },
         ce::ERROR_SUCCESS},
        {"a deletion", [](FileSystem& f) { return f.DeleteFile(u"\\Windows\\new.txt"); }, ce::ERROR_SUCCESS},
        {"a folder's removal", [](FileSystem& f) { return f.RemoveDirectory(u"\\Windows\\Empty"); }, ce::ERROR_SUCCESS},
    };
    medium_->SetFull(true);
    for (const Case& c : cases) EXPECT_EQ(c.run(fs_), c.expected) << c.what;
    // Reading needs no room. "OLD" also shows that neither the refused append nor the refused
    // rename left anything in old.txt.
    std::string bytes;
    EXPECT_EQ(fs_.ReadWholeFile(u"\\Windows\\old.txt", &bytes), ce::ERROR_SUCCESS);
    EXPECT_EQ(bytes, "OLD");
    EXPECT_FALSE(fs::exists(root_ / "Windows" / "made.txt"));
    // The refused CreateDirectories must not leave the outer folder behind when the inner one
    // cannot be made.
    EXPECT_FALSE(fs::exists(root_ / "Windows" / "A"));
    // A refused move keeps its source: the card's file may go only after its copy is complete.
    EXPECT_TRUE(fs::exists(root_ / "Storage Card" / "card.txt"));

    // Emptying a file frees room; the bytes that follow need it again.
    HostFile file;
    ASSERT_EQ(fs_.OpenFile(u"\\Windows\\old.txt", FileOpenMode{.write = true, .truncate = true}, &file), 0u);
    EXPECT_EQ(file.Write("x", 1), -1);
    EXPECT_EQ(HostError(errno, 0), ce::ERROR_DISK_FULL);
    // The truncation went through although the write after it did not, so the old bytes are lost:
    // a full store does not protect a file that is emptied first.
    EXPECT_EQ(ReadHostFile(root_ / "Windows" / "old.txt"), "");

    // The same call that was refused as the first case now succeeds, so the earlier failures left
    // nothing that blocks it.
    medium_->SetFull(false);
    EXPECT_EQ(fs_.WriteWholeFile(u"\\Windows\\made.txt", "x", false), ce::ERROR_SUCCESS);
}

// The platform replaces a file in one step only in its object store, and
// moves only files to another volume, as a copy and a deletion.
TEST_F(StoreFaultsTest, TheStorageCardIsAVolumeOfItsOwn) {
    // With both files present, the refusal below can only come from the volume and not from a
    // missing file.
    WriteHostFile(root_ / "Storage Card" / "other.txt", "other");
    EXPECT_EQ(fs_.ReplaceFile(u"\\Storage Card\\card.txt", u"\\Storage Card\\other.txt"), ce::ERROR_NOT_SUPPORTED);
    EXPECT_EQ(ReadHostFile(root_ / "Storage Card" / "card.txt"), "card");
    // Even an empty folder is refused, though it holds nothing that would have to be copied.
    EXPECT_EQ(fs_.MoveFile(u"\\Windows\\Empty", u"\\Storage Card\\Empty"), ce::ERROR_NOT_SAME_DEVICE);

    // Only the difference counts, so steps taken earlier on this medium do not matter.
    const std::uint64_t before = medium_->Steps();
    // The path is spelled in another case than the host's "Storage Card/card.txt" and must still
    // find it.
    EXPECT_EQ(fs_.MoveFile(u"\\storage card\\CARD.txt", u"\\Windows\\card.txt"), ce::ERROR_SUCCESS);
    EXPECT_EQ(medium_->Steps() - before, 3u) << "made, one block, the original deleted";
    EXPECT_EQ(ReadHostFile(root_ / "Windows" / "card.txt"), "card");
    EXPECT_FALSE(fs::exists(root_ / "Storage Card" / "card.txt"));
}

// Each change is a step, and a write is a step a block: the cut can fall
// between two blocks of one write, and nothing after it reaches the store.
TEST_F(StoreFaultsTest, APowerCutLetsTheStepsBeforeItThroughAndNothingAfter) {
    // Two full blocks and 10 bytes: at 4096 bytes a block this is 8202 bytes, and the short last
    // block costs a step like the others.
    const std::string three_blocks(Medium::kBlockBytes * 2 + 10, 'b');
    // What a file holds: "absent", its bytes when few, "whole" (the three
    // blocks), or "bN" for its first N bytes.
    auto shown = [&](const fs::path& p) -> std::string {
        // A missing file has to be told apart first, because ReadHostFile gives an empty string
        // for it just as for the file that was made but got no block.
        if (!fs::exists(p)) return "absent";
        const std::string bytes = ReadHostFile(p);
        if (bytes == three_blocks) return "whole";
        // The limit of 16 shows "old" and the empty file as they are; a partial write is at least
        // one block long and is shown by its size, such as "b4096".
        return bytes.size() <= 16 ? bytes : "b" + std::to_string(bytes.size());
    };
    struct Case {
        std::uint32_t steps;
        const char* made;  // new.txt then
        const char* old;   // old.txt then
    };
    // The steps: new.txt made, its three blocks, old.txt replaced by it.
    const Case cases[] = {
        {1, "", "old"},
        {2, "b4096", "old"},
        {3, "b8192", "old"},
        {4, "whole", "old"},
        {5, "absent", "whole"},
    };
    for (const Case& c : cases) {
        // A folder, medium and store for each case: lost power must not carry over, and the steps
        // are counted from a store that has done nothing yet.
        TempFolder temp;
        auto medium = std::make_shared<Medium>();
        FileSystem store(temp.path(), medium);
        WriteHostFile(temp.path() / "Windows" / "old.txt", "old");
        int hooks = 0;
        medium->SetPowerLostHook([&hooks] { ++hooks; });
        medium->CutPowerAfter(c.steps);
        const ce::DWORD written = store.WriteWholeFile(u"\\Windows\\new.txt", three_blocks, false);
        // Tried even when the write failed. The power is gone by then, so a half-written new.txt
        // can never take the place of old.txt.
        const ce::DWORD replaced = store.ReplaceFile(u"\\Windows\\old.txt", u"\\Windows\\new.txt");
        // The hook runs once, however many calls are refused afterwards. With 5 steps both calls
        // succeed and it has still run: the power goes when the last allowed step is done, not
        // when a further one is tried.
        EXPECT_EQ(hooks, 1) << c.steps;
        EXPECT_TRUE(medium->PowerLost());
        // The write needs 4 steps, one to make the file and three for its blocks. With 3 it stops
        // at 8192 bytes and fails; with 4 it succeeds and the replacement is the first to fail.
        EXPECT_EQ(written, c.steps < 4 ? ce::ERROR_NOT_READY : ce::ERROR_SUCCESS) << c.steps;
        EXPECT_EQ(replaced, c.steps < 5 ? ce::ERROR_NOT_READY : ce::ERROR_SUCCESS) << c.steps;
        EXPECT_EQ(shown(temp.path() / "Windows" / "new.txt"), c.made) << c.steps;
        EXPECT_EQ(shown(temp.path() / "Windows" / "old.txt"), c.old) << c.steps;

        // Without power nothing changes any more, not even a deletion.
        const auto before = Snapshot(temp.path());
        EXPECT_EQ(store.DeleteFile(u"\\Windows\\old.txt"), ce::ERROR_NOT_READY);
        EXPECT_EQ(store.CreateDirectory(u"\\Windows\\X"), ce::ERROR_NOT_READY);
        // Unlike a full store, lost power stops the card too. The snapshot below also shows that
        // no card folder was made on the way.
        EXPECT_EQ(store.WriteWholeFile(u"\\Storage Card\\y", "y", true), ce::ERROR_NOT_READY);
        EXPECT_EQ(Snapshot(temp.path()), before) << c.steps;
        std::string bytes;
        // Reading still works without power, which lets a test look at what the cut left.
        EXPECT_EQ(store.ReadWholeFile(u"\\Windows\\old.txt", &bytes), ce::ERROR_SUCCESS);
    }
}

// The registry lives in the store: a full store refuses a change that needs
// room, a store without power every change; the file keeps what succeeded.
TEST(RegistryFaultsTest, TheRegistryMeetsTheStoresFaults) {
    TempFolder temp;
    const fs::path file = Registry::FileIn(temp.path());
    auto medium = std::make_shared<Medium>();
    Registry registry;
    ASSERT_EQ(registry.Load(file), "");
    // Attached before the first change, so that the values below already go through the medium, at
    // this point without a fault.
    registry.SetMedium(medium);
    const std::u16string key = u"HKCU\\Software\\Faults";
    ASSERT_EQ(registry.SetValue(key, u"Number", RegValue::Dword(1)), 0);
    ASSERT_EQ(registry.SetValue(key, u"Text", RegValue::String(u"abcd")), 0);

    medium->SetFull(true);
    // Room for what CreateKey hands back; the two cases that use it look only at the code
    // returned.
    RegistryKeyRef ref;
    bool created = false;
    struct Case {
        const char* what;
        std::function<ce::LONG()> run;
        ce::LONG expected;
    };
    // The order matters here as well: "Text" must still hold four characters when eight are
    // refused, and "Number" is deleted only after it was overwritten in its old size.
    const Case cases[] = {
        {"a new key", [&] { return registry.CreateKey(Registry::Root(RegistryRoot::CurrentUser), u"Software\\New", &ref, &created); },
         ce::ERROR_DISK_FULL},
        {"a value under a new key", [&] { return registry.SetValue(u"HKCU\\Software\\New", u"v", RegValue::Dword(1)); },
         ce::ERROR_DISK_FULL},
        {"a new value", [&] { return registry.SetValue(key, u"Other", RegValue::Dword(1)); }, ce::ERROR_DISK_FULL},
        {"a value that grows", [&] { return registry.SetValue(key, u"Text", RegValue::String(u"abcdefgh")); },
         ce::ERROR_DISK_FULL},
        {"an existing key", [&] { return registry.CreateKey(Registry::Root(RegistryRoot::CurrentUser), u"Software\\Faults", &ref, &created); },
         ce::ERROR_SUCCESS},
        {"a value of the same size", [&] { return registry.SetValue(key, u"Number", RegValue::Dword(2)); }, ce::ERROR_SUCCESS},
        {"a value that shrinks", [&] { return registry.SetValue(key, u"Text", RegValue::String(u"ab")); }, ce::ERROR_SUCCESS},
        {"a deletion", [&] { return registry.DeleteValue(key, u"Number"); }, ce::ERROR_SUCCESS},
    };
    for (const Case& c : cases) EXPECT_EQ(c.run(), c.expected) << c.what;
    // The refused value must not leave its new key or itself in memory either.
    EXPECT_FALSE(registry.GetValue(u"HKCU\\Software\\New", u"v"));
    EXPECT_EQ(registry.GetValue(key, u"Text"), RegValue::String(u"ab"));

    medium->LosePower();
    // One character is shorter than the two stored, so this change would pass on a store that is
    // merely full; the code shows that the lost power refuses it.
    EXPECT_EQ(registry.SetValue(key, u"Text", RegValue::String(u"a")), ce::ERROR_NOT_READY);
    EXPECT_EQ(registry.DeleteValue(key, u"Text"), ce::ERROR_NOT_READY);
    EXPECT_EQ(registry.DeleteKey(Registry::Root(RegistryRoot::CurrentUser), u"Software\\Faults"), ce::ERROR_NOT_READY);
    // A second registry sees just the file. It finds the shrunken "Text" and no "Number", so both
    // changes were written without a separate call to save, and the three refused ones left no
    // trace.
    Registry reloaded;
    ASSERT_EQ(reloaded.Load(file), "");
    EXPECT_EQ(reloaded.GetValue(key, u"Text"), RegValue::String(u"ab"));
    EXPECT_FALSE(reloaded.GetValue(key, u"Number"));
}

}  // namespace
}  // namespace device
