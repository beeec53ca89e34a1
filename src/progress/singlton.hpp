// Scene singletons: a behaviour that exists at most once and is reached from anywhere through
// its class. `Singlton<T>` lives and dies with its scene; `Single<T>` is marked to survive scene
// loads on the second read that finds it still in place. The stored instance is class-wide state
// and so lives in the host's context, one per T.
#pragma once

#include "platform/host/host.hpp"

namespace gw {

namespace detail {

template <class T, class Tag>
struct SingletonSlot : ContextState {
    Ref<T> instance;
};

// The lookup every read runs; `persist` marks the kept instance as surviving scene loads.
template <class T, class Tag>
T* read_instance(Host& host, bool persist) {
    auto& slot = host.context<SingletonSlot<T, Tag>>();
    if (!slot.instance) {
        // A read before any T exists finds nothing and caches nothing.
        slot.instance = Ref<T>(host.find_first<T>());
        return slot.instance.get();
    }
    T* found = host.find_first<T>();
    if (found != slot.instance.get()) {
        // Someone else is ahead of the kept one: it is the one that goes (the component only).
        if (T* again = host.find_first<T>()) host.destroy(*again);
    } else if (persist) {
        host.dont_destroy_on_load(slot.instance->object());
    }
    return slot.instance.get();
}

struct SceneScopedTag {};
struct PersistentTag {};

}  // namespace detail

// Scene-scoped singleton base (the level run, the remote file loader).
template <class T>
class Singlton : public Component {
  public:
    static T* Instance(Host& host) {
        return detail::read_instance<T, detail::SceneScopedTag>(host, false);
    }
};

// Persistent singleton base (the ad mediator).
template <class T>
class Single : public Component {
  public:
    static T* Instance(Host& host) {
        return detail::read_instance<T, detail::PersistentTag>(host, true);
    }
};

}  // namespace gw
