// The device's local date and time, as a phone's clock shows it: the system clock in the system's
// time zone in real runs, or a clock the caller supplies (the scenario runner's, which keeps
// running across relaunches and can be moved ahead while the game is closed).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/host.hpp"

namespace gw {

// A reading of the local civil clock: milliseconds since 1970-01-01T00:00:00 on that clock, with
// no zone attached. Adding hours moves the civil clock: 22:30 plus 24 h is 22:30 the next day,
// whatever the zone does in between.
struct LocalTime {
    int64_t ms = 0;
    friend auto operator<=>(const LocalTime&, const LocalTime&) = default;
};

// "YYYY-MM-DDTHH:MM:SS" (the milliseconds are dropped).
std::string format_local_time(LocalTime t);
// Reads "YYYY-MM-DDTHH:MM:SS" (a real calendar date, hours 0-23); nothing for any other text.
std::optional<LocalTime> parse_local_time(std::string_view text);
LocalTime add_hours(LocalTime t, int hours);
LocalTime add_seconds(LocalTime t, double seconds);
// The system clock read in the system's time zone (TZ and /etc/localtime apply).
LocalTime system_local_now();

class DeviceClock : public Service {
  public:
    using Source = std::function<LocalTime()>;

    explicit DeviceClock(Host&) {}

    // [Valid at any time] The local date and time now.
    LocalTime now() const { return source_ ? source_() : system_local_now(); }
    // Reads the clock from `source` from now on; an empty one goes back to the system clock.
    void set_source(Source source) { source_ = std::move(source); }

  private:
    Source source_;
};

}  // namespace gw
