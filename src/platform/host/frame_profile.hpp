// Where a frame's time goes, without a profiler: CPU time of this thread charged to one phase
// at a time (a phase begun inside another pauses it), summed while switched on. Off, a scope
// costs one test of a flag.
#pragma once

#include <time.h>

#include <array>
#include <cstddef>

namespace gw {

enum class ProfilePhase { Other, Crowd, Sync, Ray, Triggers, Hooks, Animator, Count };

const char* profile_phase_name(ProfilePhase p);

class FrameProfile {
  public:
    static constexpr std::size_t kPhases = static_cast<std::size_t>(ProfilePhase::Count);

    // Switching on clears the sums.
    void set_enabled(bool on) {
        enabled_ = on;
        sums_us_ = {};
        current_ = ProfilePhase::Other;
        since_us_ = on ? now_us() : 0;
    }
    bool enabled() const { return enabled_; }
    double total_us(ProfilePhase p) const { return sums_us_[index(p)]; }

    // Charges the time since the last switch to the phase running, and starts `p`; returns
    // the phase to hand back to leave().
    ProfilePhase enter(ProfilePhase p) {
        const ProfilePhase was = current_;
        if (enabled_) switch_to(p);
        return was;
    }
    void leave(ProfilePhase back) {
        if (enabled_) switch_to(back);
    }

    class Scope {
      public:
        Scope(FrameProfile& f, ProfilePhase p) : f_(f), back_(f.enter(p)) {}
        ~Scope() { f_.leave(back_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        FrameProfile& f_;
        ProfilePhase back_;
    };

  private:
    static std::size_t index(ProfilePhase p) { return static_cast<std::size_t>(p); }
    static double now_us() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
    }
    void switch_to(ProfilePhase p) {
        const double t = now_us();
        sums_us_[index(current_)] += t - since_us_;
        since_us_ = t;
        current_ = p;
    }

    bool enabled_ = false;
    ProfilePhase current_ = ProfilePhase::Other;
    double since_us_ = 0;
    std::array<double, kPhases> sums_us_{};
};

inline const char* profile_phase_name(ProfilePhase p) {
    static const char* const names[] = {"other",    "crowd",      "sync",    "ray",
                                        "triggers", "game hooks", "animator"};
    return names[static_cast<std::size_t>(p)];
}

}  // namespace gw
