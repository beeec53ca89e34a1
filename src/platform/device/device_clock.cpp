/*
 * Converts between calendar dates and a single count of milliseconds on the local civil clock.
 * Parsing and the system reading both build that count through from_civil(), and formatting splits
 * it back into a day and a time of day. The time zone enters only in system_local_now(); the rest
 * is plain arithmetic on the count.
 */
#include "platform/device/device_clock.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace gw {

namespace {

using namespace std::chrono;

constexpr int64_t kMsPerDay = 86'400'000;

// Division rounding down instead of towards zero. For -1 ms, a / b is 0, the remainder is nonzero
// and the signs differ, so the day is -1, and format_local_time() gives 1969-12-31T23:59:59.
int64_t floor_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// 1970-01-02 01:00:00 is one day plus 3,600 s, which gives 90,000,000 ms.
LocalTime from_civil(const year_month_day& ymd, int h, int m, int s, int64_t ms = 0) {
    int64_t days = sys_days(ymd).time_since_epoch().count();
    return {days * kMsPerDay + ((h * 60 + m) * 60 + s) * int64_t{1000} + ms};
}

}  // namespace

std::string format_local_time(LocalTime t) {
    int64_t days = floor_div(t.ms, kMsPerDay);
    int64_t in_day = (t.ms - days * kMsPerDay) / 1000;
    year_month_day ymd{sys_days(std::chrono::days(days))};
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(in_day / 3600), static_cast<int>(in_day / 60 % 60),
                  static_cast<int>(in_day % 60));
    return buf;
}

std::optional<LocalTime> parse_local_time(std::string_view text) {
    // Exactly YYYY-MM-DDTHH:MM:SS.
    static constexpr std::string_view shape = "0000-00-00T00:00:00";
    if (text.size() != shape.size()) return std::nullopt;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        // A '0' in the shape stands for any digit and other characters must match exactly, so
        // num() below can convert without checking.
        if (shape[i] == '0' ? !digit : text[i] != shape[i]) return std::nullopt;
    }
    auto num = [&](std::size_t at, std::size_t n) {
        int v = 0;
        for (std::size_t i = at; i < at + n; ++i)
            v = v * 10 + (text[i] - '0');
        return v;
    };
    year_month_day ymd{year(num(0, 4)), month(static_cast<unsigned>(num(5, 2))),
                       day(static_cast<unsigned>(num(8, 2)))};
    int h = num(11, 2), m = num(14, 2), s = num(17, 2);
    // ok() refuses dates the calendar lacks, such as 2023-02-29.
    if (!ymd.ok() || h > 23 || m > 59 || s > 59) return std::nullopt;
    return from_civil(ymd, h, m, s);
}

LocalTime add_hours(LocalTime t, int hours) {
    // Widened before multiplying: 600 hours is 2,160,000,000 ms, too many for a 32-bit int.
    return {t.ms + int64_t{hours} * 3'600'000};
}

LocalTime add_seconds(LocalTime t, double seconds) {
    return {t.ms + std::llround(seconds * 1000.0)};
}

LocalTime system_local_now() {
    auto now = system_clock::now();
    std::time_t secs = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&secs, &tm);
    int64_t ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    // The remainder takes the sign of the count, so before 1970 it can be negative; -250 becomes
    // 750.
    if (ms < 0) ms += 1000;
    // tm counts years from 1900 and months from 0.
    year_month_day ymd{year(tm.tm_year + 1900), month(static_cast<unsigned>(tm.tm_mon + 1)),
                       day(static_cast<unsigned>(tm.tm_mday))};
    // A leap second reads as the last second of the minute.
    return from_civil(ymd, tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec, ms);
}

}  // namespace gw
