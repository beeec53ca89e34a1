// Our neighbour grid against Detour's dtProximityGrid: the same items added to both, then many
// boxes asked of both, must give the same ids in the same order (the crowd's steering depends on
// that order), for every layout the crowd can meet and a few it should never.
#include "platform/nav/neighbour_grid.hpp"

#include <gtest/gtest.h>
#include <recastnavigation/DetourProximityGrid.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace gw {
namespace {

struct Box {
    float x0, y0, x1, y1;
};

struct Layout {
    std::vector<Box> items;
    std::vector<std::uint16_t> ids;
    std::vector<Box> queries;
};

using Rng = std::mt19937;

float uniform(Rng& rng, float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
}

Box around(float x, float y, float r) {
    return {x - r, y - r, x + r, y + r};
}

// Agents of radius 0.3-0.6 in a square, ids drawn below `id_limit` (repeats included), and
// queries the crowd's way (twelve radii round an agent) plus boxes of any shape over the square,
// inverted ones among them.
Layout scatter(Rng& rng, int items, int id_limit, float lo, float hi) {
    Layout l;
    for (int i = 0; i < items; ++i) {
        l.items.push_back(
            around(uniform(rng, lo, hi), uniform(rng, lo, hi), uniform(rng, .3f, .6f)));
        l.ids.push_back(static_cast<std::uint16_t>(rng() % static_cast<unsigned>(id_limit)));
    }
    for (int q = 0; q < 400; ++q) {
        const Box& b = l.items[rng() % l.items.size()];
        l.queries.push_back(around((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2, 4.8f));
        l.queries.push_back({uniform(rng, lo - 3, hi + 3), uniform(rng, lo - 3, hi + 3),
                             uniform(rng, lo - 3, hi + 3), uniform(rng, lo - 3, hi + 3)});
    }
    l.queries.push_back({lo - 5, lo - 5, hi + 5, hi + 5});
    return l;
}

struct Case {
    const char* name;
    int pool;
    float cell;
    int id_limit;
    bool dense;  // which index the grid should pick
    std::function<Layout(Rng&)> make;
};

const Case kCases[] = {
    {"random boxes", 4000, 1.5f, 700, true,
     [](Rng& rng) { return scatter(rng, 1000, 700, 0.f, 60.f); }},
    {"dense crush", 1600, 1.2f, 400, true,
     [](Rng& rng) { return scatter(rng, 400, 400, 10.f, 13.f); }},
    {"negative coordinates", 2000, 1.5f, 500, true,
     [](Rng& rng) {
         Layout l = scatter(rng, 500, 500, -40.f, 5.f);
         // Edges on cell borders and a hair either side of them, zero of both signs, and a lost
         // agent (NaN) that Detour files under the cell at the origin.
         for (int k = -6; k <= 6; ++k) {
             const float e = 1.5f * static_cast<float>(k);
             l.items.push_back({e, e, std::nextafter(e, 10.f), e});
             l.items.push_back({std::nextafter(e, -10.f), -0.f, e, 0.f});
             l.queries.push_back({e, -0.f, std::nextafter(e, -10.f), e});
             l.queries.push_back({std::nextafter(e, -10.f), e, e, std::nextafter(e, 10.f)});
         }
         const float nan = std::numeric_limits<float>::quiet_NaN();
         l.items.push_back({nan, nan, nan, nan});
         for (std::size_t i = l.ids.size(); i < l.items.size(); ++i)
             l.ids.push_back(static_cast<std::uint16_t>(i % 500));
         l.queries.push_back({-0.f, -0.f, 0.f, 0.f});
         l.queries.push_back({nan, nan, nan, nan});
         return l;
     }},
    {"items spanning many cells", 6000, 1.f, 300, true,
     [](Rng& rng) {
         Layout l = scatter(rng, 300, 300, -20.f, 20.f);
         for (Box& b : l.items) {
             b.x1 += uniform(rng, 0.f, 12.f);
             b.y1 += uniform(rng, 0.f, 6.f);
         }
         return l;
     }},
    {"pool overflow mid item", 150, 1.f, 100, true,
     [](Rng& rng) {
         Layout l = scatter(rng, 200, 100, 0.f, 15.f);
         l.items[40] = {2.f, 2.f, 9.5f, 9.5f};  // runs out partway through its rows
         return l;
     }},
    {"spread too far for one rectangle", 800, 1.f, 200, false,
     [](Rng& rng) {
         Layout a = scatter(rng, 100, 200, -30000.f, -29960.f);
         Layout b = scatter(rng, 100, 200, 29960.f, 30000.f);
         Layout c = scatter(rng, 60, 200, -10.f, 10.f);
         for (const Layout* o : {&b, &c}) {
             a.items.insert(a.items.end(), o->items.begin(), o->items.end());
             a.ids.insert(a.ids.end(), o->ids.begin(), o->ids.end());
             a.queries.insert(a.queries.end(), o->queries.begin(), o->queries.end());
         }
         return a;
     }},
    {"cells past 16 bits", 64, 1.f, 64, true,
     [](Rng& rng) {
         // Detour stores cells as 16-bit numbers and its hash keeps their low 16 bits, so cells
         // from 32768 on come back where the wrapped numbers (from -32768 on) are asked for.
         Layout l;
         for (int i = 0; i < 64; ++i) {
             l.items.push_back(
                 around(uniform(rng, 32769.f, 32776.f), uniform(rng, -4.f, 4.f), .5f));
             l.ids.push_back(static_cast<std::uint16_t>(i));
         }
         for (int q = 0; q < 200; ++q) {
             const float x = uniform(rng, -32775.f, -32755.f);
             l.queries.push_back(
                 {x, uniform(rng, -6.f, 0.f), x + uniform(rng, 0.f, 10.f), uniform(rng, 0.f, 6.f)});
             const float y = uniform(rng, -6.f, 6.f);
             l.queries.push_back({32766.f, y, 32780.f, y + 3.f});
         }
         return l;
     }},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class NeighbourGridMatchesDetour : public testing::TestWithParam<Case> {};

TEST_P(NeighbourGridMatchesDetour, SameIdsInTheSameOrder) {
    const Case& c = GetParam();
    dtProximityGrid* raw = dtAllocProximityGrid();
    ASSERT_TRUE(raw->init(c.pool, c.cell));
    NeighbourGrid ours;
    ASSERT_TRUE(ours.init(c.pool, c.cell, c.id_limit));
    NeighbourGrid::Scratch scratch;
    ours.prepare(scratch);
    scratch.stamp = std::numeric_limits<std::uint32_t>::max() - 50;  // runs past the wrap

    Rng rng(7);
    long found = 0;
    // Several frames on the same grids: clearing must leave nothing behind.
    for (int frame = 0; frame < 3; ++frame) {
        const Layout l = c.make(rng);
        raw->clear();
        ours.clear();
        for (std::size_t i = 0; i < l.items.size(); ++i) {
            const Box& b = l.items[i];
            raw->addItem(l.ids[i], b.x0, b.y0, b.x1, b.y1);
            ours.add_item(l.ids[i], b.x0, b.y0, b.x1, b.y1);
        }
        ours.finish();
        EXPECT_EQ(ours.dense(), c.dense);

        constexpr int kMaxIds[] = {32, 1, 0, 5, 300};
        std::vector<unsigned short> want(300), got(300);
        for (std::size_t q = 0; q < l.queries.size(); ++q) {
            const Box& b = l.queries[q];
            const int max_ids = kMaxIds[q % std::size(kMaxIds)];
            const int nw = raw->queryItems(b.x0, b.y0, b.x1, b.y1, want.data(), max_ids);
            const int ng = ours.query_items(b.x0, b.y0, b.x1, b.y1, got.data(), max_ids, scratch);
            ASSERT_EQ(ng, nw) << "frame " << frame << " query " << q << " max " << max_ids;
            for (int k = 0; k < nw; ++k)
                ASSERT_EQ(got[k], want[k]) << "frame " << frame << " query " << q << " at " << k;
            found += nw;
        }
    }
    EXPECT_GT(found, 0) << "no query found anything: the case shows nothing";
    dtFreeProximityGrid(raw);
}

INSTANTIATE_TEST_SUITE_P(Layouts, NeighbourGridMatchesDetour, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

}  // namespace
}  // namespace gw
