/*
 * Turns world-space triangles and bake settings into the bytes of one Detour tile, and checks
 * whether a given block of bytes has that shape. NavTriangles gathers the input in three parallel
 * arrays that have to stay in step; nav_content_key hashes them with the settings, and
 * build_nav_tile takes them through Recast from voxels to regions, contours and polygons. The
 * result travels as a NavTileData, which owns a dtAlloc block and frees it unless it is released.
 * is_detour_tile first proves that the section sizes add up to the buffer, and only then copies
 * sections out and follows their indices.
 */
#include "platform/nav/nav_build.hpp"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace gw {

// Bump when the build below changes what it makes from the same input, so old cache files
// stop matching.
static constexpr uint32_t kNavPipelineVersion = 2;
// Set on walkable polygons in build_nav_tile; the others get 0, which shares no bit with a query
// filter's include flags.
static constexpr unsigned short kWalkFlag = 1;

// Reports the first setting that fails, in table order, so later ones may be wrong too.
std::string NavBakeSettings::validate() const {
    struct Check {
        const char* name;
        float v;
        bool ok;
        const char* rule;
    };
    const Check checks[] = {
        {"cell size", cell_size, cell_size > 0, "greater than 0"},
        {"cell height", cell_height, cell_height > 0, "greater than 0"},
        {"agent radius", agent_radius, agent_radius >= 0, "at least 0"},
        {"agent height", agent_height, agent_height > 0, "greater than 0"},
        {"agent max climb", agent_max_climb, agent_max_climb >= 0, "at least 0"},
        {"agent max slope", agent_max_slope, agent_max_slope >= 0 && agent_max_slope <= 90,
         "from 0 to 90"},
        {"min region size", min_region_size, min_region_size >= 0, "at least 0"},
        {"merge region size", merge_region_size, merge_region_size >= 0, "at least 0"},
        {"max edge length", max_edge_length, max_edge_length >= 0, "at least 0"},
        {"max edge error", max_edge_error, max_edge_error >= 0, "at least 0"},
        {"detail sample distance", detail_sample_distance, detail_sample_distance >= 0,
         "at least 0"},
        {"detail sample max error", detail_sample_max_error, detail_sample_max_error >= 0,
         "at least 0"},
    };
    // Both tests are needed: a NaN already fails the comparisons in the table, but an infinite
    // cell size passes "greater than 0" and is only caught by isfinite.
    for (const Check& c : checks)
        if (!c.ok || !std::isfinite(c.v))
            return std::string(c.name) + " must be " + c.rule + ", got " + std::to_string(c.v);
    return {};
}

// Returns the index of the vertex just added: 0 for the first, 1 for the second. Equal positions
// are not merged.
int NavTriangles::add_vertex(const Vec3& v) {
    verts.insert(verts.end(), {v.x, v.y, v.z});
    return static_cast<int>(vertex_count()) - 1;
}

// Pushes one walkable entry for every three indices, because build_nav_tile reads walkable[i] for
// triangle i. The indices are stored as given and must name vertices in verts.
void NavTriangles::add_triangle(int a, int b, int c, bool is_walkable) {
    tris.insert(tris.end(), {a, b, c});
    walkable.push_back(is_walkable ? 1 : 0);
}

void box_corners(const Vec3& center, const Vec3& size, Vec3 (&out)[8]) {
    const Vec3 h = size * 0.5f;
    // The bits of i pick the sides: i = 5 (binary 101) is +x, -y, +z, so a box of size 2 around
    // the origin has corner 5 at (1, -1, 1).
    for (int i = 0; i < 8; ++i)
        out[i] = {center.x + ((i & 1) ? h.x : -h.x), center.y + ((i & 2) ? h.y : -h.y),
                  center.z + ((i & 4) ? h.z : -h.z)};
}

