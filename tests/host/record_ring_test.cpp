// The headless records in long runs: only the newest entries are kept, and a reader that
// remembers the running total sees each entry once, across trims and clears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/log.hpp"
#include "platform/host/record_ring.hpp"

namespace gw {
namespace {

TEST(RecordRing, KeepsTheNewestAndCountsAll) {
    struct Case {
        std::size_t keep, pushed;
        std::size_t kept;  // entries left
    };
    const Case cases[] = {{0, 10000, 10000}, {4, 3, 3},    {4, 7, 7}, {4, 8, 4},
                          {4, 9, 5},         {4, 1000, 4}, {1, 5, 1}};
    for (const Case& c : cases) {
        RecordRing<int> r;
        r.set_keep(c.keep);
        for (std::size_t i = 0; i < c.pushed; ++i)
            r.push(static_cast<int>(i));
        SCOPED_TRACE("keep " + std::to_string(c.keep) + ", pushed " + std::to_string(c.pushed));
        EXPECT_EQ(r.total(), c.pushed);
        ASSERT_EQ(r.entries().size(), c.kept);
        EXPECT_EQ(r.entries().back(), static_cast<int>(c.pushed - 1)) << "the newest is kept";
        EXPECT_EQ(r.entries().front(), static_cast<int>(c.pushed - c.kept)) << "in order";
    }
}

TEST(RecordRing, ReaderSeesEachEntryOnceAcrossTrimsAndClears) {
    RecordRing<int> r;
    r.set_keep(3);
    std::vector<int> read;
    std::size_t seen = 0;
    auto follow = [&] {
        for (std::size_t i = r.index_after(seen); i < r.entries().size(); ++i)
            read.push_back(r.entries()[i]);
        seen = r.total();
    };
    int next = 0;
    for (int round = 0; round < 20; ++round) {  // two at a time: trims fall between reads
        r.push(next++);
        r.push(next++);
        follow();
    }
    r.push(next++);
    r.clear();
    follow();  // cleared before it was read: gone, and nothing read twice
    r.push(next++);
    follow();
    std::vector<int> want;
    for (int i = 0; i < 40; ++i)
        want.push_back(i);
    want.push_back(41);
    EXPECT_EQ(read, want);

    // A reader that fell behind by more than is kept starts at the oldest kept.
    for (int i = 0; i < 10; ++i)
        r.push(next++);
    EXPECT_EQ(r.entries()[r.index_after(seen)], r.entries().front());
    EXPECT_EQ(r.index_after(r.total()), r.entries().size()) << "nothing new";
}

TEST(RecordRing, LogKeepsWholeUnlessLimited) {
    Log log;
    for (int i = 0; i < 5000; ++i)
        log.info("line " + std::to_string(i));
    EXPECT_EQ(log.lines().size(), 5000u) << "tests and scenarios read the whole record";
    log.keep_last(100);
    EXPECT_LT(log.lines().size(), 200u);
    EXPECT_EQ(log.lines().back().text, "line 4999");
    EXPECT_TRUE(log.contains("line 4950"));
    EXPECT_FALSE(log.contains("line 10"));
    EXPECT_EQ(log.total(), 5000u);
}

}  // namespace
}  // namespace gw
