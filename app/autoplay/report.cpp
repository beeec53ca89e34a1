/*
 * Reads the process's CPU time and memory from the system and turns a run's figures into text. Raw
 * readings come from thread_cpu_seconds and proc_status_kb; sample boils a buffer of frame costs
 * down to one MinuteStats, stats_text words one such record, and print_summary lays out the
 * closing report. Nothing is kept between calls: the caller owns the cost buffer and the records,
 * and fills in the counts that sample cannot know, such as zombies and objects, after it returns.
 */
#include "autoplay/report.hpp"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>

namespace gw::autoplay {

namespace {

std::string mb(long kb) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f MB", static_cast<double>(kb) / 1024.0);
    return buf;
}

// Takes microseconds and picks the unit by size: 420 gives "420 us", 1534 gives "1.53 ms".
std::string percentile_text(double us) {
    char buf[32];
    if (us >= 1000)
        std::snprintf(buf, sizeof buf, "%.2f ms", us / 1000);
    else
        std::snprintf(buf, sizeof buf, "%.0f us", us);
    return buf;
}

}  // namespace

// Counts only the time the calling thread spends on a processor, so sleeping and other threads'
// work are left out. The value means something as a difference between two readings taken on the
// same thread.
double thread_cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

long proc_status_kb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    // The colon makes the whole key match, so a key that is merely the start of a longer one finds
    // nothing.
    const std::string k = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.compare(0, k.size(), k) == 0) return std::atol(line.c_str() + k.size());
    return 0;
}

// Sorts the caller's buffer in place, so the order of the frames is lost. With no costs the
// percentiles stay 0, but the minute and the resident memory are still set.
MinuteStats sample(std::vector<float>& costs_us, double minute) {
    MinuteStats m;
    m.minute = minute;
    m.rss_kb = proc_status_kb("VmRSS");
    if (costs_us.empty()) return m;
    std::sort(costs_us.begin(), costs_us.end());
    // With an even count this is the upper of the two middle values: of 3600 costs, index 1800.
    m.median_us = costs_us[costs_us.size() / 2];
    // Integer arithmetic picks the rank: 3600 costs give index 3420, and a single cost gives index
    // 0.
    m.p95_us = costs_us[std::min(costs_us.size() - 1, costs_us.size() * 95 / 100)];
    // Emptying keeps the capacity, so the next minute's costs go into the same memory.
    costs_us.clear();
    return m;
}

std::string stats_text(const std::string& when, const MinuteStats& m) {
    std::ostringstream s;
    s << when << ": frame median " << percentile_text(m.median_us) << ", p95 "
      << percentile_text(m.p95_us) << ", " << m.zombies << (m.zombies == 1 ? " zombie" : " zombies")
      << " alive, " << m.objects << " objects, " << m.routines << " routines, " << mb(m.rss_kb)
      << " resident";
    return s.str();
}