void NavTriangles::add_box(const Vec3 (&c)[8], bool is_walkable, bool mirrored) {
    // The eight corners go in one after another, so base plus a corner number from the face table
    // is the vertex index. The six faces share them.
    int base = add_vertex(c[0]);
    for (int i = 1; i < 8; ++i)
        add_vertex(c[i]);
    // Corner i has +x when bit 0 is set, +y for bit 1, +z for bit 2. Faces wind so that their
    // normals point out of the box (Recast reads the top faces' slope from the winding).
    static const int faces[6][4] = {
        {2, 6, 7, 3},  // top (+y)
        {0, 1, 5, 4},  // bottom (-y)
        {1, 3, 7, 5},  // +x
        {0, 4, 6, 2},  // -x
        {4, 5, 7, 6},  // +z
        {0, 2, 3, 1},  // -z
    };
    for (const auto& f : faces) {
        // Swapping the last two corners of a triangle reverses its winding: the top face is
        // normally (2, 6, 7) and (2, 7, 3), and becomes (2, 7, 6) and (2, 3, 7) when mirrored.
        if (mirrored) {
            add_triangle(base + f[0], base + f[2], base + f[1], is_walkable);
            add_triangle(base + f[0], base + f[3], base + f[2], is_walkable);
        } else {
            add_triangle(base + f[0], base + f[1], base + f[2], is_walkable);
            add_triangle(base + f[0], base + f[2], base + f[3], is_walkable);
        }
    }
}

void NavTriangles::clear() {
    verts.clear();
    tris.clear();
    walkable.clear();
}

// The state carries over between calls, so hashing a block in pieces gives the same digest as
// hashing it at once. With n = 0 the pointer is never read, which lets empty vectors through.
void Fnv64::bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        // The xor comes before the multiplication; the other order would be FNV-1 and give
        // different digests.
        h_ ^= p[i];
        h_ *= 1099511628211ull;
    }
}

// The order and width of what is fed in are part of the key, so changing either gives every scene
// a new one. The size of dtPolyRef counts because a tile's links contain one, so their layout
// depends on it.
uint64_t nav_content_key(const NavBakeSettings& s, const NavTriangles& g) {
    Fnv64 h;
    h.value(kNavPipelineVersion);
    h.value(DT_NAVMESH_VERSION);
    h.value(static_cast<uint32_t>(sizeof(dtPolyRef)));
    // Copied into a plain float array so that no padding gets hashed. A setting added to
    // NavBakeSettings has to join this list, or bakes that differ only in it would share a key.
    const float settings[] = {
        s.cell_size,       s.cell_height,     s.agent_radius,           s.agent_height,
        s.agent_max_climb, s.agent_max_slope, s.min_region_size,        s.merge_region_size,
        s.max_edge_length, s.max_edge_error,  s.detail_sample_distance, s.detail_sample_max_error};
    h.bytes(settings, sizeof settings);
    // The arrays below are hashed back to back without separators; the counts tell apart inputs
    // whose bytes would run together into the same stream.
    const uint64_t counts[] = {g.verts.size(), g.tris.size(), g.walkable.size()};
    h.bytes(counts, sizeof counts);
    h.bytes(g.verts.data(), g.verts.size() * sizeof(float));
    h.bytes(g.tris.data(), g.tris.size() * sizeof(int));
    h.bytes(g.walkable.data(), g.walkable.size());
    return h.digest();
}

NavTileData& NavTileData::operator=(NavTileData&& o) noexcept {
    // Without this test, moving a tile onto itself would free its bytes and leave it empty.
    if (this != &o) {
        if (data_) dtFree(data_);
        data_ = o.data_;
        size_ = o.size_;
        o.data_ = nullptr;
        o.size_ = 0;
    }
    return *this;
}

NavTileData::~NavTileData() {
    if (data_) dtFree(data_);
}

// Gives an empty tile when the allocation fails, so callers test the result.
NavTileData NavTileData::copy_of(const void* bytes, int size) {
    auto* p = static_cast<unsigned char*>(dtAlloc(static_cast<std::size_t>(size), DT_ALLOC_PERM));
    if (!p) return {};
    std::memcpy(p, bytes, static_cast<std::size_t>(size));
    return {p, size};
}

// After this the destructor has nothing to free; the caller owes the dtFree, or passes that duty
// to Detour.
unsigned char* NavTileData::release() {
    unsigned char* p = data_;
    data_ = nullptr;
    size_ = 0;
    return p;
}

// Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
static std::size_t align4(std::size_t n) {
    return (n + 3) & ~std::size_t(3);
}

