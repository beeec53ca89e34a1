// The timetable a simulated network answers from: calls due at a moment of unscaled time,
// carried out in order of due time, then of scheduling, at the network's step. An answer
// scheduled while answering waits for the next step, so a zero delay never loops.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace gw {

class SimEvents {
  public:
    void at(double due, std::function<void()> fn) {
        events_.push_back({due, next_++, std::move(fn)});
    }
    // Runs every event due by `now` that was scheduled before this call.
    void run_due(double now) {
        const uint64_t limit = next_;
        for (;;) {
            std::size_t best = events_.size();
            for (std::size_t i = 0; i < events_.size(); ++i) {
                const Event& e = events_[i];
                if (e.seq >= limit || e.due > now + 1e-9) continue;
                if (best == events_.size() || e.due < events_[best].due ||
                    (e.due == events_[best].due && e.seq < events_[best].seq))
                    best = i;
            }
            if (best == events_.size()) return;
            std::function<void()> fn = std::move(events_[best].fn);
            events_.erase(events_.begin() + static_cast<std::ptrdiff_t>(best));
            fn();
        }
    }
    bool empty() const { return events_.empty(); }

  private:
    struct Event {
        double due;
        uint64_t seq;
        std::function<void()> fn;
    };
    std::vector<Event> events_;
    uint64_t next_ = 0;
};

}  // namespace gw
