// The Recast side of the navigation mesh: bake settings, the world-space triangles a scene
// hands in, the content key its cache files are named by, and the build of one Detour tile.
// Everything here runs at scene load; nothing is used per frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/math.hpp"

namespace gw {

// How the walkable geometry is voxelised and which agent the mesh is carved for.
// Lengths in metres, angles in degrees.
struct NavBakeSettings {
    float cell_size = 0.2f;          // [Limits: 0 < cell_size] voxel size in x and z
    float cell_height = 0.1f;        // [Limits: 0 < cell_height] voxel size in y
    float agent_radius = 0.5f;       // [Limits: 0 <= agent_radius] walls are kept this far away
    float agent_height = 2.f;        // [Limits: 0 < agent_height] headroom the agent needs
    float agent_max_climb = 0.4f;    // [Limits: 0 <= agent_max_climb] highest step walked up
    float agent_max_slope = 45.f;    // [Limits: 0 <= agent_max_slope <= 90]
    float min_region_size = 8.f;     // [Limits: 0 <= .] islands under this many cells (squared) go
    float merge_region_size = 20.f;  // [Limits: 0 <= .] regions under this (squared) merge
    float max_edge_length = 12.f;    // [Limits: 0 <= .] longest border edge, metres (0: no limit)
    float max_edge_error = 1.3f;     // [Limits: 0 <= .] border deviation from the voxels, cells
    float detail_sample_distance =
        6.f;  // [Limits: 0 <= .] height samples every n cells (<0.9: off)
    float detail_sample_max_error = 1.f;  // [Limits: 0 <= .] height error allowed, cell heights

    // Empty when every value is within its limits, else what is wrong.
    std::string validate() const;
};

// World-space triangles of a scene's navigation geometry. Walkable triangles form the floor the
// agents walk on (where the slope allows); the others only block (obstacles).
struct NavTriangles {
    std::vector<float> verts;             // x, y, z per vertex
    std::vector<int> tris;                // three vertex indices per triangle
    std::vector<unsigned char> walkable;  // one per triangle

    std::size_t vertex_count() const { return verts.size() / 3; }
    std::size_t triangle_count() const { return tris.size() / 3; }
    int add_vertex(const Vec3& v);
    void add_triangle(int a, int b, int c, bool is_walkable);
    // The twelve triangles of the box with these eight corners (in the order of box_corners).
    // `mirrored`: the corners went through a transform that flips handedness (a negative
    // scale), so the faces are wound the other way round to keep their tops facing up.
    void add_box(const Vec3 (&corners)[8], bool is_walkable, bool mirrored = false);
    void clear();
};

// The eight corners of an axis-aligned box, in the order add_box expects.
void box_corners(const Vec3& center, const Vec3& size, Vec3 (&out)[8]);

// A 64-bit FNV-1a hash, for content keys and cache checksums.
class Fnv64 {
  public:
    void bytes(const void* data, std::size_t n);
    template <class T>
    void value(const T& v) {
        bytes(&v, sizeof v);
    }
    uint64_t digest() const { return h_; }

  private:
    uint64_t h_ = 14695981039346656037ull;
};

// Changes whenever the settings, the triangles, this build's pipeline or Detour's tile format
// change: two scenes with the same key get byte-identical tiles.
uint64_t nav_content_key(const NavBakeSettings& settings, const NavTriangles& geometry);

// A Detour tile's bytes, allocated with dtAlloc (so dtNavMesh can take ownership). Move-only.
class NavTileData {
  public:
    NavTileData() = default;
    NavTileData(unsigned char* data, int size) : data_(data), size_(size) {}
    NavTileData(NavTileData&& o) noexcept : data_(o.data_), size_(o.size_) {
        o.data_ = nullptr;
        o.size_ = 0;
    }
    NavTileData& operator=(NavTileData&& o) noexcept;
    NavTileData(const NavTileData&) = delete;
    NavTileData& operator=(const NavTileData&) = delete;
    ~NavTileData();

    // A dtAlloc'd copy of `size` bytes.
    static NavTileData copy_of(const void* bytes, int size);

    unsigned char* data() const { return data_; }
    int size() const { return size_; }
    explicit operator bool() const { return data_ != nullptr; }
    // Hands the bytes over (to dtNavMesh::init with DT_TILE_FREE_DATA).
    unsigned char* release();

  private:
    unsigned char* data_ = nullptr;
    int size_ = 0;
};

// True when `data` is laid out as a Detour tile of this library version: header magic and
// version, counts that add up to exactly `size` bytes, and every index inside (polygon corners
// and neighbours, detail meshes and triangles, tree nodes) in range, every coordinate finite.
// Never reads past `size`.
bool is_detour_tile(const unsigned char* data, std::size_t size);

// Builds the single-tile mesh of `geometry`. Empty with `error` set when nothing walkable is
// left or a Recast / Detour step fails.
NavTileData build_nav_tile(const NavBakeSettings& settings, const NavTriangles& geometry,
                           std::string& error);

}  // namespace gw
