// Timed routines: C++20 coroutines owned by a component and resumed by the host's frame.
// co_await seconds(n) / next_frame() / another Routine. Disabling or destroying the owner ends
// them; a routine that ends its own owner is destroyed when it next suspends.
#pragma once

#include <coroutine>
#include <cstdint>
#include <deque>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace gw {

class Component;
class Scheduler;
struct RoutineState;

struct RoutineId {
    uint32_t index = UINT32_MAX;
    uint32_t gen = 0;
    bool valid() const { return index != UINT32_MAX; }
    friend bool operator==(const RoutineId&, const RoutineId&) = default;
};

class Routine {
  public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    // A routine that was never started is destroyed with its object: nothing of it runs.
    ~Routine() {
        if (h_) h_.destroy();
    }

    bool valid() const { return static_cast<bool>(h_); }
    Handle release() { return std::exchange(h_, {}); }

    // co_await child: starts the child on the same owner at once and resumes on the frame after
    // the child ended.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{release()}; }

  private:
    Handle h_;
};

struct SecondsAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Resumes on the first frame at which `s` seconds of game time have passed; s <= 0: next frame.
inline SecondsAwaiter seconds(double s) {
    return SecondsAwaiter{s};
}
inline NextFrameAwaiter next_frame() {
    return NextFrameAwaiter{};
}

struct RoutineState {
    Routine::Handle handle;
    Component* owner = nullptr;
    Scheduler* scheduler = nullptr;
    std::string name;
    uint32_t index = 0;
    uint32_t gen = 1;
    bool in_use = false;
    bool running = false;
    bool kill_pending = false;
    RoutineId parent;  // routine waiting for this one to end
};

class Log;

// Owns every running routine of one host. Waiting costs nothing per frame: due routines come
// off a timer heap ordered by (due time, start order).
class Scheduler {
  public:
    explicit Scheduler(Log& log) : log_(log) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Starts `r` for `owner` and runs it at once up to its first wait.
    RoutineId start(Component* owner, Routine r, std::string name = {});
    // Ends a routine; one that is running now ends when it next suspends.
    void stop(RoutineId id);
    bool alive(RoutineId id) const;
    // Empty for a routine that is not alive or has no name.
    const std::string& name_of(RoutineId id) const;

    // Resumes every routine that became due by `now` (game time) on frame `frame`.
    void tick(double now, uint64_t frame);
    void set_frame(uint64_t frame) { frame_ = frame; }
    void set_now(double now) { now_ = now; }

    std::size_t live_count() const { return live_; }
    // Destroys every routine (host shutdown).
    void clear();

    // Used by the awaiters.
    void wait_seconds(RoutineState& s, double seconds);
    void wait_next_frame(RoutineState& s);
    bool start_child(RoutineState& parent, Routine::Handle child);

    static constexpr double kTolerance = 1e-9;

  private:
    struct Timer {
        double due;
        uint64_t order;
        RoutineId id;
    };
    struct Ready {
        RoutineId id;
        uint64_t queued_on;
    };
    static bool later(const Timer& a, const Timer& b) {
        return a.due != b.due ? a.due > b.due : a.order > b.order;
    }

    RoutineId adopt(Component* owner, Routine::Handle h, std::string name);
    RoutineState* get(RoutineId id);
    static RoutineId id_of(const RoutineState& s) { return {s.index, s.gen}; }
    void run(RoutineId id);
    void finish(RoutineState& s);
    void release(RoutineState& s);

    Log& log_;
    std::deque<RoutineState> states_;
    std::vector<uint32_t> free_;
    std::vector<Timer> timers_;
    std::vector<Ready> ready_;
    std::vector<Ready> ready_swap_;
    uint64_t order_ = 0;
    uint64_t frame_ = 0;
    double now_ = 0;
    std::size_t live_ = 0;
};

}  // namespace gw
