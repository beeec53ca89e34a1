#include "platform/nav/neighbour_grid.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <climits>
#include <cmath>

// Detour's grid keeps its entries in hash buckets of cells and walks, for each cell of a query
// box (rows, then columns), the bucket's chain, newest entry first, keeping the entries of that
// very cell. Sorting the entries by row, column and newest first lays them out in that walk's
// order, so one row of a box is one run of the sorted array. The few ways its storage shows in
// its answers are kept: the pool fills in add order and drops what does not fit, and cells are
// stored as 16-bit coordinates, so a cell beyond that range is found, wrapped, where its hash
// equals the wrapped cell's (always, while the hash keeps no more than 16 bits).

namespace gw {

namespace {

// Past this many cells in the rectangle round the items, rows are found by binary search.
constexpr std::size_t kMinCellBudget = std::size_t{1} << 16;
constexpr std::size_t kCellsPerEntry = 8;

std::uint32_t hash_cell(int x, int y, std::uint32_t mask) {
    return ((static_cast<std::uint32_t>(x) * 73856093u) ^
            (static_cast<std::uint32_t>(y) * 19349663u)) &
           mask;
}

// Row-major order of cells with 16-bit coordinates.
std::uint64_t cell_key(int x, int y) {
    return (static_cast<std::uint64_t>(y + 32768) << 16) | static_cast<std::uint64_t>(x + 32768);
}

// Appends the ids of entries [b, e) not seen in this query; false once `max_ids` are held and
// another new one turns up (where Detour's query returns).
bool take(const std::uint16_t* entries, std::uint32_t b, std::uint32_t e, std::uint32_t* seen,
          std::uint32_t stamp, std::uint16_t* out, int& n, int max_ids) {
    for (std::uint32_t k = b; k < e; ++k) {
        const std::uint16_t id = entries[k];
        if (seen[id] == stamp) continue;
        if (n >= max_ids) return false;
        seen[id] = stamp;
        out[n++] = id;
    }
    return true;
}

}  // namespace

bool NeighbourGrid::init(int pool_size, float cell_size, int id_limit) {
    if (pool_size <= 0 || !(cell_size > 0.0f) || id_limit <= 0 || id_limit > 65536) return false;
    cell_size_ = cell_size;
    inv_cell_size_ = 1.0f / cell_size;
    pool_size_ = pool_size;
    id_limit_ = id_limit;
    hash_mask_ = std::bit_ceil(static_cast<std::uint32_t>(pool_size)) - 1;
    cell_budget_ = std::max(kMinCellBudget, kCellsPerEntry * static_cast<std::size_t>(pool_size));
    const auto pool = static_cast<std::size_t>(pool_size);
    add_x_.assign(pool, 0);
    add_y_.assign(pool, 0);
    add_id_.assign(pool, 0);
    ids_.assign(pool, 0);
    keys_.assign(pool, 0);
    first_.assign(cell_budget_ + 1, 0);
    clear();
    finish();
    return true;
}

void NeighbourGrid::prepare(Scratch& scratch) const {
    scratch.seen.assign(static_cast<std::size_t>(id_limit_), 0);
    scratch.stamp = 0;
}

void NeighbourGrid::clear() {
    used_ = 0;
    count_ = 0;
    bounds_[0] = bounds_[1] = INT_MAX;
    bounds_[2] = bounds_[3] = INT_MIN;
}

// floor(v / cell) as Detour works it out in floats; what x86 gives for a float out of the int
// range (the conversion's "indefinite" value) is spelled out, as the cast would be undefined.
int NeighbourGrid::cell_of(float v) const {
    const float f = std::floor(v * inv_cell_size_);
    if (f >= -2147483648.0f && f < 2147483648.0f) return static_cast<int>(f);
    return INT_MIN;
}

void NeighbourGrid::note_entry(int x, int y, std::uint16_t id) {
    const auto sx = static_cast<std::int16_t>(x);
    const auto sy = static_cast<std::int16_t>(y);
    if ((sx != x || sy != y) && hash_cell(x, y, hash_mask_) != hash_cell(sx, sy, hash_mask_))
        return;  // stored where no query can find it
    const auto k = static_cast<std::size_t>(count_++);
    add_x_[k] = sx;
    add_y_[k] = sy;
    add_id_[k] = id;
    bounds_[0] = std::min<int>(bounds_[0], sx);
    bounds_[1] = std::min<int>(bounds_[1], sy);
    bounds_[2] = std::max<int>(bounds_[2], sx);
    bounds_[3] = std::max<int>(bounds_[3], sy);
}

void NeighbourGrid::add_item(std::uint16_t id, float minx, float miny, float maxx, float maxy) {
    assert(id < id_limit_);
    if (used_ >= pool_size_) return;
    const int x0 = cell_of(minx);
    const int y0 = cell_of(miny);
    const int x1 = cell_of(maxx);
    const int y1 = cell_of(maxy);
    for (std::int64_t y = y0; y <= y1; ++y)
        for (std::int64_t x = x0; x <= x1; ++x) {
            if (used_ >= pool_size_) return;
            ++used_;
            note_entry(static_cast<int>(x), static_cast<int>(y), id);
        }
}

void NeighbourGrid::finish() {
    const auto n = static_cast<std::size_t>(count_);
    width_ = 0;
    dense_ = true;
    if (n == 0) return;
    width_ = bounds_[2] - bounds_[0] + 1;
    const auto area =
        static_cast<std::size_t>(width_) * static_cast<std::size_t>(bounds_[3] - bounds_[1] + 1);
    if (area <= cell_budget_) {
        // A counting sort over the rectangle: counts, running sums to each cell's end, then the
        // entries oldest first, each put just before the ones after it, so the newest leads.
        std::uint32_t* first = first_.data();
        std::fill(first, first + area + 1, 0u);
        auto cell = [&](std::size_t k) {
            return static_cast<std::size_t>(add_y_[k] - bounds_[1]) *
                       static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(add_x_[k] - bounds_[0]);
        };
        for (std::size_t k = 0; k < n; ++k)
            ++first[cell(k)];
        std::uint32_t sum = 0;
        for (std::size_t c = 0; c <= area; ++c) {
            sum += first[c];
            first[c] = sum;
        }
        for (std::size_t k = 0; k < n; ++k)
            ids_[--first[cell(k)]] = add_id_[k];
        return;
    }
    // Spread too far for the rectangle: a sort by cell, newest first within one.
    dense_ = false;
    for (std::size_t k = 0; k < n; ++k)
        keys_[k] =
            (cell_key(add_x_[k], add_y_[k]) << 32) | (0xffffffffu - static_cast<std::uint32_t>(k));
    std::sort(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(n));
    for (std::size_t k = 0; k < n; ++k)
        ids_[k] = add_id_[0xffffffffu - static_cast<std::uint32_t>(keys_[k])];
}

int NeighbourGrid::query_items(float minx, float miny, float maxx, float maxy, std::uint16_t* ids,
                               int max_ids, Scratch& scratch) const {
    assert(scratch.seen.size() >= static_cast<std::size_t>(id_limit_));
    if (count_ == 0) return 0;
    // Cells outside the items' bounds hold nothing: the box is cut to them.
    const int x0 = std::max(cell_of(minx), bounds_[0]);
    const int y0 = std::max(cell_of(miny), bounds_[1]);
    const int x1 = std::min(cell_of(maxx), bounds_[2]);
    const int y1 = std::min(cell_of(maxy), bounds_[3]);
    if (x0 > x1 || y0 > y1) return 0;

    if (++scratch.stamp == 0) {
        std::fill(scratch.seen.begin(), scratch.seen.end(), 0u);
        scratch.stamp = 1;
    }
    const std::uint32_t stamp = scratch.stamp;
    std::uint32_t* seen = scratch.seen.data();
    const std::uint16_t* entries = ids_.data();
    int n = 0;

    if (dense_) {
        const std::uint32_t* first = first_.data();
        const auto w = static_cast<std::size_t>(width_);
        const auto dx0 = static_cast<std::size_t>(x0 - bounds_[0]);
        const auto dx1 = static_cast<std::size_t>(x1 - bounds_[0]) + 1;
        for (int y = y0; y <= y1; ++y) {
            const std::size_t row = static_cast<std::size_t>(y - bounds_[1]) * w;
            if (!take(entries, first[row + dx0], first[row + dx1], seen, stamp, ids, n, max_ids))
                return n;
        }
        return n;
    }

    const auto keys_end = keys_.begin() + count_;
    auto from = keys_.begin();
    for (int y = y0; y <= y1; ++y) {
        from = std::lower_bound(from, keys_end, cell_key(x0, y) << 32);
        if (from == keys_end) break;
        // Rows with nothing in them are skipped in one step.
        const int row = static_cast<int>(*from >> 48) - 32768;
        if (row > y) {
            if (row > y1) break;
            y = row - 1;
            continue;
        }
        const auto to = std::lower_bound(from, keys_end, (cell_key(x1, y) + 1) << 32);
        if (!take(entries, static_cast<std::uint32_t>(from - keys_.begin()),
                  static_cast<std::uint32_t>(to - keys_.begin()), seen, stamp, ids, n, max_ids))
            return n;
        from = to;
    }
    return n;
}

}  // namespace gw
