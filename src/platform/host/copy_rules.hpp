// Members whose copy is not a plain copy, so that every component's copy constructor can stay
// `= default` and a new setting is never left out of a hand-written list. Instantiating a template
// copies its components: settings travel, working state starts over, and a table the component
// shares with a neighbour becomes a table of the copy's own.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace gw {

// Working state (a playhead, a service slot, a cache): a copy of its owner starts from
// `T{Init...}`, the value the member starts with, whatever the original has reached. The copy
// constructor is explicit so that `auto x = member;` does not compile into a silent reset; read
// the value into a named type instead (`double t = time_;`). `Init` is a whole number even for a
// floating `T` (`Fresh<double, -1>`): not every compiler takes a float as a template argument.
template <class T, auto... Init>
class Fresh {
  public:
    T value{Init...};

    Fresh() = default;
    explicit Fresh(const Fresh&) {}
    // Between live members an assignment is a plain one.
    Fresh& operator=(const Fresh& o) {
        value = o.value;
        return *this;
    }
    Fresh& operator=(const T& v) {
        value = v;
        return *this;
    }

    operator T&() { return value; }
    operator const T&() const { return value; }
    T operator->() const requires std::is_pointer_v<T> { return value; }
};

// Class types (a list, a string, a handle, a vector of the maths) are the value itself, so member
// calls and operators read as before.
template <class T, auto... Init>
requires std::is_class_v<T>
class Fresh<T, Init...> : public T {
  public:
    Fresh() : T{Init...} {}
    explicit Fresh(const Fresh&) : T{Init...} {}
    Fresh& operator=(const Fresh& o) {
        T::operator=(o);
        return *this;
    }
    Fresh& operator=(const T& v) {
        T::operator=(v);
        return *this;
    }
    Fresh& operator=(T&& v) {
        T::operator=(std::move(v));
        return *this;
    }
};

// A list that components of one scene share by reference (the store and its save loader work on
// one gun table). A copy of its holder gets a list of its own with the same entries, never the
// original's. Never null.
template <class T>
class SharedList : public std::shared_ptr<std::vector<T>> {
    using Ptr = std::shared_ptr<std::vector<T>>;

  public:
    SharedList() : Ptr(std::make_shared<std::vector<T>>()) {}
    explicit SharedList(const SharedList& o)
        : Ptr(std::make_shared<std::vector<T>>(o ? *o : std::vector<T>{})) {}
    SharedList& operator=(const SharedList&) = delete;
    // Takes a list to share (the hand-over); an empty pointer gives an empty list of its own.
    SharedList& operator=(Ptr p) {
        Ptr::operator=(p ? std::move(p) : std::make_shared<std::vector<T>>());
        return *this;
    }
    // The list itself, to hand to a neighbour that shares it.
    const Ptr& share() const { return *this; }
};

}  // namespace gw