// Only reads its arguments. Negative coin counts stand for unknown, a levels_wanted of 0 means no
// target, and sections without data are left out.
void print_summary(std::ostream& out, const AutoplayOptions& o, int levels_wanted, const Totals& t,
                   const RunFigures& r) {
    using Journey = AutoplayOptions::Journey;
    const Journey j = o.journey;
    const bool endless = j == Journey::Endless;
    out << "summary\n";
    out << "  camera      " << (o.third_person ? "third person" : "first person") << "\n";
    out << "  journey     ";
    if (j == Journey::Tutorial || j == Journey::All)
        out << "tutorial " << (t.tutorials > 0 ? "done" : "not done") << ", ";
    // Story chapters are taken out of the wins here: 7 wins with 2 chapters print as 5 levels.
    // run_autoplay judges the level target by the same difference.
    if (j == Journey::Level || j == Journey::All)
        out << t.wins - t.chapters
            << (levels_wanted > 0 ? " of " + std::to_string(levels_wanted) : std::string())
            << " levels won, ";
    if (j == Journey::Story || j == Journey::All)
        out << t.chapters << " story chapters won (" << t.lines_read << " lines read), ";
    if (endless || j == Journey::All) out << "free play, ";
    if (j == Journey::Npcs)
        out << "the Outpost, the waves " << (t.npcs.waves_down ? "down" : "not down") << ", ";
    out << t.deaths << (t.deaths == 1 ? " death" : " deaths") << ", " << t.kills
        << (t.kills == 1 ? " kill" : " kills") << " (" << t.head_shots << " head shots)\n";
    if (const Totals::Npcs& n = t.npcs; n.appeared + n.inert > 0) {
        out << "  npcs        " << n.appeared << " appeared (" << n.inert
            << " inert); killed by faction: 1: " << n.killed[1] << ", 2: " << n.killed[2]
            << ", 3: " << n.killed[3];
        // Slot 0 gathers the kills outside factions 1 to 3 and shows only when there are some.
        if (n.killed[0] > 0) out << ", other: " << n.killed[0];
        out << " (" << n.killed_by_player << " by the player); " << n.shots << " NPC shots, "
            << n.hits_on_player << " on the player for " << std::lround(n.damage_to_player)
            << " damage; " << n.watchdog_steps << " watchdog steps\n";
    }
    out << "  skill       " << o.skill << ": " << t.wins << (t.wins == 1 ? " win, " : " wins, ")
        << t.deaths << (t.deaths == 1 ? " death, " : " deaths, ") << clock_text(t.alive_seconds)
        << " alive (longest life " << clock_text(t.longest_life) << ")\n";
    if (!t.stars.empty()) {
        out << "  stars      ";
        // Up to ten wins are listed one by one; a longer run gets a tally by stars to keep the
        // line short.
        if (t.stars.size() <= 10) {
            for (std::size_t i = 0; i < t.stars.size(); ++i)
                out << (i ? ", " : " ") << "level " << t.stars[i].first << ": "
                    << t.stars[i].second;
        } else {
            int by_stars[4] = {};
            // The clamp keeps the index inside the four slots whatever star count comes in.
            for (auto& ls : t.stars)
                ++by_stars[std::clamp(ls.second, 0, 3)];
            out << " " << t.stars.size() << " wins: " << by_stars[3] << " with 3 stars, "
                << by_stars[2] << " with 2, " << by_stars[1] << " with 1";
        }
        out << "\n";
    }
    out << "  coins       "
        << (t.start_coins < 0 ? std::string("?") : std::to_string(t.start_coins))
        << " at the start, "
        << (r.end_coins < 0 ? std::string("no save file") : std::to_string(r.end_coins))
        << " in the save file at the end; +" << t.coins_from_kills << " from kills, +"
        << t.bonus_coins << " win bonuses, +" << t.ad_coins << " from ads, -" << t.coins_spent
        << " in the store\n";
    out << "  ads         " << t.ads_shown << " shown, " << t.ads_closed << " closed by the bot, "
        << t.ad_rewards << (t.ad_rewards == 1 ? " reward" : " rewards") << " collected\n";
    out << "  store       " << t.store_visits << (t.store_visits == 1 ? " visit" : " visits")
        << ", bought ";
    if (t.bought.empty()) out << "nothing";
    for (std::size_t i = 0; i < t.bought.size(); ++i)
        out << (i ? ", " : "") << t.bought[i];
    out << ", " << t.upgrades << (t.upgrades == 1 ? " upgrade" : " upgrades") << "\n";
    // Game time follows from the frame count, not the clock: 3600 frames at 60 fps are one minute,
    // however fast they ran.
    out << "  time        " << clock_text(static_cast<double>(r.frames) / o.fps)
        << " of game time in " << r.frames << " frames, " << seconds_text(r.wall)
        << " of wall time, ended on " << r.scene << "\n";
    // No frames means no average, and the check keeps the division from zero. The totals are in
    // seconds: 7.2 s over 3600 frames is 2000 us, shown as "2.00 ms". The bot's share is measured
    // apart and is not part of the first figure.
    if (r.frames > 0)
        out << "  frame cost  "
            << percentile_text(r.cpu_total * 1e6 / static_cast<double>(r.frames))
            << " a frame on average (CPU time of whole frames); the bot's own looking and "
               "deciding "
            << percentile_text(r.bot_cpu * 1e6 / static_cast<double>(r.frames)) << " a frame\n";
    if (!r.minutes.empty()) {
        char when[64];
        // Free play measures from its first whole minute of fighting, past the menus.
        const MinuteStats* first = &r.minutes.front();
        // If no minute was wholly in the fight, the very first sample stands.
        if (endless)
            for (const MinuteStats& m : r.minutes)
                if (m.whole_fight) {
                    first = &m;
                    break;
                }
        std::snprintf(when, sizeof when, "game minute %.3g", first->minute);
        out << "  start       " << stats_text(when, *first) << "\n";
        // With a single sample, an end line would only repeat the start line.
        if (r.minutes.size() > 1) {
            std::snprintf(when, sizeof when, "game minute %.3g", r.minutes.back().minute);
            out << "  end         " << stats_text(when, r.minutes.back()) << "\n";
        }
    }
    out << "  memory      peak " << mb(r.peak_kb) << " resident\n";
    out << "  engine log  " << t.engine_errors << (t.engine_errors == 1 ? " error" : " errors")
        << "; the headless records kept " << r.log_lines << " of " << r.log_total
        << " log lines and " << r.sounds << " of " << r.sounds_total << " started sounds (about "
        << mb(static_cast<long>(r.record_bytes / 1024)) << ")\n";
    out << "  result      " << (r.ok ? "ok" : "failed: " + r.why) << "\n";
}

}  // namespace gw::autoplay
