// The crowd's neighbour search: agents' boxes binned into square cells once a frame, then asked
// from many threads at once for the ids whose cells a box touches. It answers every query with
// the same ids in the same order as Detour's dtProximityGrid given the same items (the crowd's
// results depend on that order), but reads each row of cells as one run of a packed array and
// drops repeats with a stamp per id instead of searching what it already has.
#pragma once

#include <cstdint>
#include <vector>

namespace gw {

class NeighbourGrid {
  public:
    // What one querying thread keeps between queries: the stamp each id got last.
    struct Scratch {
        std::vector<std::uint32_t> seen;
        std::uint32_t stamp = 0;
    };

    // Room for `pool_size` cell entries (an item takes one per cell it touches) of ids below
    // `id_limit`, in cells `cell_size` wide. False on a bad size.
    bool init(int pool_size, float cell_size, int id_limit);

    // Between clear() and finish() items go in (main thread); after finish() queries may run
    // concurrently until the next clear().
    void clear();
    void add_item(std::uint16_t id, float minx, float miny, float maxx, float maxy);
    void finish();

    // Writes the first `max_ids` distinct ids touching the box into `ids`; returns how many.
    int query_items(float minx, float miny, float maxx, float maxy, std::uint16_t* ids, int max_ids,
                    Scratch& scratch) const;

    // Sizes `scratch` for this grid's ids.
    void prepare(Scratch& scratch) const;

    float cell_size() const { return cell_size_; }
    int entries() const { return count_; }
    // Whether the last finish() indexed a dense rectangle of cells (false: the items were spread
    // too far apart for one and rows are found by binary search).
    bool dense() const { return dense_; }

  private:
    int cell_of(float v) const;
    void note_entry(int x, int y, std::uint16_t id);
    template <class Visit>
    bool each_row_span(int x0, int y0, int x1, int y1, Visit&& visit) const;

    float cell_size_ = 0;
    float inv_cell_size_ = 0;
    int pool_size_ = 0;
    int id_limit_ = 0;
    std::uint32_t hash_mask_ = 0;
    std::size_t cell_budget_ = 0;

    int used_ = 0;   // pool entries taken, as Detour counts them (lost ones included)
    int count_ = 0;  // entries kept
    int bounds_[4] = {};
    bool dense_ = true;

    // The kept entries in the order they were added.
    std::vector<std::int16_t> add_x_, add_y_;
    std::vector<std::uint16_t> add_id_;
    // The entries sorted by row, then column, then newest first.
    std::vector<std::uint16_t> ids_;
    // Dense: the first entry of each cell of the bounds rectangle, row by row, and one past.
    std::vector<std::uint32_t> first_;
    int width_ = 0;
    // Sparse: each sorted entry's cell key (row-major) above its reversed add index.
    std::vector<std::uint64_t> keys_;
};

}  // namespace gw
