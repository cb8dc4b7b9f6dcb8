// Every kind of handle keeps to a range of its own: after hundreds of process
// starts, module handles, process instances and kernel handles still name
// exactly what they were made for, and the installer still finds Setup's
// entry points.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "device/core/Device.h"
#include "device/core/HandleSpaces.h"
#include "device/core/Programs.h"
#include "device/installer/Installer.h"
#include "platform/api/modules.h"
#include "platform/api/registry.h"
#include "platform/api/resources.h"
#include "platform/api/shell.h"
#include "platform/api/threads.h"
#include "platform/api/window.h"

namespace {

using namespace ce;

TEST(HandleSpaces, NoTwoKindsOfHandleShareARange) {
    std::vector<device::HandleSpace> spaces(std::begin(device::kHandleSpaces), std::end(device::kHandleSpaces));
    std::sort(spaces.begin(), spaces.end(), [](const auto& a, const auto& b) { return a.begin < b.begin; });
    for (std::size_t i = 0; i < spaces.size(); ++i) {
        SCOPED_TRACE(spaces[i].kind);
        EXPECT_LT(spaces[i].begin, spaces[i].end);
        EXPECT_GT(spaces[i].step, 0u);
        if (i + 1 < spaces.size()) {
            EXPECT_LE(spaces[i].end, spaces[i + 1].begin) << spaces[i + 1].kind;
        }
        // Nothing is handed out at the handles the platform fixes.
        for (std::uintptr_t fixed : {reinterpret_cast<std::uintptr_t>(HKEY_CURRENT_USER),
                                     reinterpret_cast<std::uintptr_t>(HKEY_LOCAL_MACHINE), std::uintptr_t(0),
                                     ~std::uintptr_t(0)})
            EXPECT_FALSE(fixed >= spaces[i].begin && fixed < spaces[i].end);
    }
    // A used-up space hands out nothing rather than its neighbour's handles.
    std::uintptr_t next = device::kWindowHandles.end - device::kWindowHandles.step;
    EXPECT_EQ(device::kWindowHandles.take(next), device::kWindowHandles.end - device::kWindowHandles.step);
    EXPECT_EQ(device::kWindowHandles.take(next), 0u);
}

int ends_at_once(HINSTANCE, HINSTANCE, LPWSTR, int) { return 0; }

const char16_t* const kTestProg = u"\\Program Files\\Test Package\\TestProg.exe";
const char16_t* const kTestLib = u"\\Program Files\\Test Package\\TestLib.dll";
constexpr UINT kGreetingId = 7;

class HandleSpacesTest : public ::testing::Test {
protected:
    void SetUp() override { device::Device::boot(device::Config{}); }
    void TearDown() override { device::Device::shutdown(); }
};

TEST_F(HandleSpacesTest, ModulesInstancesAndKernelHandlesStayApartAfterSixHundredProcessStarts) {
    std::set<std::uintptr_t> instances;
    std::set<std::uintptr_t> kernel;
    for (int i = 0; i < 600; ++i) {
        HANDLE process;
        {
            device::Device& dev = device::Device::get();
            device::Lock lk(dev.mu);
            device::ProgramImage image;
            image.path = u"\\Windows\\brief.exe";
            image.main = ends_at_once;
            device::Process* p = device::start_process(dev, std::move(image), u"", SW_SHOW);
            instances.insert(reinterpret_cast<std::uintptr_t>(p->instance));
            process = dev.add_handle(p->object);
        }
        kernel.insert(reinterpret_cast<std::uintptr_t>(process));
        ASSERT_EQ(WaitForSingleObject(process, INFINITE), WAIT_OBJECT_0);
        ASSERT_TRUE(CloseHandle(process));
    }
    EXPECT_EQ(instances.size(), 600u);
    EXPECT_EQ(kernel.size(), 600u);

    // The installer loads Setup.dll as a library and calls its entry points.
    ASSERT_EQ(device::install_package(std::string(ZEM_BINARY_DIR) + "/packages/TestPackage"), "");

    // A module program that loads a library: its instance and the library's
    // handle each answer for their own module.
    SHELLEXECUTEINFO info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpFile = kTestProg;
    std::u16string args = std::u16string(u"load ") + kTestLib;
    info.lpParameters = args.c_str();
    ASSERT_TRUE(ShellExecuteEx(&info));
    Sleep(10);
    HMODULE instance = nullptr;
    HMODULE library = nullptr;
    {
        device::Device& dev = device::Device::get();
        device::Lock lk(dev.mu);
        device::Process* p = dev.processes.back().get();
        instance = p->instance;
        for (const device::Library& lib : dev.libraries)
            if (lib.process_id == p->id) library = lib.handle;
    }
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(instances.count(reinterpret_cast<std::uintptr_t>(instance)), 0u);
    for (std::uintptr_t h : {reinterpret_cast<std::uintptr_t>(instance), reinterpret_cast<std::uintptr_t>(library)}) {
        EXPECT_EQ(instances.count(h), 0u);
        EXPECT_EQ(kernel.count(h), 0u);
    }

    char16_t name[260];
    ASSERT_GT(GetModuleFileName(instance, name, 260), 0u);
    EXPECT_EQ(std::u16string(name), kTestProg);
    ASSERT_GT(GetModuleFileName(library, name, 260), 0u);
    EXPECT_EQ(std::u16string(name), kTestLib);
    EXPECT_NE(GetProcAddress(instance, u"WinMain"), nullptr);
    EXPECT_EQ(GetProcAddress(instance, u"DefaultProc"), nullptr);
    EXPECT_NE(GetProcAddress(library, u"DefaultProc"), nullptr);
    EXPECT_EQ(GetProcAddress(library, u"WinMain"), nullptr);
    DWORD size = 0;
    auto greeting = static_cast<const char16_t*>(LoadResourceData(instance, RT_STRING, kGreetingId, &size));
    ASSERT_NE(greeting, nullptr);
    EXPECT_EQ(std::u16string(greeting), u"Hello from the test program");
    EXPECT_EQ(LoadResourceData(library, RT_STRING, kGreetingId, &size), nullptr);

    // An ended program's instance has no code any more.
    EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(*instances.begin()), u"WinMain"), nullptr);

    CloseHandle(info.hProcess);
}

}  // namespace
