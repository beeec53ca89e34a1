/*
 * Runs coroutines in reusable slots and resumes them from tick. A new routine gets its slot in
 * adopt and runs to its first suspension in run; the awaiter it stops at puts its id in the ready
 * list or the timer heap, and tick takes ids out again and passes them to run. Queues hold ids
 * instead of pointers, so an entry whose routine has ended is dropped when its generation no
 * longer matches the slot.
 */
#include "platform/host/routine.hpp"

#include <algorithm>
#include <string>

#include "platform/host/component.hpp"
#include "platform/host/log.hpp"

namespace gw {

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    RoutineState* s = parent.promise().state;
    return s->scheduler->start_child(*s, child);
}

void SecondsAwaiter::await_suspend(Routine::Handle h) {
    RoutineState* s = h.promise().state;
    s->scheduler->wait_seconds(*s, seconds);
}

void NextFrameAwaiter::await_suspend(Routine::Handle h) {
    RoutineState* s = h.promise().state;
    s->scheduler->wait_next_frame(*s);
}

Scheduler::~Scheduler() {
    clear();
}

void Scheduler::clear() {
    for (auto& s : states_)
        if (s.in_use) release(s);
    timers_.clear();
    ready_.clear();
}

RoutineId Scheduler::adopt(Component* owner, Routine::Handle h, std::string name) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(states_.size());
        states_.emplace_back();
    }
    // The promise keeps a pointer to this slot. That works because a deque does not move its
    // elements when it grows at the end. The generation is left as release set it, which keeps ids
    // of earlier users of the slot invalid.
    RoutineState& s = states_[index];
    s.index = index;
    s.handle = h;
    s.owner = owner;
    s.scheduler = this;
    s.name = std::move(name);
    s.in_use = true;
    s.running = false;
    s.kill_pending = false;
    s.parent = {};
    h.promise().state = &s;
    RoutineId id{index, s.gen};
    if (owner) owner->routines_.push_back(id);
    ++live_;
    return id;
}

RoutineState* Scheduler::get(RoutineId id) {
    if (id.index >= states_.size()) return nullptr;
    RoutineState& s = states_[id.index];
    return s.in_use && s.gen == id.gen ? &s : nullptr;
}

bool Scheduler::alive(RoutineId id) const {
    if (id.index >= states_.size()) return false;
    const RoutineState& s = states_[id.index];
    return s.in_use && s.gen == id.gen;
}

const std::string& Scheduler::name_of(RoutineId id) const {
    static const std::string none;
    if (!alive(id)) return none;
    return states_[id.index].name;
}

RoutineId Scheduler::start(Component* owner, Routine r, std::string name) {
    Routine::Handle h = r.release();
    if (!h) return {};
    RoutineId id = adopt(owner, h, std::move(name));
    run(id);
    return id;
}

void Scheduler::run(RoutineId id) {
    RoutineState* s = get(id);
    if (!s) return;
    // While this flag is set, stop only marks the routine, since a coroutine frame must not be
    // destroyed while it executes. The mark is acted on after resume returns. A routine that has
    // reached its end goes through finish even when marked, so a waiting parent is still queued.
    s->running = true;
    s->handle.resume();
    s->running = false;
    if (s->handle.done())
        finish(*s);
    else if (s->kill_pending)
        release(*s);
}

void Scheduler::finish(RoutineState& s) {
    if (auto error = s.handle.promise().error) {
        std::string what = s.name.empty() ? std::string("routine") : "routine " + s.name;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            log_.error("exception in " + what + ": " + e.what());
        } catch (...) {
            log_.error("exception in " + what + ": unknown exception");
        }
    }
    // A child's exception ends in the log and is not passed on: the parent is queued as after a
    // normal end, unless it has itself ended meanwhile.
    if (alive(s.parent)) ready_.push_back({s.parent, frame_});
    release(s);
}

void Scheduler::release(RoutineState& s) {
    RoutineId id = id_of(s);
    if (s.owner) {
        auto& list = s.owner->routines_;
        auto it = std::find(list.begin(), list.end(), id);
        if (it != list.end()) list.erase(it);
    }
    s.in_use = false;
    // Makes queued ids stale without searching the queues: once slot 3 goes from generation 1 to
    // 2, a timer holding {3, 1} finds nothing in get. The id for the owner's list was therefore
    // taken before this step.
    ++s.gen;
    s.owner = nullptr;
    s.name.clear();
    --live_;
    free_.push_back(id.index);
    // Last: destroying the frame runs destructors of its locals, which may touch the scheduler.
    Routine::Handle h = std::exchange(s.handle, {});
    if (h) h.destroy();
}

void Scheduler::stop(RoutineId id) {
    RoutineState* s = get(id);
    if (!s) return;
    if (s->running)
        s->kill_pending = true;
    else
        release(*s);
}

void Scheduler::wait_seconds(RoutineState& s, double secs) {
    if (secs <= kTolerance) return wait_next_frame(s);
    RoutineId id = id_of(s);
    timers_.push_back({now_ + secs, order_++, id});
    // With `later` as the comparison the heap's front is the earliest timer; of two due at the
    // same time, the one with the lower order runs first.
    std::push_heap(timers_.begin(), timers_.end(), later);
}

void Scheduler::wait_next_frame(RoutineState& s) {
    RoutineId id = id_of(s);
    ready_.push_back({id, frame_});
}

bool Scheduler::start_child(RoutineState& parent, Routine::Handle child) {
    RoutineId parent_id = id_of(parent);
    RoutineId id = adopt(parent.owner, child, {});
    // Set before run, because a child that never waits already looks up its parent in finish. The
    // parent is then only queued, and the true returned here keeps it suspended until a later
    // tick.
    states_[id.index].parent = parent_id;
    run(id);
    return true;
}

void Scheduler::tick(double now, uint64_t frame) {
    now_ = now;
    frame_ = frame;
    // Routines that asked for the next frame (queued before this frame).
    ready_swap_.clear();
    // Splits the queue before anything runs, since a resumed routine may append to ready_. On
    // frame 10 an entry queued on 9 is taken out and one queued on 10 stays for the next tick.
    std::size_t keep = 0;
    for (std::size_t i = 0; i < ready_.size(); ++i) {
        if (ready_[i].queued_on < frame)
            ready_swap_.push_back(ready_[i]);
        else
            ready_[keep++] = ready_[i];
    }
    ready_.resize(keep);
    for (const Ready& r : ready_swap_)
        run(r.id);
    // Timers that became due; a wait set now is always due later than now.
    while (!timers_.empty() && timers_.front().due <= now + kTolerance) {
        std::pop_heap(timers_.begin(), timers_.end(), later);
        // Copied out and popped first: the routine may set a new timer, which can reallocate the
        // heap.
        Timer t = timers_.back();
        timers_.pop_back();
        run(t.id);
    }
}

}  // namespace gw
