// The device's date and time of day: a base set at boot (or by
// SetLocalTime) moved on by the device clock, so that a scripted run, whose
// clock is virtual, sees the same date and time on every run.
#include <chrono>
#include <ctime>

#include "device/core/WindowManager.h"
#include "platform/api/messages.h"
#include "platform/api/threads.h"

namespace device {

std::int64_t host_local_time_ms() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // timegm reads the fields as they stand, without a time zone: the local
    // wall-clock time as a count.
    return static_cast<std::int64_t>(timegm(&local)) * 1000;
}

}  // namespace device

namespace ce {

namespace {

using namespace std::chrono;

constexpr int kFirstYear = 1601;
constexpr int kLastYear = 30827;

}  // namespace

void GetLocalTime(SYSTEMTIME* time) {
    if (time == nullptr) return;
    device::Device& dev = device::Device::get();
    std::int64_t ms = 0;
    {
        device::Lock lk(dev.mu);
        ms = dev.clock_base_ms + static_cast<std::int64_t>(dev.now_ms());
    }
    const sys_days day = floor<days>(sys_time<milliseconds>(milliseconds(ms)));
    const year_month_day date(day);
    const hh_mm_ss<milliseconds> clock(milliseconds(ms) - day.time_since_epoch());
    time->wYear = static_cast<WORD>(static_cast<int>(date.year()));
    time->wMonth = static_cast<WORD>(static_cast<unsigned>(date.month()));
    time->wDay = static_cast<WORD>(static_cast<unsigned>(date.day()));
    time->wDayOfWeek = static_cast<WORD>(weekday(day).c_encoding());
    time->wHour = static_cast<WORD>(clock.hours().count());
    time->wMinute = static_cast<WORD>(clock.minutes().count());
    time->wSecond = static_cast<WORD>(clock.seconds().count());
    time->wMilliseconds = static_cast<WORD>(clock.subseconds().count());
}

BOOL SetLocalTime(const SYSTEMTIME* time) {
    const year_month_day date = time != nullptr ? year(time->wYear) / month(time->wMonth) / day(time->wDay)
                                                : year_month_day{};
    if (time == nullptr || !date.ok() || time->wYear < kFirstYear || time->wYear > kLastYear || time->wHour > 23 ||
        time->wMinute > 59 || time->wSecond > 59 || time->wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const milliseconds since_epoch = sys_days(date).time_since_epoch() + hours(time->wHour) +
                                     minutes(time->wMinute) + seconds(time->wSecond) +
                                     milliseconds(time->wMilliseconds);
    device::Device& dev = device::Device::get();
    device::Lock lk(dev.mu);
    dev.clock_base_ms = since_epoch.count() - static_cast<std::int64_t>(dev.now_ms());
    device::broadcast_from_system(dev, WM_TIMECHANGE, 0, 0);
    return TRUE;
}

}  // namespace ce
