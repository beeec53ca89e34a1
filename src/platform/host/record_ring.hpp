// A record that a headless run keeps of what happened (log lines, started sounds): whole by
// default, so tests and scenarios see everything; in long runs only the newest entries, so a
// soak's memory stays flat. A running total tells a reader which entries are new to it.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace gw {

template <class T>
class RecordRing {
  public:
    // Keep at least the newest `n` entries and never more than 2n (0: keep all). The oldest
    // half goes at once, so a write costs the same on average however long the run.
    void set_keep(std::size_t n) {
        keep_ = n;
        if (keep_ > 0) {
            trim();
            entries_.reserve(2 * keep_);
        }
    }
    std::size_t keep() const { return keep_; }

    void push(T entry) {
        entries_.push_back(std::move(entry));
        ++total_;
        trim();
    }
    // The entries kept, oldest first. Valid until the next push.
    const std::vector<T>& entries() const { return entries_; }
    // Entries ever pushed, those dropped or cleared among them: it never goes down.
    std::size_t total() const { return total_; }
    // Where in entries() the first entry pushed after `seen` (a total read earlier) is; those
    // already dropped are gone, so a reader that falls far behind starts at the oldest kept.
    std::size_t index_after(std::size_t seen) const {
        const std::size_t fresh = total_ - std::min(seen, total_);
        return fresh >= entries_.size() ? 0 : entries_.size() - fresh;
    }
    void clear() { entries_.clear(); }

  private:
    void trim() {
        if (keep_ > 0 && entries_.size() >= 2 * keep_)
            entries_.erase(entries_.begin(),
                           entries_.begin() + static_cast<std::ptrdiff_t>(entries_.size() - keep_));
    }

    std::vector<T> entries_;
    std::size_t keep_ = 0;
    std::size_t total_ = 0;
};

}  // namespace gw
