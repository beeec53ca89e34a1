// The headless records in long runs: only the newest entries are kept, and a reader that
// remembers the running total sees each entry once, across trims and clears. A bounded record
// reuses the storage of what it dropped, which must not change what a reader sees.
#include <gtest/gtest.h>

#include <deque>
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

// What a record shows, as it showed it before entries were reused: everything pushed, the
// oldest dropped down to `keep` once 2 * keep are held.
struct PlainRecord {
    std::size_t keep = 0, total = 0;
    std::deque<int> kept;
    void trim() {
        if (keep > 0 && kept.size() >= 2 * keep)
            kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(keep));
    }
    void push(int v) {
        kept.push_back(v);
        ++total;
        trim();
    }
};

// An entry that counts how many were ever made: storage the record reuses is never made again.
struct Made {
    static inline int count = 0;
    int value = -1;
    Made() { ++count; }
    Made(Made&&) = default;
    Made& operator=(Made&&) = default;
};

TEST(RecordRing, ReusedEntriesShowWhatAFreshRecordShows) {
    struct Step {
        char op;  // 'p' push `n` entries, 'c' clear, 'k' keep `n` from now on
        int n;
    };
    const std::vector<std::vector<Step>> scripts = {
        {{'k', 1}, {'p', 9}},
        {{'k', 3}, {'p', 2}, {'p', 7}, {'c', 0}, {'p', 11}},
        {{'p', 20}, {'k', 4}, {'p', 13}, {'k', 2}, {'p', 5}, {'k', 6}, {'p', 30}},
        {{'k', 5}, {'p', 40}, {'k', 0}, {'p', 12}, {'k', 3}, {'c', 0}, {'c', 0}, {'p', 8}},
    };
    for (std::size_t si = 0; si < scripts.size(); ++si) {
        SCOPED_TRACE("script " + std::to_string(si));
        RecordRing<Made> ring;
        PlainRecord want;
        std::size_t seen = 0;  // a reader following along each step
        int next = 0;
        for (const Step& st : scripts[si]) {
            if (st.op == 'k') {
                ring.set_keep(static_cast<std::size_t>(st.n), [](Made&) {});
                want.keep = static_cast<std::size_t>(st.n);
                want.trim();
            } else if (st.op == 'c') {
                ring.clear();
                want.kept.clear();
            }
            for (int i = 0; st.op == 'p' && i < st.n; ++i) {
                ring.push_slot().value = next;
                want.push(next++);
                ASSERT_EQ(ring.entries().size(), want.kept.size()) << "after pushing " << next - 1;
                for (std::size_t k = 0; k < want.kept.size(); ++k)
                    ASSERT_EQ(ring.entries()[k].value, want.kept[k]) << "entry " << k;
            }
            EXPECT_EQ(ring.total(), want.total);
            // The reader is told where its unread entries start: all kept ones it missed.
            const std::size_t fresh = want.total - seen;
            const std::size_t from = fresh >= want.kept.size() ? 0 : want.kept.size() - fresh;
            EXPECT_EQ(ring.index_after(seen), from) << "step " << st.op << st.n;
            seen = ring.total();
        }
    }
    // Once bounded and prepared, pushing and clearing go round the same storage.
    RecordRing<Made> ring;
    ring.set_keep(4, [](Made&) {});
    const int made = Made::count;
    for (int i = 0; i < 1000; ++i) {
        ring.push_slot().value = i;
        if (i % 97 == 0) ring.clear();
    }
    EXPECT_EQ(Made::count, made) << "no entry made after the record was bounded";
    EXPECT_EQ(ring.entries().back().value, 999);
}

TEST(RecordRing, BoundedLogShowsEveryLineAsWritten) {
    // Texts short and long (past the room a slot is given), and lines written from a kept line.
    Log log;
    log.keep_last(3);
    std::deque<std::string> want;
    std::size_t total = 0;
    for (int i = 0; i < 200; ++i) {
        std::string text = "line " + std::to_string(i);
        if (i % 7 == 0) text += std::string(static_cast<std::size_t>(150 + i), 'x');
        if (i % 11 == 0 && i > 0) {
            log.warning(log.lines().front().text);
            text = want.front();
        } else {
            log.info(text);
        }
        want.push_back(text);
        ++total;
        if (want.size() >= 6) want.erase(want.begin(), want.end() - 3);
        ASSERT_EQ(log.lines().size(), want.size()) << i;
        for (std::size_t k = 0; k < want.size(); ++k)
            ASSERT_EQ(log.lines()[k].text, want[k]) << "line " << i << ", entry " << k;
        EXPECT_EQ(log.lines().back().level,
                  i % 11 == 0 && i > 0 ? LogLevel::Warning : LogLevel::Info);
    }
    EXPECT_EQ(log.total(), total);
    EXPECT_EQ(log.new_since(total - 2), log.lines().size() - 2);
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
