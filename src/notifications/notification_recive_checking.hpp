// The launch check: when its scene starts, clears the game's notifications from the device
// (shown and pending) and, when a notification opened the game, hands its payload to every
// listener on the class-wide callback list.
#pragma once

#include <string>
#include <vector>

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"
#include "platform/host/host.hpp"

namespace gw {

// A listener of the launch payload: a receiver and its handler. Two are the same entry when both
// match, so removing what was added removes exactly that entry.
struct NotificationRecive {
    void* receiver = nullptr;
    void (*handler)(void* receiver, const std::string& data) = nullptr;

    template <class T, void (T::*Handler)(std::string)>
    static NotificationRecive of(T& receiver) {
        return {&receiver, &call<T, Handler>};
    }
    void operator()(const std::string& data) const { handler(receiver, data); }
    friend bool operator==(const NotificationRecive&, const NotificationRecive&) = default;

  private:
    template <class T, void (T::*Handler)(std::string)>
    static void call(void* r, const std::string& data) {
        (static_cast<T*>(r)->*Handler)(data);
    }
};

// The class-wide list, kept in the host context so that every launch and every test starts with
// it empty. A receiver must remove itself before it goes (Demo does so when disabled).
class NotificationReciveCheckingCallBack : public ContextState {
  public:
    void add(const NotificationRecive& listener) { listeners_.push_back(listener); }
    // Removes the latest entry equal to `listener`; nothing when there is none.
    void remove(const NotificationRecive& listener);
    bool empty() const { return listeners_.empty(); }
    std::size_t size() const { return listeners_.size(); }
    // Calls the listeners in the order they were added, over the list as it stands now: one that
    // adds or removes listeners during the call changes only the next invocation. Each call is
    // guarded: one that throws is logged and the rest still run.
    void invoke(Host& host, const std::string& data) const;

  private:
    std::vector<NotificationRecive> listeners_;
};

class NotificationReciveChecking : public Component {
  public:
    static NotificationReciveCheckingCallBack& CallBack(Host& host) {
        return host.context<NotificationReciveCheckingCallBack>();
    }

    void start() override;
    // Cancels displayed, scheduled, then all notifications; then, when a notification opened the
    // game, logs its payload unchanged and hands it to the listeners.
    void CheckForTrigger();

    static void reflect(TypeBuilder<NotificationReciveChecking>& t);
};

}  // namespace gw
