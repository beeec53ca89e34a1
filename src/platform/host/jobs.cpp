#include "platform/host/jobs.hpp"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/partitioner.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <cassert>
#include <thread>

// Under ThreadSanitizer: TBB's own library is not instrumented, so the sanitizer cannot see that
// a chunk starts after the call that handed it over and that the call returns after every chunk
// ended. These name both edges, so what it reports is a race between chunks, or none.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#define GW_TSAN_ACQUIRE(addr) __tsan_acquire(addr)
#define GW_TSAN_RELEASE(addr) __tsan_release(addr)
#else
#define GW_TSAN_ACQUIRE(addr) static_cast<void>(addr)
#define GW_TSAN_RELEASE(addr) static_cast<void>(addr)
#endif

namespace gw {

struct Jobs::Team {
    explicit Team(int threads) : arena(threads) {}
    tbb::task_arena arena;
};

int Jobs::automatic_threads() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, kMaxAutoThreads);
}

Jobs::Jobs() = default;
Jobs::~Jobs() = default;

void Jobs::set_threads(int threads) {
    assert(threads >= 1 && threads <= kMaxThreads);
    if (threads == threads_) return;
    team_.reset();
    threads_ = threads;
}

void Jobs::run(Task task, std::size_t count, std::size_t grain) {
    if (!team_) team_ = std::make_unique<Team>(threads_);
    char handed_over = 0, finished = 0;  // the sanitizer's names for the two edges
    GW_TSAN_RELEASE(&handed_over);
    team_->arena.execute([&] {
        // The simple partitioner cuts the range the same way every time: chunks of at most
        // `grain` items, whatever the threads are doing.
        tbb::parallel_for(
            tbb::blocked_range<std::size_t>(0, count, grain),
            [&](const tbb::blocked_range<std::size_t>& r) {
                GW_TSAN_ACQUIRE(&handed_over);
                assert(tbb::this_task_arena::current_thread_index() < threads_);
                task.fn(task.ctx, r.begin(), r.end(), tbb::this_task_arena::current_thread_index());
                GW_TSAN_RELEASE(&finished);
            },
            tbb::simple_partitioner());
    });
    GW_TSAN_ACQUIRE(&finished);
}

}  // namespace gw