namespace {

// Reads section `n` items of T at `at`, copying (the bytes need not be aligned for T).
template <class T>
std::vector<T> section(const unsigned char* data, std::size_t& at, int n) {
    std::vector<T> v(static_cast<std::size_t>(n));
    // There is no bounds check here; is_detour_tile has matched the total layout against the
    // buffer size before the first call. `at` moves on by the padded size, so the calls must
    // follow the tile's section order.
    if (n > 0) std::memcpy(v.data(), data + at, sizeof(T) * v.size());
    at += align4(sizeof(T) * v.size());
    return v;
}

bool finite3(const float* v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

}  // namespace

bool is_detour_tile(const unsigned char* data, std::size_t size) {
    // Has to come first, as the header copy below reads this many bytes.
    if (size < sizeof(dtMeshHeader)) return false;
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
    const int counts[] = {h.polyCount,       h.vertCount,      h.maxLinkCount, h.detailMeshCount,
                          h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
    // The cap of 16777216 keeps the int products further down from overflowing: 4 * 16777216 is
    // 67108864, far below the int limit.
    for (int c : counts)
        if (c < 0 || c > (1 << 24)) return false;
    // The same layout dtNavMesh::addTile walks.
    std::size_t expected = align4(sizeof(dtMeshHeader)) +
                           align4(sizeof(float) * 3 * std::size_t(h.vertCount)) +
                           align4(sizeof(dtPoly) * std::size_t(h.polyCount)) +
                           align4(sizeof(dtLink) * std::size_t(h.maxLinkCount)) +
                           align4(sizeof(dtPolyDetail) * std::size_t(h.detailMeshCount)) +
                           align4(sizeof(float) * 3 * std::size_t(h.detailVertCount)) +
                           align4(4 * std::size_t(h.detailTriCount)) +
                           align4(sizeof(dtBVNode) * std::size_t(h.bvNodeCount)) +
                           align4(sizeof(dtOffMeshConnection) * std::size_t(h.offMeshConCount));
    // The exact size match is what keeps the section copies inside the buffer. Detail meshes must
    // equal polygons in number because details[i] is read for polygon i.
    if (expected != size || h.polyCount <= 0 || h.detailMeshCount != h.polyCount) return false;
    // Off-mesh connections take up the end of the polygon list: with 10 polygons and 2
    // connections, offMeshBase has to be 8.
    if (h.offMeshBase < 0 || h.offMeshBase + h.offMeshConCount != h.polyCount) return false;
    if (!finite3(h.bmin) || !finite3(h.bmax) || !std::isfinite(h.bvQuantFactor)) return false;

    // Checksums only show the bytes are the ones written; Detour trusts every index inside a
    // tile, so a file that was edited and re-summed must not reach it. Check each one.
    std::size_t at = align4(sizeof(dtMeshHeader));
    const auto verts = section<float>(data, at, 3 * h.vertCount);
    const auto polys = section<dtPoly>(data, at, h.polyCount);
    at += align4(sizeof(dtLink) * std::size_t(h.maxLinkCount));  // rebuilt by addTile
    const auto details = section<dtPolyDetail>(data, at, h.detailMeshCount);
    const auto dverts = section<float>(data, at, 3 * h.detailVertCount);
    const auto dtris = section<unsigned char>(data, at, 4 * h.detailTriCount);
    const auto nodes = section<dtBVNode>(data, at, h.bvNodeCount);
    const auto cons = section<dtOffMeshConnection>(data, at, h.offMeshConCount);
    for (float f : verts)
        if (!std::isfinite(f)) return false;
    for (float f : dverts)
        if (!std::isfinite(f)) return false;
    for (std::size_t i = 0; i < polys.size(); ++i) {
        const dtPoly& p = polys[i];
        const bool off_mesh = p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
        // The polygon's type and its place in the list must agree, since either one can be used to
        // tell an off-mesh connection from ground.
        if (off_mesh != (static_cast<int>(i) >= h.offMeshBase)) return false;
        if (off_mesh ? p.vertCount != 2 : (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON))
            return false;
        for (int k = 0; k < p.vertCount; ++k) {
            if (p.verts[k] >= h.vertCount) return false;
            const unsigned short nei = p.neis[k];
            // A neighbour of 0 means a border edge, and DT_EXT_LINK marks an edge towards another
            // tile. Anything else is a polygon index plus one: with 10 polygons, 10 means polygon
            // 9 and passes, while 11 is refused.
            if (nei != 0 && !(nei & DT_EXT_LINK) && nei - 1 >= h.polyCount) return false;
        }
        const dtPolyDetail& d = details[i];
        // The sums are done in size_t so that a huge base cannot wrap round to a small number.
        // This must precede the triangle loop, which indexes dtris with triBase.
        if (std::size_t(d.vertBase) + d.vertCount > std::size_t(h.detailVertCount) ||
            std::size_t(d.triBase) + d.triCount > std::size_t(h.detailTriCount))
            return false;
        bool boundary = false;
        for (int t = 0; t < d.triCount; ++t) {
            const unsigned char* tri = &dtris[4 * (d.triBase + std::size_t(t))];
            for (int k = 0; k < 3; ++k) {
                // Corner numbers run through the polygon's own vertices first and then the detail
                // mesh's extra ones: with 4 and 2 of them, 0 to 5 are valid.
                if (tri[k] >= p.vertCount + d.vertCount) return false;
                // The fourth byte of a triangle packs the flags of its three edges, two bits each.
                boundary =
                    boundary || (dtGetDetailTriEdgeFlags(tri[3], k) & DT_DETAIL_EDGE_BOUNDARY);
            }
        }
        // Detour's nearest-point search moves a point off a ground polygon onto the nearest
        // detail edge on its outline, and reads through a null pointer when there is none.
        if (!off_mesh && !boundary) return false;
    }
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        const int i = nodes[n].i;
        // A node with i >= 0 is a leaf holding a polygon index; a negative i says how many nodes
        // to skip when its box is missed. Skipping may land exactly on the end: with 5 nodes, -5
        // at node 0 passes and -6 does not. Widening before the negation keeps the smallest int
        // from overflowing.
        if (i >= 0 ? i >= h.polyCount : n + std::size_t(-static_cast<long long>(i)) > nodes.size())
            return false;
    }
    // pos holds both end points, three floats each.
    for (const dtOffMeshConnection& c : cons)
        if (c.poly >= h.polyCount || !finite3(c.pos) || !finite3(c.pos + 3) ||
            !std::isfinite(c.rad))
            return false;
    return true;
}

namespace {

// Recast's objects must go back through their own free functions, not delete. With this deleter,
// every early return in build_nav_tile releases what was built so far.
struct RecastFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RcPtr = std::unique_ptr<T, RecastFree>;

}  // namespace

// Each stage feeds the next, and the first failure sets `error` and returns an empty tile. On
// success `error` is left untouched, so test the tile and not the text.
NavTileData build_nav_tile(const NavBakeSettings& s, const NavTriangles& g, std::string& error) {
    if (std::string bad = s.validate(); !bad.empty()) {
        error = bad;
        return {};
    }
    const int nverts = static_cast<int>(g.vertex_count());
    const int ntris = static_cast<int>(g.triangle_count());
    // Must come before rcCalcBounds, which reads the first vertex without looking at the count.
    if (ntris == 0) {
        error = "the scene has no navigation geometry";
        return {};
    }

    rcConfig cfg{};
    cfg.cs = s.cell_size;
    cfg.ch = s.cell_height;
    cfg.walkableSlopeAngle = s.agent_max_slope;
    // Converts metres to cells, rounding against the agent: height and radius go up, climb goes
    // down. A radius of 0.5 with 0.2 cells is 2.5 and becomes 3; a climb of 0.25 with 0.1 cells
    // becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agent_max_climb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.max_edge_length / cfg.cs);
    cfg.maxSimplificationError = s.max_edge_error;
    // The settings are side lengths in cells and Recast wants areas: the defaults 8 and 20 become
    // 64 and 400 cells.
    cfg.minRegionArea = static_cast<int>(s.min_region_size * s.min_region_size);
    cfg.mergeRegionArea = static_cast<int>(s.merge_region_size * s.merge_region_size);
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // The setting counts cells and Recast wants world units: 6 cells of 0.2 give 1.2 m.
    cfg.detailSampleDist = s.detail_sample_distance < 0.9f ? 0 : cfg.cs * s.detail_sample_distance;
    cfg.detailSampleMaxError = cfg.ch * s.detail_sample_max_error;
    rcCalcBounds(g.verts.data(), nverts, cfg.bmin, cfg.bmax);
    // A flat surface on a voxel boundary ends up a whole cell high (a span is at least one cell
    // thick). Authored floors lie on round heights, so the boundaries go half a cell off the
    // world's multiples of the cell height, and the result comes down by that half cell (see
    // below): such floors land exactly, any other height within half a cell.
    const float half_cell = 0.5f * cfg.ch;
    // With cells of 0.1 and a floor at y = 0, the grid starts at -0.05. The floor fills the first
    // cell, whose top is 0.05, and the later half-cell shift brings it to 0.
    cfg.bmin[1] = std::floor(cfg.bmin[1] / cfg.ch) * cfg.ch - half_cell;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // One tile keeps every vertex index in 16 bits; beyond this grid that no longer holds.
    if (cfg.width <= 0 || cfg.height <= 0 || cfg.width > 4096 || cfg.height > 4096) {
        error = "the geometry spans " + std::to_string(cfg.width) + " x " +
                std::to_string(cfg.height) + " cells; one tile holds at most 4096 x 4096";
        return {};
    }

    // Logging and timers are off, so a failing stage shows only in its return value.
    rcContext ctx(false);
    RcPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch)) {
        error = "out of memory for the height field";
        return {};
    }
    // Walkable triangles are walkable where their slope allows; obstacles only fill voxels.
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
    // Only writes the triangles that are gentle enough, so the areas have to start out as zero.
    // The obstacle loop comes after it, or steep-free obstacle tops would be marked walkable
    // again.
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.verts.data(), nverts, g.tris.data(),
                            ntris, areas.data());
    for (int i = 0; i < ntris; ++i)
        if (!g.walkable[static_cast<std::size_t>(i)])
            areas[static_cast<std::size_t>(i)] = RC_NULL_AREA;
    if (!rcRasterizeTriangles(&ctx, g.verts.data(), nverts, g.tris.data(), areas.data(), ntris,
                              *solid, cfg.walkableClimb)) {
        error = "rasterising the geometry failed";
        return {};
    }
    // This filter can make a blocked span walkable when it is a small step above a walkable one.
    // It runs before the ledge filter, whose rejections it could otherwise undo.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        error = "building the compact height field failed";
        return {};
    }
    // Later stages read only the compact field, so the voxels are freed before more is allocated.
    solid.reset();
    // The order matters: eroding by the agent's radius changes the area the distances are measured
    // in, and the regions grow from those distances. The border size is 0 because there are no
    // neighbouring tiles.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "building the walkable regions failed";
        return {};
    }
    RcPtr<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        error = "tracing the region contours failed";
        return {};
    }
    // Recast counts an empty contour set as success, so it needs its own test.
    if (cset->nconts == 0) {
        error =
            "nothing walkable is left (is the floor marked walkable, and wide and high enough "
            "for the agent?)";
        return {};
    }
    RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        error = "building the polygon mesh failed";
        return {};
    }
    RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh)) {
        error = "building the detail mesh failed";
        return {};
    }
    // Recast lifts the detail mesh one cell above the voxel tops (the polygons it does not);
    // both come down by the half cell of the boundary shift too.
    for (int i = 0; i < dmesh->nverts; ++i)
        dmesh->verts[i * 3 + 1] -= cfg.ch + half_cell;
    // Polygon corners are 16-bit and 0xffff marks an unused slot, which leaves 65534 as the
    // largest count that passes.
    if (pmesh->nverts >= 0xffff || pmesh->npolys == 0) {
        error = "the polygon mesh has " + std::to_string(pmesh->nverts) +
                " vertices; one tile holds fewer than 65535";
        return {};
    }
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    // Only borrows the arrays of pmesh and dmesh, which must live until dtCreateNavMeshData has
    // copied them. Fields left at zero mean tile (0, 0) and no off-mesh connections.
    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // These are the agent's sizes in metres, not the rounded cell counts in cfg.
    p.walkableHeight = s.agent_height;
    p.walkableRadius = s.agent_radius;
    p.walkableClimb = s.agent_max_climb;
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    // Polygon heights are whole cells above bmin, so lowering bmin moves them all. In the example
    // above it goes from -0.05 to -0.1, and a vertex one cell up lands at 0.
    p.bmin[1] -= half_cell;
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) {
        error = "creating the Detour tile failed";
        return {};
    }
    // Detour made this block with dtAlloc, which matches the dtFree in NavTileData.
    return {data, size};
}

}  // namespace gw
