// The host's job system: a fixed team of worker threads (a oneTBB task arena) that splits a
// count of independent items into chunks and runs them at once. With one thread the work runs
// inline on the calling thread and TBB is never touched, which is the single-threaded frame.
// One per host: host.service<Jobs>(); every call is for the main thread.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/host/host.hpp"

namespace gw {

class Jobs : public Service {
  public:
    // What engine.threads = 0 picks: one fewer than the machine's cores, from 1 to
    // kMaxAutoThreads (the main thread keeps a core to itself between parallel phases).
    static constexpr int kMaxAutoThreads = 8;
    static constexpr int kMaxThreads = 64;  // the most the engine.threads setting takes
    static int automatic_threads();

    Jobs();
    explicit Jobs(Host&) : Jobs() {}
    ~Jobs() override;
    Jobs(const Jobs&) = delete;
    Jobs& operator=(const Jobs&) = delete;

    // [Limits: 1 <= threads <= kMaxThreads] Threads that share a parallel_for, the caller's
    // included. Takes effect for the next call; the old team is let go first.
    void set_threads(int threads);
    int threads() const { return threads_; }

    // Calls body(begin, end, worker) over [0, count) cut into chunks of `grain` items (the last
    // one shorter), each chunk once, and returns when all are done. `worker` is the index of the
    // thread running the chunk, 0 .. threads() - 1, for per-thread scratch: two chunks never run
    // on one worker index at the same time. Which worker gets which chunk is not fixed, so a
    // body must write only its own items' data. [Limits: 1 <= grain]
    template <class Body>
    void parallel_for(std::size_t count, std::size_t grain, Body&& body) {
        if (count == 0) return;
        if (threads_ <= 1 || count <= grain) {
            body(std::size_t{0}, count, 0);
            return;
        }
        run({&call<Body>, &body}, count, grain);
    }

  private:
    struct Task {
        void (*fn)(void* ctx, std::size_t begin, std::size_t end, int worker);
        void* ctx;
    };
    template <class Body>
    static void call(void* ctx, std::size_t begin, std::size_t end, int worker) {
        (*static_cast<Body*>(ctx))(begin, end, worker);
    }
    void run(Task task, std::size_t count, std::size_t grain);

    struct Team;
    int threads_ = 1;
    std::unique_ptr<Team> team_;
};

}  // namespace gw
