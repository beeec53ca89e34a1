// A record that a headless run keeps of what happened (log lines, started sounds): whole by
// default, so tests and scenarios see everything; in long runs only the newest entries, so a
// soak's memory stays flat. A running total tells a reader which entries are new to it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace gw {

template <class T>
class RecordRing {
  public:
    // Keep at least the newest `n` entries and never more than 2n (0: keep all). The oldest
    // half goes at once, so a write costs the same on average however long the run. Dropped
    // entries are kept as spares whose storage the next pushes reuse.
    void set_keep(std::size_t n) {
        keep_ = n;
        if (keep_ == 0) {
            spares_.clear();
            spares_.shrink_to_fit();
            return;
        }
        if (spares_.size() > 2 * keep_)
            spares_.erase(spares_.begin() + static_cast<std::ptrdiff_t>(2 * keep_), spares_.end());
        entries_.reserve(2 * keep_);
        spares_.reserve(2 * keep_);
        if (entries_.size() >= 2 * keep_) drop_oldest(entries_.size() - keep_);
    }
    // As above, and `prepare` readies the storage of every entry the record will hold at once
    // (2n - 1), so that filling a slot allocates nothing from the first push on.
    template <class Prepare>
    void set_keep(std::size_t n, Prepare&& prepare) {
        set_keep(n);
        if (keep_ == 0) return;
        while (entries_.size() + spares_.size() < 2 * keep_ - 1)
            prepare(spares_.emplace_back());
    }
    std::size_t keep() const { return keep_; }

    // The entry a push adds, to be filled in by the caller before the next push: a spare's
    // storage when there is one. It counts as pushed at once.
    T& push_slot() {
        // Dropping before the new entry goes in leaves the same entries as dropping after.
        if (keep_ > 0 && entries_.size() + 1 >= 2 * keep_) drop_oldest(entries_.size() + 1 - keep_);
        if (spares_.empty()) {
            entries_.emplace_back();
        } else {
            entries_.push_back(std::move(spares_.back()));
            spares_.pop_back();
        }
        ++total_;
        return entries_.back();
    }
    void push(T entry) { push_slot() = std::move(entry); }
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
    void clear() { drop_oldest(entries_.size()); }

  private:
    // The oldest `d` entries go; while the record is bounded they become spares.
    void drop_oldest(std::size_t d) {
        const auto first = entries_.begin();
        const auto last = first + static_cast<std::ptrdiff_t>(d);
        if (keep_ > 0)
            for (auto it = first; it != last && spares_.size() < 2 * keep_; ++it)
                spares_.push_back(std::move(*it));
        entries_.erase(first, last);
    }

    std::vector<T> entries_;
    std::vector<T> spares_;  // moved-from storage for the next pushes; empty while unbounded
    std::size_t keep_ = 0;
    std::size_t total_ = 0;
};

}  // namespace gw
