// The run's figures: frame costs sampled every game minute, memory, and the summary printed at
// the end of a run.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "autoplay/autoplay.hpp"
#include "autoplay/bot.hpp"

namespace gw::autoplay {

double thread_cpu_seconds();
// A line of /proc/self/status in kB ("VmRSS", "VmHWM"); 0 when unknown.
long proc_status_kb(const char* key);

struct MinuteStats {
    double minute = 0;  // game minutes at the end of the sample
    double median_us = 0, p95_us = 0;
    long rss_kb = 0;
    std::size_t zombies = 0;                // alive at the end of the sample
    std::size_t objects = 0, routines = 0;  // alive in the host at the end of the sample
    bool whole_fight = false;  // the whole minute was spent in the fight (free play soaks)
};

// The median and 95th percentile of `costs_us` (which it empties), and the memory now.
MinuteStats sample(std::vector<float>& costs_us, double minute);
std::string stats_text(const std::string& when, const MinuteStats& m);

// What the run loop measured, for the summary.
struct RunFigures {
    long frames = 0;
    double wall = 0, cpu_total = 0, bot_cpu = 0;
    long peak_kb = 0;
    std::string scene;  // on show at the end
    std::size_t log_lines = 0, sounds = 0, record_bytes = 0;
    std::size_t log_total = 0, sounds_total = 0;  // ever recorded, the dropped among them
    int end_coins = -1;                           // in the save file at the end; -1: no save file
    std::vector<MinuteStats> minutes;
    bool ok = false;
    std::string why;
};

void print_summary(std::ostream& out, const AutoplayOptions& o, int levels_wanted, const Totals& t,
                   const RunFigures& r);

}  // namespace gw::autoplay
