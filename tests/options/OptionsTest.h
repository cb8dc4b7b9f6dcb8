// A booted device for the settings application's tests, with helpers that
// write and read device files as bytes.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "device/core/Device.h"
#include "platform/api/files.h"

namespace options_test {

class DeviceFiles : public ::testing::Test {
protected:
    void SetUp() override { device::Device::boot(device::Config{}); }
    void TearDown() override { device::Device::shutdown(); }
};

inline bool WriteFile(const std::u16string& path, const std::string& bytes) {
    ce::FILE* f = ce::_wfopen(path.c_str(), u"wb");
    if (f == nullptr) return false;
    const bool ok = bytes.empty() || ce::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return ce::fclose(f) == 0 && ok;
}

// The file's bytes; "<missing>" when it cannot be opened.
inline std::string ReadFile(const std::u16string& path) {
    ce::FILE* f = ce::_wfopen(path.c_str(), u"rb");
    if (f == nullptr) return "<missing>";
    std::string bytes;
    char buffer[4096];
    std::size_t n;
    while ((n = ce::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    ce::fclose(f);
    return bytes;
}

}  // namespace options_test
