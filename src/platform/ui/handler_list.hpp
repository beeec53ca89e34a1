// Run-time handlers of a widget event (a button's click, a toggle's change): added and removed
// by code, called in the order they were added. A call works on a snapshot, so handlers that a
// handler adds or removes take effect from the next event on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/host/host.hpp"

namespace gw {

// Names one added handler; 0 names none.
using ListenerId = uint32_t;

template <class... A>
class HandlerList {
  public:
    using Fn = std::function<void(A...)>;

    ListenerId add(Fn fn) {
        ListenerId id = next_++;
        entries_.push_back({id, std::make_shared<const Fn>(std::move(fn))});
        return id;
    }
    bool remove(ListenerId id) {
        return std::erase_if(entries_, [id](const Entry& e) { return e.id == id; }) > 0;
    }
    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }

    // Each handler guarded: one that throws is logged with `what` and the rest still run.
    void invoke(Host& host, const char* what, A... args) const {
        std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot)
            if (*e.fn) host.guard(what, [&] { (*e.fn)(args...); });
    }

  private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<const Fn> fn;
    };
    std::vector<Entry> entries_;
    ListenerId next_ = 1;
};

}  // namespace gw
