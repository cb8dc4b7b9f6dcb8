// Installing and removing the product when the power goes at a write of it:
// after the boot that follows at most one engine runs, a removal works
// whenever the package is recorded, the next installation works, and a
// removal leaves nothing of the package behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "InstalledDevice.h"
#include "device/core/Device.h"
#include "device/core/Programs.h"
#include "device/installer/Installer.h"
#include "device/storage/FileSystem.h"
#include "device/storage/Storage.h"
#include "platform/api/files.h"
#include "platform/api/threads.h"

namespace {

namespace fs = std::filesystem;

const std::string kProduct = std::string(ZEM_BINARY_DIR) + "/package/Zemrick";
// A second engine started while one runs leaves within a second.
constexpr ce::DWORD kEnginesSettleMs = 1500;

class InstallerFaults : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(root_);
        device::Config config;
        config.host_root = root_;
        device::Device::boot(config);
        // The card holds the package from now on, so that an installation
        // writes only what the installer writes.
        ASSERT_EQ(device::install_package(kProduct), "");
        ASSERT_EQ(device::uninstall_package(u"Zemrick"), "");
    }
    void TearDown() override {
        device::Device::shutdown();
        fs::remove_all(root_);
        fs::remove_all(root_ + ".state");
    }

    static void settle(ce::DWORD ms = 0) {
        if (ms > 0) ce::Sleep(ms);
        product_test::settle();
    }
    static device::Medium& medium() {
        device::StorageLease lease;
        return lease.fs()->medium();
    }
    static int engines() { return product_test::engines_running(); }
    static bool recorded() { return ce::GetFileAttributes(u"\\Windows\\AppMgr\\Zemrick.manifest") != ce::INVALID_FILE_ATTRIBUTES; }
    // What of the package is on the device outside the storage card.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> found;
        for (auto it = fs::recursive_directory_iterator(root_); it != fs::recursive_directory_iterator(); ++it) {
            const std::string rel = fs::relative(it->path(), root_).string();
            if (rel.rfind("Storage Card", 0) == 0) continue;
            std::string lower = rel;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            if (lower.find("zemrick") != std::string::npos || lower.find(".inst") != std::string::npos)
                found.push_back(rel);
        }
        return found;
    }
    // After a power cut: the device boots again; then a removal (when the
    // package is recorded) and an installation and a removal work.
    void CheckAfterCut(const std::string& what, int engines_at_boot) {
        device::Device::reboot();
        settle();
        EXPECT_LE(engines(), engines_at_boot) << what;
        if (recorded()) {
            EXPECT_EQ(device::uninstall_package(u"Zemrick"), "") << what;
            EXPECT_EQ(leftovers(), std::vector<std::string>{}) << what;
        }
        EXPECT_EQ(device::install_package(kProduct), "") << what;
        settle(kEnginesSettleMs);
        EXPECT_EQ(engines(), 1) << what;
        EXPECT_EQ(device::uninstall_package(u"Zemrick"), "") << what;
        EXPECT_EQ(engines(), 0) << what;
        EXPECT_EQ(leftovers(), std::vector<std::string>{}) << what;
    }

    const std::string root_ = ::testing::TempDir() + "/installer-faults-" + std::to_string(::getpid());
};

TEST_F(InstallerFaults, APowerCutDuringAnInstallation) {
    const std::uint64_t before = medium().Steps();
    ASSERT_EQ(device::install_package(kProduct), "");
    const std::uint64_t writes = medium().Steps() - before;
    ASSERT_EQ(device::uninstall_package(u"Zemrick"), "");
    // Every write of the record, the setup library and the first files, every
    // write that puts the files in place and makes the shortcuts, and every
    // hundredth of the bulk between.
    std::vector<std::uint64_t> cuts;
    for (std::uint64_t n = 1; n <= writes; ++n)
        if (n <= 40 || n + 30 > writes || n % 100 == 0) cuts.push_back(n);
    for (std::uint64_t n : cuts) {
        medium().CutPowerAfter(static_cast<std::uint32_t>(n));
        device::install_package(kProduct);
        ASSERT_TRUE(device::Device::get().power_failed()) << "write " << n << " of " << writes;
        CheckAfterCut("cut after write " + std::to_string(n) + " of " + std::to_string(writes), 1);
    }
}

TEST_F(InstallerFaults, APowerCutDuringARemoval) {
    for (std::uint32_t n = 1;; ++n) {
        ASSERT_EQ(device::install_package(kProduct), "");
        settle();
        medium().CutPowerAfter(n);
        device::uninstall_package(u"Zemrick");
        if (!device::Device::get().power_failed()) {
            medium().CutPowerAfter(0);
            EXPECT_GT(n, 10u) << "a removal deletes a dozen entries";
            break;
        }
        // The start-up shortcut goes first: no engine starts at the boot.
        CheckAfterCut("cut after write " + std::to_string(n) + " of the removal", 0);
    }
}

}  // namespace
