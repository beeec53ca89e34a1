// The job system: every item once, chunks no larger than asked, worker indices a body may use
// for per-thread scratch, and one thread meaning the caller alone.
#include "platform/host/jobs.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace gw {
namespace {

TEST(Jobs, EveryItemOnceInChunksOfAtMostTheGrain) {
    struct Case {
        int threads;
        std::size_t count, grain;
    };
    // Besides the plain loads, these cover fewer items than threads, one item more than the grain
    // (17 against 16), and no items at all.
    const Case cases[] = {{1, 1000, 16}, {2, 1000, 16}, {4, 1, 16}, {4, 17, 16},
                          {4, 1000, 7},  {8, 5000, 64}, {3, 0, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.threads << " threads, " << c.count << " items, grain " << c.grain);
        Jobs jobs;
        jobs.set_threads(c.threads);
        std::vector<std::atomic<int>> seen(c.count);
        // One counter for each worker index. A chunk raises it on entry and lowers it on leaving,
        // so finding it above zero on entry means two chunks share an index.
        std::vector<std::atomic<int>> busy(static_cast<std::size_t>(c.threads));
        std::atomic<bool> shared_worker{false}, too_big{false}, bad_worker{false};
        jobs.parallel_for(c.count, c.grain, [&](std::size_t begin, std::size_t end, int worker) {
            // One thread gets the whole range in a single call, 1000 items against a grain of 16,
            // so the limit holds only from two threads up.
            if (end - begin > c.grain && c.threads > 1) too_big = true;
            // Leaves before the index is used on busy, which has exactly c.threads places.
            if (worker < 0 || worker >= c.threads) {
                bad_worker = true;
                return;
            }
            // Two chunks never hold one worker index at once.
            if (busy[static_cast<std::size_t>(worker)].fetch_add(1) != 0) shared_worker = true;
            for (std::size_t i = begin; i < end; ++i)
                seen[i].fetch_add(1);
            busy[static_cast<std::size_t>(worker)].fetch_sub(1);
        });
        EXPECT_FALSE(bad_worker);
        EXPECT_FALSE(shared_worker);
        EXPECT_FALSE(too_big);
        for (std::size_t i = 0; i < c.count; ++i)
            ASSERT_EQ(seen[i].load(), 1) << "item " << i;
    }
}

TEST(Jobs, OneThreadRunsOnTheCallerInOneGo) {
    Jobs jobs;
    EXPECT_EQ(jobs.threads(), 1);
    // Plain variables are enough here, since the body runs on the calling thread alone.
    int calls = 0;
    std::thread::id where;
    jobs.parallel_for(500, 8, [&](std::size_t begin, std::size_t end, int worker) {
        ++calls;
        where = std::this_thread::get_id();
        EXPECT_EQ(begin, 0u);
        EXPECT_EQ(end, 500u);
        EXPECT_EQ(worker, 0);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(where, std::this_thread::get_id());
}

}  // namespace
}  // namespace gw
