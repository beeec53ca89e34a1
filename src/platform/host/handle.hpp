// Non-owning references between objects and components: generation-checked slots, so a
// reference to something destroyed reads as empty instead of dangling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace gw {

class SlotTable;

// Base of everything a Ref can point at (objects and components).
class Tracked {
  public:
    Tracked() = default;
    // A copy is a new thing: it gets its own slot when the host adopts it.
    Tracked(const Tracked&) {}
    Tracked& operator=(const Tracked&) { return *this; }

  protected:
    ~Tracked() = default;

  private:
    friend class SlotTable;
    template <class>
    friend class Ref;
    SlotTable* slots_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
};

class SlotTable {
  public:
    void attach(Tracked& t);
    void detach(Tracked& t);
    Tracked* lookup(uint32_t slot, uint32_t gen) const {
        if (slot >= slots_.size()) return nullptr;
        const Slot& s = slots_[slot];
        return s.gen == gen ? s.ptr : nullptr;
    }

  private:
    struct Slot {
        Tracked* ptr = nullptr;
        uint32_t gen = 1;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

// Ref<T>: {} is empty, get() is null once the target is destroyed. A value; copy freely.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) {
            const Tracked& t = *p;
            table_ = t.slots_;
            slot_ = t.slot_;
            gen_ = t.gen_;
        }
    }
    Ref(T& p) : Ref(&p) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

    T* get() const {
        if (!table_) return nullptr;
        Tracked* t = table_->lookup(slot_, gen_);
        return t ? static_cast<T*>(t) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    bool valid() const { return get() != nullptr; }
    explicit operator bool() const { return valid(); }
    void reset() { *this = Ref(); }

    // Two refs are equal when they name the same live target, or are both empty.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

  private:
    SlotTable* table_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
};

inline void SlotTable::attach(Tracked& t) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[index].ptr = &t;
    t.slots_ = this;
    t.slot_ = index;
    t.gen_ = slots_[index].gen;
}

inline void SlotTable::detach(Tracked& t) {
    if (t.slots_ != this) return;
    Slot& s = slots_[t.slot_];
    s.ptr = nullptr;
    ++s.gen;
    free_.push_back(t.slot_);
    t.slots_ = nullptr;
}

}  // namespace gw
