#include "platform/physics/physics_world.hpp"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cassert>
#include <cstring>
#include <unordered_map>

#include "platform/host/jobs.hpp"
#include "platform/host/object.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/sphere_collider.hpp"

namespace gw {

namespace {

// Tree leaves are this much larger than their collider, so small moves need no update: a zombie
// walking at 2 m/s crosses a metre in half a second, so its leaves move every thirty frames or
// so, not every eighth; rays and trigger searches meet a few more candidates in exchange.
constexpr btScalar kBoundsMargin = 1.0f;

btVector3 to_bt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
Vec3 from_bt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion to_bt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}

uint64_t pair_key(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

// Bullet's object and what it links back to: the collider, and ready-made handles for hits in
// the same allocation as the object a query has just touched.
struct Link {
    btCollisionObject co;
    Collider* collider = nullptr;
    Ref<Collider> collider_ref;
    Ref<Object> object_ref;
};

// The serial, body and layer of a collider ride on Bullet's object, so that Bullet's callbacks
// decide without looking anything up.
uint32_t serial_of(const btCollisionObject* o) {
    return static_cast<uint32_t>(o->getUserIndex());
}
int body_of(const btCollisionObject* o) {
    return o->getUserIndex2();
}
int layer_of(const btCollisionObject* o) {
    return o->getUserIndex3();
}
bool is_trigger(const btCollisionObject* o) {
    return !o->hasContactResponse();
}
const Link& link_of(const btCollisionObject* o) {
    return *static_cast<const Link*>(o->getUserPointer());
}
Collider* collider_of(const btCollisionObject* o) {
    return link_of(o).collider;
}

struct Pose {
    Vec3 pos;
    Quat rot;
    Vec3 scale;
};

Pose local_pose(const Object& o) {
    return {o.local_position(), o.local_rotation(), o.local_scale()};
}

// An object's world placement from its parent's and its own. The sync places every object once
// from its parent's placement; world_of() works the same sums from the objects themselves, so
// both give the same bits.
Pose compose(const Pose& parent, const Pose& local) {
    return {parent.pos + parent.rot * scale(parent.scale, local.pos),
            normalized(parent.rot * local.rot), scale(parent.scale, local.scale)};
}

Pose world_of(const Object& o) {
    const Object* p = o.parent();
    return p ? compose(world_of(*p), local_pose(o)) : local_pose(o);
}

template <class T>
bool same_bytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Whether a collider's settings still match the key its shape was built from. Reads the
// fields in place: a fresh key from the virtual call, compared whole, made the sync several
// times slower.
bool same_shape(const Collider& c, const ShapeKey& k) {
    if (!same_bytes(c.center, k.center)) return false;
    switch (k.kind) {
        case ShapeKey::Kind::Sphere:
            return same_bytes(static_cast<const SphereCollider&>(c).radius.value, k.a);
        case ShapeKey::Kind::Capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(c);
            return same_bytes(cap.radius.value, k.a) && same_bytes(cap.height.value, k.b) &&
                   static_cast<uint32_t>(cap.direction) == k.axis;
        }
        case ShapeKey::Kind::Box:
            return same_bytes(static_cast<const Vec3&>(static_cast<const BoxCollider&>(c).size),
                              k.size);
        case ShapeKey::Kind::Mesh:
            return c.shape_key().revision == k.revision;
    }
    return false;
}

Vec3 abs3(const Vec3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Bullet keeps a box's margin inside its extents, rounding the edges that its swept and
// capsule tests see by that much; a thin box must not get a margin thicker than itself.
std::unique_ptr<btBoxShape> make_box(const Vec3& half) {
    auto box = std::make_unique<btBoxShape>(to_bt(half));
    float smallest = std::min({half.x, half.y, half.z});
    box->setMargin(std::min(box->getMargin(), std::max(smallest, 0.f)));
    return box;
}

// Everything a collider's Bullet shape owns.
struct ShapeStore {
    std::unique_ptr<btCollisionShape> root;
    std::vector<std::unique_ptr<btCollisionShape>> parts;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
};

struct Record {
    Collider* collider = nullptr;  // null: free slot
    Object* object = nullptr;
    int layer = 0;
    bool trigger = false;
    ShapeKey key;
    Link* link = nullptr;        // in the world's link blocks, at the record's index
    btDbvtNode* leaf = nullptr;  // in the sensor tree of its layer
    ShapeStore shape;

    btCollisionObject* co() const { return &link->co; }
};

// How a collider's bounds follow its placement: a sphere's do not turn; a capsule's and a box's
// are half extents turned with it (as Bullet works them out); anything else asks its shape.
enum class Bounds : uint8_t { Round, Turned, Asked };

// What the sync reads and writes of each collider, packed beside its record: a walking crowd's
// colliders are placed from this array and their objects' placements, without a visit to the
// colliders, their objects or their shapes.
struct Slot {
    btCollisionObject* co = nullptr;  // null: free record
    Bounds bounds = Bounds::Asked;
    bool fat = false;      // query_box is larger than box
    uint8_t layer = 0;     // the record's, for telling whether its sensor tree is kept
    bool trigger = false;  // the record's, for the trigger searches
    Vec3 center;           // the shape's centre in its object's space
    btVector3 half{0, 0, 0};
    Pose pose;               // its object's world placement when it last moved
    btDbvtVolume box;        // its bounds, exact
    btDbvtVolume query_box;  // the bounds the query broadphase holds
};

// An object that has colliders, or whose descendants do. A parent stands before its children in
// the array, so one pass in order places every object from its parent's placement.
struct Node {
    int refs = 0;  // its colliders and child nodes; 0: a free slot
    int layer = 0;
    Pose local;  // as the object had it at the last sync that read it
    Pose world;
    Ref<Object> object;  // read only on the rare paths: a listed object comes from the host
};

// A sphere or a capsule in world space: the segment its surface keeps `radius` from (for a
// sphere, its centre alone).
struct Round {
    btVector3 a, b;
    btScalar radius = 0;
    bool sphere = false;
};

bool round_of(const btCollisionObject& o, Round& out) {
    const btCollisionShape& s = *o.getCollisionShape();
    const btTransform& t = o.getWorldTransform();
    if (s.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        out = {t.getOrigin(), t.getOrigin(), static_cast<const btSphereShape&>(s).getRadius(),
               true};
        return true;
    }
    if (s.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        auto& c = static_cast<const btCapsuleShape&>(s);
        btVector3 half(0, 0, 0);
        half[c.getUpAxis()] = c.getHalfHeight();
        const btVector3 d = t.getBasis() * half;
        out = {t.getOrigin() - d, t.getOrigin() + d, c.getRadius(), false};
        return true;
    }
    return false;
}

// Whether a sphere overlaps a sphere or a capsule (touching is not overlapping): its centre is
// nearer the other's segment than the two radii together.
bool sphere_overlaps(const Round& sphere, const Round& other) {
    const btVector3 d = other.b - other.a;
    const btVector3 p = sphere.a - other.a;
    const btScalar dd = d.length2();
    const btScalar t = dd > 0 ? std::clamp(p.dot(d) / dd, btScalar(0), btScalar(1)) : 0;
    const btScalar reach = sphere.radius + other.radius;
    return (p - d * t).length2() < reach * reach;
}

struct Contact {
    uint64_t key = 0;
    Ref<Collider> a, b;  // a has the lower serial
    bool live = true;
};

struct Found {
    uint64_t key;
    Collider* a;
    Collider* b;
};

struct QueryFilter {
    uint32_t mask;
    bool triggers;
    // Reads the proxy alone: its group is the layer's bit, its mask 1 for a trigger.
    bool pass(const btBroadphaseProxy* p) const {
        if (!(static_cast<uint32_t>(p->m_collisionFilterGroup) & mask)) return false;
        return triggers || p->m_collisionFilterMask == 0;
    }
};

struct NearestRay : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    btVector3 normal{0, 0, 0};
    explicit NearestRay(QueryFilter f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.pass(p); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool world_space) override {
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = world_space
                     ? r.m_hitNormalLocal
                     : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

struct ScratchHit {
    float fraction;
    uint32_t serial;
    const btCollisionObject* object;
    btVector3 normal;
};

struct EveryRay : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    std::vector<ScratchHit>& hits;
    EveryRay(QueryFilter f, std::vector<ScratchHit>& out) : filter(f), hits(out) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.pass(p); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool world_space) override {
        const btCollisionObject* o = r.m_collisionObject;
        btVector3 n = world_space ? r.m_hitNormalLocal
                                  : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A mesh reports each triangle the ray crosses, one object at a time: keep its nearest.
        if (!hits.empty() && hits.back().object == o) {
            if (r.m_hitFraction < hits.back().fraction)
                hits.back() = {r.m_hitFraction, serial_of(o), o, n};
        } else {
            hits.push_back({r.m_hitFraction, serial_of(o), o, n});
        }
        m_collisionObject = o;
        return m_closestHitFraction;  // keep going to the end of the ray
    }
};

struct NearestSweep : btCollisionWorld::ConvexResultCallback {
    QueryFilter filter;
    const btCollisionObject* object = nullptr;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    explicit NearestSweep(QueryFilter f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.pass(p); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool world_space) override {
        // Fraction 0: the sphere overlaps this collider where it starts.
        if (r.m_hitFraction <= 0 || r.m_hitFraction > m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        object = r.m_hitCollisionObject;
        normal = world_space ? r.m_hitNormalLocal
                             : object->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        point = r.m_hitPointLocal;  // world space, despite the name
        return r.m_hitFraction;
    }
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    const btCollisionObject* self;
    std::vector<const btCollisionObject*>& found;
    OverlapCollector(QueryFilter f, const btCollisionObject* s,
                     std::vector<const btCollisionObject*>& out)
        : filter(f), self(s), found(out) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.pass(p); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() >= 0) return 0;
        const btCollisionObject* o = w0->getCollisionObject();
        if (o == self) o = w1->getCollisionObject();
        if (found.empty() || found.back() != o) found.push_back(o);
        return 0;
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------

// Two structures over the same colliders. Bullet's collision world (its broadphase holds every
// collider) answers queries and never looks for pairs. Trigger contacts use one bounding-volume
// tree per layer: each trigger searches only the trees of the layers it may touch, so ten
// thousand sensing volumes that touch only the player's layer cost ten thousand tiny searches,
// not a sort through each other. The pairs they find live in a pair cache of our own, worked out
// by Bullet's dispatcher.
struct PhysicsWorld::Impl {
    // Bullet asks the dispatcher before it works out a pair; this is where ignore pairs and
    // layer matrix changes made since the pair was found take effect.
    struct Dispatcher : btCollisionDispatcher {
        Impl& impl;
        Dispatcher(btCollisionConfiguration* c, Impl& i) : btCollisionDispatcher(c), impl(i) {}
        bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
            if (!impl.may_touch(a, b)) return false;
            return impl.ignores.empty() ||
                   !impl.ignores.contains(pair_key(serial_of(a), serial_of(b)));
        }
    };

    Host& host;
    // Records and their links outlive Bullet's world, which still walks its objects when it
    // goes. Bullet's objects sit in blocks in record order, never moved: a sync that places a
    // walking crowd writes them one after another instead of all over the heap.
    static constexpr std::size_t kLinkBlock = 256;
    std::vector<std::unique_ptr<Link[]>> link_blocks;
    std::vector<Record> records;
    std::vector<Slot> slots;  // one per record
    // Per record, its object's node (-1: a free record); per node, its parent's (-1: none). Kept
    // apart from the slots and nodes, so that a sync passing over what did not move reads only
    // packed arrays, not records a worker has just written.
    std::vector<int> slot_node;
    std::vector<int> node_parent;
    // Per record, what the next sync must look at besides a move of its object: kLook (its
    // settings changed, or it is new) and kFat (its query bounds are to shrink once it stands
    // still).
    static constexpr uint8_t kLook = 1, kFat = 2;
    std::vector<uint8_t> visit;
    // Per record, the host frame of the last sync that moved it: kept apart, so that telling
    // which fat bounds may shrink reads a packed array, not every record.
    std::vector<uint64_t> moved_at;
    // Per record, what this sync's parallel pass already did of its turn (see prepare_moves).
    static constexpr uint8_t kNotPrepared = 0, kMovedInside = 1, kMovedBoxed = 2;
    std::vector<uint8_t> prepared;
    // The objects of the colliders and their ancestors, and per node what changed since the
    // last sync: kPlaced (its placement, or an ancestor's), kRelinked (its chain of parents),
    // kLayer (its own layer).
    static constexpr uint8_t kPlaced = 1, kRelinked = 2, kLayer = 4;
    std::vector<Node> nodes;
    std::vector<uint8_t> node_change;
    std::vector<uint8_t> node_inherited;  // place_nodes' scratch, swapped with node_change
    bool any_placed = false;              // this sync: some node's placement changed
    std::size_t free_nodes = 0;
    bool renumber_due = false;
    std::vector<Object*> moved;
    std::vector<int> free_records;
    std::size_t live_records = 0;
    std::size_t trigger_records = 0;

    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config, *this};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    // Triggers answer only the queries that ask for them, so they sit in a world of their own:
    // a shot's ray does not walk through every zombie's wide notice volume.
    btDbvtBroadphase trigger_broadphase;
    btCollisionWorld trigger_world{&dispatcher, &trigger_broadphase, &config};
    // Bullet numbers the proxies of each broadphase on its own; the sensor pair cache orders and
    // finds its pairs by those numbers, so both broadphases draw them from this one sequence.
    int next_proxy_id = 0;
    btDbvt trees[32];
    // Only the trees of layers that some trigger's layer may touch are searched; the others are
    // left alone while nobody looks, and brought up to date when a search first needs them.
    int triggers_on_layer[32] = {};
    uint32_t stale_trees = 0;
    uint32_t kept_trees = kAllLayers;  // as worked out at the start of the current sync
    // The sensor searches decide which pairs exist; the cache must not second-guess them with
    // the proxies' filter bits (which serve the queries).
    struct TakeEveryPair : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy*, btBroadphaseProxy*) const override {
            return true;
        }
    } take_every_pair;
    btHashedOverlappingPairCache sensor_pairs;
    int stamp = 0;

    uint32_t matrix[32];
    std::unordered_set<uint64_t> ignores;
    std::unordered_map<const Object*, int> bodies;
    bool bodies_dirty = false;
    uint32_t next_serial = 0;

    std::vector<Contact> contacts;  // sorted by key: the contacts as of the last step
    std::vector<Contact> next;
    std::vector<Found> found;
    std::vector<Contact> exits;
    std::vector<std::size_t> enters;  // indices into `next`
    std::vector<Ref<Object>> stand_ins;

    std::vector<ScratchHit> scratch;
    std::vector<const btCollisionObject*> overlap_scratch;
    btSphereShape cast_sphere{0.5f};
    btSphereShape overlap_sphere{0.5f};
    btCollisionObject overlap_object;

    explicit Impl(Host& h) : host(h) {
        host.watch_moves();
        std::fill(std::begin(matrix), std::end(matrix), kAllLayers);
        broadphase.m_deferedcollide = true;  // the query broadphases never pair
        trigger_broadphase.m_deferedcollide = true;
        sensor_pairs.setOverlapFilterCallback(&take_every_pair);
        overlap_object.setCollisionShape(&overlap_sphere);
    }

    ~Impl() {
        for (Record& r : records) {
            if (!r.collider) continue;
            Collider& c = *r.collider;
            remove(c);
            c.world_ = nullptr;
        }
    }

    // The layers whose sensor trees some trigger searches under the current layer matrix.
    uint32_t searched_trees() const {
        uint32_t m = 0;
        for (int l = 0; l < 32; ++l)
            if (triggers_on_layer[l]) m |= matrix[l];
        return m;
    }

    void count_trigger(int layer, bool trigger, int by) {
        if (trigger) triggers_on_layer[layer] += by;
    }

    bool may_touch(const btCollisionObject* a, const btCollisionObject* b) const {
        if (!is_trigger(a) && !is_trigger(b)) return false;
        if (body_of(a) == body_of(b)) return false;
        return (matrix[layer_of(a)] >> layer_of(b)) & 1u;
    }

    int body_key(const Object& o) const {
        if (!bodies.empty())
            for (const Object* p = &o; p; p = p->parent())
                if (bodies.contains(p)) return static_cast<int>(p->order());
        return static_cast<int>(o.order());
    }

    Link* link_at(std::size_t i) {
        while (link_blocks.size() <= i / kLinkBlock)
            link_blocks.push_back(std::make_unique<Link[]>(kLinkBlock));
        return &link_blocks[i / kLinkBlock][i % kLinkBlock];
    }

    std::size_t index_of(const Record& r) const {
        return static_cast<std::size_t>(&r - records.data());
    }

    // Where a collider's shape stands: its object's placement and the shape's centre.
    static btTransform placed(const Slot& s) {
        const Pose& p = s.pose;
        const Vec3 origin = p.pos + p.rot * gw::scale(p.scale, s.center);
        return btTransform(to_bt(p.rot), to_bt(origin));
    }

    // The bounds Bullet's shape would give at `xf`, worked out from the slot alone (the same
    // sums as Bullet's, so the same bits).
    static void bounds_at(const Slot& s, const btTransform& xf, btVector3& lo, btVector3& hi) {
        const btVector3& centre = xf.getOrigin();
        switch (s.bounds) {
            case Bounds::Round:
                lo = centre - s.half;
                hi = centre + s.half;
                break;
            case Bounds::Turned: {
                const btMatrix3x3 abs_b = xf.getBasis().absolute();
                const btVector3 extent = s.half.dot3(abs_b[0], abs_b[1], abs_b[2]);
                lo = centre - extent;
                hi = centre + extent;
                break;
            }
            case Bounds::Asked:
                s.co->getCollisionShape()->getAabb(xf, lo, hi);
                break;
        }
#ifndef NDEBUG
        btVector3 blo, bhi;
        s.co->getCollisionShape()->getAabb(xf, blo, bhi);
        auto same = [](const btVector3& a, const btVector3& b) {
            for (int k = 0; k < 3; ++k)
                if (std::bit_cast<uint32_t>(a[k]) != std::bit_cast<uint32_t>(b[k])) return false;
            return true;
        };
        assert(same(blo, lo) && same(bhi, hi) && "packed bounds differ from the shape's");
        (void)same;
#endif
    }

    // How the slot's bounds follow the record's shape, read once per shape build.
    static void learn_bounds(Slot& s, const btCollisionShape& shape) {
        s.bounds = Bounds::Asked;
        switch (shape.getShapeType()) {
            case SPHERE_SHAPE_PROXYTYPE: {
                const btScalar m = shape.getMargin();
                s.half = btVector3(m, m, m);
                s.bounds = Bounds::Round;
                break;
            }
            case CAPSULE_SHAPE_PROXYTYPE: {
                auto& c = static_cast<const btCapsuleShape&>(shape);
                btVector3 h(c.getRadius(), c.getRadius(), c.getRadius());
                h[c.getUpAxis()] = c.getRadius() + c.getHalfHeight();
                s.half = h;
                s.bounds = Bounds::Turned;
                break;
            }
            case BOX_SHAPE_PROXYTYPE: {
                auto& b = static_cast<const btBoxShape&>(shape);
                const btScalar m = b.getMargin();
                s.half = b.getHalfExtentsWithoutMargin() + btVector3(m, m, m);
                s.bounds = Bounds::Turned;
                break;
            }
            default:
                break;
        }
    }

    // Bounds for both structures from one computation. While a collider moves, both hold
    // bounds a little larger than it, so that a walking zombie updates them every few frames,
    // not every frame; once it stands still the query bounds shrink back, so that rays do not
    // test what they only pass near.
    void update_bounds(std::size_t i, const btTransform& xf, bool moving) {
        slots[i].box = exact_box(slots[i], xf);
        store_bounds(i, moving);
    }

    static btDbvtVolume exact_box(const Slot& s, const btTransform& xf) {
        btVector3 lo(0, 0, 0), hi(0, 0, 0);
        bounds_at(s, xf, lo, hi);
        return btDbvtVolume::FromMM(lo, hi);
    }

    // Hands a slot's new exact bounds to the query broadphase (through its queue) and its
    // sensor tree.
    void store_bounds(std::size_t i, bool moving) {
        const Slot& s = slots[i];
        if (!moving)
            queue_query_box(i, false);
        else if (!s.query_box.Contain(s.box))
            queue_query_box(i, true);
        store_in_tree(i);
    }

    // Hands a slot's new exact bounds to its sensor tree, or marks the tree stale if nobody
    // searches it.
    void store_in_tree(std::size_t i) {
        const Slot& s = slots[i];
        if (!((kept_trees >> s.layer) & 1u)) {
            stale_trees |= 1u << s.layer;
            return;
        }
        Record& r = records[i];
        btDbvtVolume fat = s.box;
        trees[r.layer].update(r.leaf, fat, kBoundsMargin);
    }

    // The sync hands query bounds to the two query broadphases through these queues, in record
    // order, and empties them before anything else may touch a broadphase (a record's full
    // turn, the end of the sync): each broadphase sees its calls in the same order as before,
    // and the two take theirs at once.
    struct QueryBox {
        uint32_t record;
        bool fat;  // the exact bounds with the margin round them; else the exact bounds
    };
    std::vector<QueryBox> world_boxes, trigger_boxes;

    void queue_query_box(std::size_t i, bool fat) {
        (slots[i].trigger ? trigger_boxes : world_boxes).push_back({static_cast<uint32_t>(i), fat});
    }

    void flush_query_boxes() {
        auto drain = [this](std::vector<QueryBox>& queue) {
            for (const QueryBox& q : queue) {
                btDbvtVolume box = slots[q.record].box;
                if (q.fat) box.Expand(btVector3(kBoundsMargin, kBoundsMargin, kBoundsMargin));
                set_query_box(q.record, box, q.fat);
            }
            queue.clear();
        };
        if (std::min(world_boxes.size(), trigger_boxes.size()) < kQueueSplit) {
            drain(world_boxes);
            drain(trigger_boxes);
            return;
        }
        host.service<Jobs>().parallel_for(2, 1, [&](std::size_t begin, std::size_t end, int) {
            for (std::size_t q = begin; q < end; ++q)
                drain(q == 0 ? world_boxes : trigger_boxes);
        });
    }
    static constexpr std::size_t kQueueSplit = 16;  // fewer calls than this are not handed over

    // Brings the leaves of the trees that are about to be searched but were left alone.
    void refresh_trees(uint32_t searched) {
        uint32_t refresh = searched & stale_trees;
        if (!refresh) return;
        for (std::size_t i = 0; i < records.size(); ++i) {
            Record& r = records[i];
            if (!r.collider || !((refresh >> r.layer) & 1u)) continue;
            btDbvtVolume fat = slots[i].box;
            trees[r.layer].update(r.leaf, fat, kBoundsMargin);
        }
        stale_trees &= ~refresh;
    }

    void set_query_box(std::size_t i, const btDbvtVolume& box, bool fat) {
        Slot& s = slots[i];
        s.query_box = box;
        s.fat = fat;
        uint8_t& v = visit[i];
        v = fat ? v | kFat : v & ~kFat;
        broadphase_of(records[i])
            .setAabb(s.co->getBroadphaseHandle(), box.Mins(), box.Maxs(), &dispatcher);
    }

    btDbvtBroadphase& broadphase_of(const Record& r) {
        return r.trigger ? trigger_broadphase : broadphase;
    }

    void join_world(Record& r) {
        btDbvtBroadphase& b = broadphase_of(r);
        b.m_gid = next_proxy_id;
        (r.trigger ? trigger_world : world)
            .addCollisionObject(r.co(), static_cast<int>(1u << r.layer), r.trigger ? 1 : 0);
        next_proxy_id = b.m_gid;
    }

    void leave_world(Record& r) {
        (r.trigger ? trigger_world : world).removeCollisionObject(r.co());
    }

    // Drops the sensor pairs of a collider (and with them the algorithms that use its shape).
    void drop_pairs(Record& r) {
        sensor_pairs.removeOverlappingPairsContainingProxy(r.co()->getBroadphaseHandle(),
                                                           &dispatcher);
    }

    void set_filter(Record& r) {
        r.co()->setUserIndex3(r.layer);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        r.co()->setCollisionFlags(flags);
        if (btBroadphaseProxy* p = r.co()->getBroadphaseHandle()) {
            p->m_collisionFilterGroup = static_cast<int>(1u << r.layer);
            p->m_collisionFilterMask = r.trigger ? 1 : 0;
        }
    }

    void build_shape(Record& r) {
        Slot& slot = slots[index_of(r)];
        slot.center = r.key.center;
        ShapeStore s;
        Vec3 as = abs3(slot.pose.scale);
        const ShapeKey& k = r.key;
        switch (k.kind) {
            case ShapeKey::Kind::Sphere:
                s.root = std::make_unique<btSphereShape>(k.a * std::max({as.x, as.y, as.z}));
                break;
            case ShapeKey::Kind::Capsule: {
                float along = k.axis == 0 ? as.x : k.axis == 1 ? as.y : as.z;
                float across = k.axis == 0   ? std::max(as.y, as.z)
                               : k.axis == 1 ? std::max(as.x, as.z)
                                             : std::max(as.x, as.y);
                float radius = k.a * across;
                float cylinder = std::max(0.f, k.b * along - 2 * radius);
                if (k.axis == 0)
                    s.root = std::make_unique<btCapsuleShapeX>(radius, cylinder);
                else if (k.axis == 1)
                    s.root = std::make_unique<btCapsuleShape>(radius, cylinder);
                else
                    s.root = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
                break;
            }
            case ShapeKey::Kind::Box:
                s.root = make_box(gw::scale(k.size, as) * 0.5f);
                break;
            case ShapeKey::Kind::Mesh:
                build_mesh(s, static_cast<const MeshCollider&>(*r.collider), slot.pose.scale);
                break;
        }
        r.shape = std::move(s);
        r.co()->setCollisionShape(r.shape.root.get());
        learn_bounds(slot, *r.shape.root);
    }

    static void build_mesh(ShapeStore& s, const MeshCollider& m, const Vec3& scale) {
        std::unique_ptr<btCollisionShape> tris;
        if (!m.mesh.triangles.empty()) {
            s.vertices.reserve(m.mesh.vertices.size() * 3);
            for (const Vec3& v : m.mesh.vertices) {
                Vec3 p = gw::scale(scale, v);
                s.vertices.insert(s.vertices.end(), {p.x, p.y, p.z});
            }
            s.indices = m.mesh.triangles;
            s.mesh = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(s.indices.size() / 3), s.indices.data(), 3 * sizeof(int),
                static_cast<int>(m.mesh.vertices.size()), s.vertices.data(), 3 * sizeof(btScalar));
            tris = std::make_unique<btBvhTriangleMeshShape>(s.mesh.get(), true);
        }
        if (m.boxes.empty()) {
            if (tris)
                s.root = std::move(tris);
            else
                s.root = std::make_unique<btEmptyShape>();
            return;
        }
        auto compound = std::make_unique<btCompoundShape>();
        if (tris) {
            compound->addChildShape(btTransform::getIdentity(), tris.get());
            s.parts.push_back(std::move(tris));
        }
        Vec3 as = abs3(scale);
        for (const LevelBox& b : m.boxes) {
            auto box = make_box(gw::scale(b.size, as) * 0.5f);
            compound->addChildShape(
                btTransform(to_bt(normalized(b.rotation)), to_bt(gw::scale(scale, b.center))),
                box.get());
            s.parts.push_back(std::move(box));
        }
        s.root = std::move(compound);
    }

    // --- the objects' nodes ---

    // The node of an object, made (with its ancestors') if it has none. Its placement is worked
    // out from its parent node's, which the next sync brings up to date if that moved meanwhile.
    int node_for(Object& o) {
        if (o.physics_node >= 0) return o.physics_node;
        const int p = o.parent() ? node_for(*o.parent()) : -1;
        if (p >= 0) ++nodes[static_cast<std::size_t>(p)].refs;
        Node n;
        n.layer = o.layer();
        n.local = local_pose(o);
        n.world = p >= 0 ? compose(nodes[static_cast<std::size_t>(p)].world, n.local) : n.local;
        n.object = Ref<Object>(&o);
        const int i = static_cast<int>(nodes.size());
        nodes.push_back(std::move(n));
        node_parent.push_back(p);
        node_change.push_back(kPlaced | kRelinked | kLayer);
        o.physics_node = i;
        return i;
    }

    // A collider or a child node lets go of node i; a node nobody holds goes, and lets go of its
    // parent. Its object may be gone already (a child moved away, then its old parent destroyed).
    void release(int i) {
        while (i >= 0) {
            Node& n = nodes[static_cast<std::size_t>(i)];
            if (--n.refs > 0) return;
            if (Object* o = n.object.get()) o->physics_node = -1;
            const int p = node_parent[static_cast<std::size_t>(i)];
            n = Node{};
            node_parent[static_cast<std::size_t>(i)] = -1;
            node_change[static_cast<std::size_t>(i)] = 0;
            ++free_nodes;
            i = p;
        }
    }

    // Puts parents before their children again (after an object moved under a later node) and
    // drops the free slots. Rare: a change of parent or many colliders gone.
    void renumber() {
        const std::size_t n = nodes.size();
        std::vector<int> depth(n, -1);
        for (std::size_t i = 0; i < n; ++i) {
            if (nodes[i].refs == 0) continue;
            int d = 0;
            for (int p = node_parent[i]; p >= 0; p = node_parent[static_cast<std::size_t>(p)])
                ++d;
            depth[i] = d;
        }
        std::vector<int> order;
        for (std::size_t i = 0; i < n; ++i)
            if (depth[i] >= 0) order.push_back(static_cast<int>(i));
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return depth[static_cast<std::size_t>(a)] < depth[static_cast<std::size_t>(b)];
        });
        std::vector<int> to(n, -1);
        for (std::size_t k = 0; k < order.size(); ++k)
            to[static_cast<std::size_t>(order[k])] = static_cast<int>(k);
        std::vector<Node> moved_nodes;
        std::vector<int> moved_parent;
        std::vector<uint8_t> moved_change;
        moved_nodes.reserve(order.size());
        moved_parent.reserve(order.size());
        moved_change.reserve(order.size());
        for (int old : order) {
            Node& x = nodes[static_cast<std::size_t>(old)];
            const int p = node_parent[static_cast<std::size_t>(old)];
            moved_parent.push_back(p >= 0 ? to[static_cast<std::size_t>(p)] : -1);
            if (Object* o = x.object.get()) o->physics_node = to[static_cast<std::size_t>(old)];
            moved_change.push_back(node_change[static_cast<std::size_t>(old)]);
            moved_nodes.push_back(std::move(x));
        }
        nodes.swap(moved_nodes);
        node_parent.swap(moved_parent);
        node_change.swap(moved_change);
        for (int& node : slot_node)
            if (node >= 0) node = to[static_cast<std::size_t>(node)];
        free_nodes = 0;
        renumber_due = false;
    }

    // --- colliders in and out ---

    void add(Collider& c, PhysicsWorld& owner) {
        if (c.record_ >= 0) return;
        c.world_ = &owner;
        if (!c.serial_) c.serial_ = ++next_serial;
        int index;
        if (!free_records.empty()) {
            index = free_records.back();
            free_records.pop_back();
        } else {
            index = static_cast<int>(records.size());
            records.emplace_back();
            slots.emplace_back();
            slot_node.push_back(-1);
            visit.push_back(0);
            moved_at.push_back(0);
            prepared.push_back(kNotPrepared);
        }
        const auto i = static_cast<std::size_t>(index);
        Record& r = records[i];
        r.collider = &c;
        r.object = &c.object();
        if (!r.link) r.link = link_at(i);
        r.link->collider = &c;
        r.link->collider_ref = Ref<Collider>(&c);
        r.link->object_ref = Ref<Object>(r.object);
        r.co()->setUserPointer(r.link);
        r.co()->setUserIndex(static_cast<int>(c.serial_));
        r.co()->setActivationState(DISABLE_DEACTIVATION);
        Slot& s = slots[i];
        s = Slot{};
        s.co = r.co();
        const int node = node_for(*r.object);
        slot_node[i] = node;
        ++nodes[static_cast<std::size_t>(node)].refs;
        s.pose = world_of(*r.object);
        r.key = c.shape_key();
        r.layer = r.object->layer();
        s.layer = static_cast<uint8_t>(r.layer);
        r.trigger = c.isTrigger;
        s.trigger = r.trigger;
        r.co()->setUserIndex2(body_key(*r.object));
        build_shape(r);
        r.co()->setWorldTransform(placed(s));
        set_filter(r);
        join_world(r);
        btVector3 lo, hi;
        r.co()->getCollisionShape()->getAabb(r.co()->getWorldTransform(), lo, hi);
        s.box = btDbvtVolume::FromMM(lo, hi);
        s.query_box = btDbvtVolume::FromMM(lo, hi);
        r.leaf = trees[r.layer].insert(s.box, r.co());
        // Its first sync looks at it too: code that adds a collider and then sets its size
        // need not say so.
        visit[i] = kLook;
        c.record_ = index;
        ++live_records;
        if (r.trigger) ++trigger_records;
        count_trigger(r.layer, r.trigger, 1);
    }

    void remove(Collider& c) {
        if (c.record_ < 0) return;
        const auto i = static_cast<std::size_t>(c.record_);
        Record& r = records[i];
        drop_pairs(r);
        trees[r.layer].remove(r.leaf);
        r.leaf = nullptr;
        leave_world(r);
        r.co()->setCollisionShape(nullptr);
        r.shape = {};
        r.link->collider = nullptr;
        r.link->collider_ref.reset();
        r.link->object_ref.reset();
        if (r.trigger) --trigger_records;
        count_trigger(r.layer, r.trigger, -1);
        release(slot_node[i]);
        slot_node[i] = -1;
        slots[i] = Slot{};
        visit[i] = 0;
        r.collider = nullptr;
        r.object = nullptr;
        free_records.push_back(c.record_);
        c.record_ = -1;
        --live_records;
    }

    // --- sync ---

    // Objects the host lists are scattered on the heap: asking for later ones while working on
    // this one lets the waits overlap.
    static constexpr std::size_t kListAhead = 8;

    // Reads what changed of each listed object into its node: its placement, its parent, its
    // layer. The only visit to the objects.
    void read_moved() {
        host.take_moved(moved);
        const std::size_t n = moved.size();
        for (std::size_t m = 0; m < n; ++m) {
            if (m + kListAhead < n)
                if (const Object* a = moved[m + kListAhead]) __builtin_prefetch(&a->physics_node);
            Object* o = moved[m];
            if (!o || o->physics_node < 0) continue;
            const int i = o->physics_node;
            const int p = o->parent() ? node_for(*o->parent()) : -1;
            Node& x = nodes[static_cast<std::size_t>(i)];
            uint8_t& change = node_change[static_cast<std::size_t>(i)];
            int& parent = node_parent[static_cast<std::size_t>(i)];
            if (p != parent) {
                if (p >= 0) ++nodes[static_cast<std::size_t>(p)].refs;
                const int old = parent;
                parent = p;
                release(old);
                change |= kPlaced | kRelinked;
                if (p > i) renumber_due = true;
            }
            const Pose l = local_pose(*o);
            if (!(l.pos == x.local.pos) || !(l.rot == x.local.rot) || !(l.scale == x.local.scale)) {
                x.local = l;
                change |= kPlaced;
            }
            if (o->layer() != x.layer) {
                x.layer = o->layer();
                change |= kLayer;
            }
        }
    }

    // Every node placed once where it or an ancestor moved, across the workers. A node works out
    // the new placement of its moved ancestors itself, from the highest one down, with the same
    // products as a pass in parent-first order, so the same bits; it reads its ancestors' own
    // placements only, never a world placement another worker may be writing. Its change comes
    // out with what it inherits (an ancestor placed or relinked), as the later passes read it.
    void place_nodes() {
        const std::size_t n = nodes.size();
        any_placed = std::any_of(node_change.begin(), node_change.end(),
                                 [](uint8_t c) { return (c & kPlaced) != 0; });
        if (!any_placed) return;  // then nobody inherits anything either
        node_inherited.resize(n);
        Jobs& jobs = host.service<Jobs>();
        const std::size_t grain = grain_for(jobs, n);
        std::atomic<bool> deep{false};
        jobs.parallel_for(n, grain, [&](std::size_t begin, std::size_t end, int) {
            for (std::size_t i = begin; i < end; ++i)
                if (!place_node(i)) deep.store(true, std::memory_order_relaxed);
        });
        node_change.swap(node_inherited);
        if (deep.load(std::memory_order_relaxed)) place_deep_nodes();
    }

    static constexpr int kChain = 32;  // ancestors a node places itself; deeper ones go in order
    static constexpr uint8_t kDeep = 0x80;

    // False when the node stands deeper than kChain under a moved ancestor: left to the ordered
    // pass, marked kDeep.
    // A free node has no parent and no change, so it comes out unchanged without a look at it.
    bool place_node(std::size_t i) {
        const uint8_t own = node_change[i];
        uint8_t& out = node_inherited[i];
        int chain[kChain];
        int depth = 0;
        int top = -1;  // the chain's highest placed node
        uint8_t inherited = 0;
        for (int a = static_cast<int>(i); a >= 0; a = node_parent[static_cast<std::size_t>(a)]) {
            const uint8_t c = node_change[static_cast<std::size_t>(a)];
            if (a != static_cast<int>(i)) inherited |= c & (kPlaced | kRelinked);
            if (depth < kChain) chain[depth] = a;
            if (c & kPlaced) top = depth;
            ++depth;
        }
        out = own | inherited;
        if (top < 0) return true;
        if (top >= kChain) {
            out |= kDeep;
            return false;
        }
        const Node& t = nodes[static_cast<std::size_t>(chain[top])];
        const int above = node_parent[static_cast<std::size_t>(chain[top])];
        Pose w =
            above >= 0 ? compose(nodes[static_cast<std::size_t>(above)].world, t.local) : t.local;
        for (int k = top - 1; k >= 0; --k)
            w = compose(w, nodes[static_cast<std::size_t>(chain[k])].local);
        nodes[i].world = w;
        return true;
    }

    // The nodes below a very deep moved ancestor, in order: each from its parent's placement,
    // which an earlier node of the array settled.
    void place_deep_nodes() {
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            uint8_t& change = node_change[i];
            if (!(change & kDeep)) continue;
            change &= static_cast<uint8_t>(~kDeep);
            Node& x = nodes[i];
            x.world = compose(nodes[static_cast<std::size_t>(node_parent[i])].world, x.local);
        }
    }

#ifndef NDEBUG
    // What is not looked at must be as the last sync left it: a way of moving an object or
    // changing a collider that does not tell the world would leave its collider behind.
    void check_unlooked() {
        auto same = [](float a, float b) { return a == b || (a != a && b != b); };
        auto same3 = [&](const Vec3& a, const Vec3& b) {
            return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z);
        };
        auto same_pose = [&](const Pose& a, const Pose& b) {
            return same3(a.pos, b.pos) && same3(a.scale, b.scale) && same(a.rot.x, b.rot.x) &&
                   same(a.rot.y, b.rot.y) && same(a.rot.z, b.rot.z) && same(a.rot.w, b.rot.w);
        };
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const Node& x = nodes[i];
            if (x.refs == 0) continue;
            const Object* o = x.object.get();
            assert(o && o->physics_node == static_cast<int>(i));
            const int p = o->parent() ? o->parent()->physics_node : -1;
            const bool still = p == node_parent[i] && same_pose(local_pose(*o), x.local) &&
                               same_pose(world_of(*o), x.world) && o->layer() == x.layer;
            assert(still && "an object changed without telling the physics world");
            (void)still;
        }
        for (std::size_t i = 0; i < records.size(); ++i) {
            const Record& r = records[i];
            if (!r.collider || (visit[i] & kLook)) continue;
            const Slot& s = slots[i];
            const bool still =
                same_shape(*r.collider, r.key) && r.collider->isTrigger == r.trigger &&
                ((node_change[static_cast<std::size_t>(slot_node[i])] & kPlaced) ||
                 same_pose(s.pose, nodes[static_cast<std::size_t>(slot_node[i])].world));
            assert(still && "a collider changed without telling the physics world");
            (void)still;
        }
    }
#endif

    // The plain moves, worked out across the job system's workers before the ordered pass: a
    // collider whose object moved and nothing else about it changed gets its placement, its
    // Bullet transform and its exact bounds here, each from its own slot and node alone. Where
    // its bounds still fit both structures' (fat) boxes, as a walking crowd's do most frames,
    // its turn is over; otherwise the ordered pass hands the new bounds on, in record order,
    // so Bullet's trees see the same calls in the same order as before.
    void prepare_moves(uint64_t frame) {
        if (!any_placed) return;  // nothing moved: nothing to prepare, and prepared[] is all clear
        Jobs& jobs = host.service<Jobs>();
        const std::size_t n = slots.size();
        const std::size_t grain = grain_for(jobs, n);
        std::atomic<uint32_t> stale{0};
        jobs.parallel_for(n, grain, [&](std::size_t begin, std::size_t end, int) {
            uint32_t chunk_stale = 0;
            for (std::size_t i = begin; i < end; ++i)
                prepared[i] = prepare_move(i, frame, chunk_stale);
            if (chunk_stale) stale.fetch_or(chunk_stale, std::memory_order_relaxed);
        });
        stale_trees |= stale.load(std::memory_order_relaxed);
    }
    // Chunks of a parallel pass over n packed items: never under kMinChunk items (cheap work
    // does not pay for handing a chunk over), and up to 16 a thread, so that one thread held
    // up is helped out.
    static constexpr std::size_t kMinChunk = 512;
    static std::size_t grain_for(const Jobs& jobs, std::size_t n) {
        return std::max(kMinChunk, n / (16 * static_cast<std::size_t>(jobs.threads())));
    }

    uint8_t prepare_move(std::size_t i, uint64_t frame, uint32_t& stale) {
        const int node = slot_node[i];
        if (node < 0 || (visit[i] & kLook) || bodies_dirty) return kNotPrepared;
        const uint8_t change = node_change[static_cast<std::size_t>(node)];
        if ((change & (kPlaced | kRelinked | kLayer)) != kPlaced) return kNotPrepared;
        Slot& s = slots[i];
        const Node& x = nodes[static_cast<std::size_t>(node)];
        if (!(x.world.scale == s.pose.scale)) return kNotPrepared;
        if (x.world.pos == s.pose.pos && x.world.rot == s.pose.rot) return kNotPrepared;
        s.pose = x.world;
        moved_at[i] = frame;
        const btTransform xf = placed(s);
        s.co->getWorldTransform() = xf;
        s.box = exact_box(s, xf);
        if (!s.query_box.Contain(s.box)) return kMovedBoxed;
        // A tree nobody searches is brought up to date when a search first needs it.
        if (!((kept_trees >> s.layer) & 1u)) {
            stale |= 1u << s.layer;
            return kMovedInside;
        }
        return records[i].leaf->volume.Contain(s.box) ? kMovedInside : kMovedBoxed;
    }

    void sync() {
        FrameProfile::Scope profile(host.profile(), ProfilePhase::Sync);
        kept_trees = searched_trees();
        const uint64_t frame = host.clock().frame;
        read_moved();
        if (renumber_due || (free_nodes > 256 && free_nodes * 2 > nodes.size())) renumber();
        place_nodes();
        if (bodies_dirty)
            for (std::size_t i = 0; i < records.size(); ++i)
                if (records[i].collider) visit[i] |= kLook;
#ifndef NDEBUG
        check_unlooked();
#endif
        prepare_moves(frame);
        // Room for every record in the queues, taken only when records were added.
        for (std::vector<QueryBox>* q : {&world_boxes, &trigger_boxes})
            if (q->capacity() < slots.size()) q->reserve(slots.size());
        // Every record in order, as their turns always came, so Bullet sees the same calls in
        // the same order. Each reads its slot and its node; only what moved is written to Bullet.
        const std::size_t n = slots.size();
        for (std::size_t i = 0; i < n; ++i) {
            const uint8_t prep = prepared[i];
            if (prep != kNotPrepared) {
                prepared[i] = kNotPrepared;
                if (prep == kMovedBoxed) store_bounds(i, true);
                continue;
            }
            const int node = slot_node[i];
            if (node < 0) continue;
            const uint8_t change = node_change[static_cast<std::size_t>(node)];
            const bool look = visit[i] & kLook;
            if (!look && !(change & (kPlaced | kLayer))) {
                if ((visit[i] & kFat) && frame - moved_at[i] >= 2)
                    queue_query_box(i, false);  // fat, and standing still
                continue;
            }
            flush_query_boxes();
            Slot& s = slots[i];
            visit[i] &= static_cast<uint8_t>(~kLook);
            Record& r = records[i];
            const Node& x = nodes[static_cast<std::size_t>(node)];
            if ((change & kRelinked) || bodies_dirty) r.co()->setUserIndex2(body_key(*r.object));
            bool changed = false, moved = false;
            if ((look && !same_shape(*r.collider, r.key)) || !(x.world.scale == s.pose.scale)) {
                r.key = r.collider->shape_key();
                s.pose.scale = x.world.scale;
                drop_pairs(r);  // before the old shape goes: their algorithms use it
                build_shape(r);
                changed = true;
            }
            if (!(x.world.pos == s.pose.pos) || !(x.world.rot == s.pose.rot)) {
                s.pose = x.world;
                moved_at[i] = frame;
                moved = true;
            }
            btTransform xf = btTransform::getIdentity();
            if (moved || changed) {
                xf = placed(s);
                // Written in place: setWorldTransform() also counts a revision that nothing in
                // a collision-only world reads, on another cache line of Bullet's object.
                s.co->getWorldTransform() = xf;
            }
            if (look || (change & kLayer)) {
                const int layer = x.layer;
                const bool trigger = look ? r.collider->isTrigger : r.trigger;
                if (layer != r.layer || trigger != r.trigger) {
                    count_trigger(r.layer, r.trigger, -1);
                    count_trigger(layer, trigger, 1);
                    if (layer != r.layer) {
                        trees[r.layer].remove(r.leaf);
                        r.leaf = trees[layer].insert(s.box, r.co());
                        r.layer = layer;
                        s.layer = static_cast<uint8_t>(layer);
                        changed = true;
                    }
                    set_filter(r);
                    if (trigger != r.trigger) {
                        trigger ? ++trigger_records : --trigger_records;
                        // Its proxy goes with it to the other world; no sensor pair may keep it.
                        drop_pairs(r);
                        leave_world(r);
                        r.trigger = trigger;
                        s.trigger = trigger;
                        set_filter(r);
                        join_world(r);
                        set_query_box(i, s.query_box, s.fat);
                    }
                    if (changed && !moved) xf = placed(s);
                }
            }
            // Standing still means no move seen during the whole of the last frame: with a sync
            // at step 4 and another for a query after the frame, a walking zombie shows its move
            // to only one of them, and shrinking at the other would widen the bounds again at the
            // next move, twice a frame.
            if (moved || changed)
                update_bounds(i, xf, moved);
            else if (s.fat && frame - moved_at[i] >= 2)
                queue_query_box(i, false);
        }
        flush_query_boxes();
        std::fill(node_change.begin(), node_change.end(), uint8_t{0});
        bodies_dirty = false;
    }

    // --- trigger contacts ---

    // What the searches of one chunk of slots found: the pairs settled exactly, and the pairs
    // for Bullet's pair tests, in the order the chunk met them. Kept across frames for their room.
    struct Searched {
        std::vector<Found> found;
        std::vector<std::pair<btCollisionObject*, btCollisionObject*>> for_bullet;
    };
    std::vector<Searched> searched;

    // Collects the pairs a trigger's bounds meet in one sensor tree. Reads the world only, so
    // many run at once.
    struct SensorSearch : btDbvt::ICollide {
        const Impl& impl;
        btCollisionObject* self;
        Searched& out;
        SensorSearch(const Impl& i, btCollisionObject* s, Searched& o) : impl(i), self(s), out(o) {}
        void Process(const btDbvtNode* leaf) override {
            auto* other = static_cast<btCollisionObject*>(leaf->data);
            // Two triggers find each other: the older one keeps the pair.
            if (other == self || (is_trigger(other) && serial_of(other) < serial_of(self))) return;
            if (!impl.may_touch(self, other)) return;
            // A sphere against a sphere or a capsule (the zombies' volumes against the player)
            // is settled here, exactly; other shapes go to Bullet's pair tests.
            Round x, y;
            if (round_of(*self, x) && round_of(*other, y) && (x.sphere || y.sphere)) {
                const uint64_t key = pair_key(serial_of(self), serial_of(other));
                if (!impl.ignores.empty() && impl.ignores.contains(key)) return;
                if (!(x.sphere ? sphere_overlaps(x, y) : sphere_overlaps(y, x))) return;
                const btCollisionObject* a = self;
                const btCollisionObject* b = other;
                if (serial_of(a) > serial_of(b)) std::swap(a, b);
                out.found.push_back({key, collider_of(a), collider_of(b)});
                return;
            }
            out.for_bullet.emplace_back(self, other);
        }
    };

    // Each trigger searches the trees of the layers it may touch, read from the packed slots,
    // chunks of slots across the workers. A tree whose whole bounds it misses (a crowd's notice
    // volumes far from the one player) is passed over before a search is set up. The chunks'
    // finds are then taken in slot order, so Bullet's pair cache sees the pairs in the same
    // order as one search after another would give them.
    void search_triggers() {
        Jobs& jobs = host.service<Jobs>();
        const std::size_t n = slots.size();
        const std::size_t grain = grain_for(jobs, n);
        const std::size_t chunks = (n + grain - 1) / grain;
        if (searched.size() < chunks) searched.resize(chunks);
        // By chunk number, each chunk of `grain` slots with its own finds.
        jobs.parallel_for(chunks, 1, [&](std::size_t first, std::size_t last, int) {
            for (std::size_t c = first; c < last; ++c) {
                Searched& out = searched[c];
                out.found.clear();
                // Room for a contact per slot, so a crowd walking from chunk to chunk grows none.
                if (out.found.capacity() < grain) out.found.reserve(grain);
                out.for_bullet.clear();
                for (std::size_t i = c * grain, end = std::min(n, i + grain); i < end; ++i) {
                    const Slot& s = slots[i];
                    if (!s.co || !s.trigger) continue;
                    for (uint32_t row = matrix[s.layer]; row; row &= row - 1) {
                        const btDbvt& tree = trees[std::countr_zero(row)];
                        if (!tree.m_root || !Intersect(tree.m_root->volume, s.box)) continue;
                        SensorSearch search(*this, s.co, out);
                        tree.collideTV(tree.m_root, s.box, search);
                    }
                }
            }
        });
        for (std::size_t c = 0; c < chunks; ++c) {
            const Searched& out = searched[c];
            found.insert(found.end(), out.found.begin(), out.found.end());
            for (const auto& [self, other] : out.for_bullet) {
                btBroadphasePair* p = sensor_pairs.addOverlappingPair(self->getBroadphaseHandle(),
                                                                      other->getBroadphaseHandle());
                if (p) p->m_internalTmpValue = stamp;
            }
        }
    }

    void find_contacts() {
        found.clear();
        // Points are rebuilt from this frame's placement alone: nothing carries over.
        for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i)
            dispatcher.getManifoldByIndexInternal(i)->clearManifold();
        ++stamp;
        if (trigger_records > 0) {
            refresh_trees(searched_trees());
            search_triggers();
        }
        btBroadphasePairArray& pairs = sensor_pairs.getOverlappingPairArray();
        for (int i = pairs.size() - 1; i >= 0; --i)
            if (pairs[i].m_internalTmpValue != stamp)
                sensor_pairs.removeOverlappingPair(pairs[i].m_pProxy0, pairs[i].m_pProxy1,
                                                   &dispatcher);
        if (pairs.size() > 0) dispatch_pairs();
        std::sort(found.begin(), found.end(),
                  [](const Found& x, const Found& y) { return x.key < y.key; });
        found.erase(std::unique(found.begin(), found.end(),
                                [](const Found& x, const Found& y) { return x.key == y.key; }),
                    found.end());
    }

    // Bullet works out the pairs it keeps; those whose shapes overlap are found.
    void dispatch_pairs() {
        dispatcher.dispatchAllCollisionPairs(&sensor_pairs, world.getDispatchInfo(), &dispatcher);
        for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            bool touching = false;
            for (int k = 0; k < m->getNumContacts() && !touching; ++k)
                touching = m->getContactPoint(k).getDistance() < 0;
            if (!touching) continue;
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            if (serial_of(a) > serial_of(b)) std::swap(a, b);
            found.push_back({pair_key(serial_of(a), serial_of(b)), collider_of(a), collider_of(b)});
        }
    }

    static bool live(const Collider* c) {
        return c && !c->destroyed() && c->is_active_and_enabled();
    }

    void deliver(Collider& self, Collider& other, bool enter) {
        Object& o = self.object();
        for (std::size_t i = 0; i < o.components().size(); ++i) {
            Component* c = o.components()[i].get();
            if (c->destroyed() || !c->is_active_and_enabled()) continue;
            if (enter)
                host.guard("on_trigger_enter", [&] { c->on_trigger_enter(other); });
            else
                host.guard("on_trigger_exit", [&] { c->on_trigger_exit(other); });
        }
    }

    void triggers() {
        // Room for one contact per trigger, taken as triggers come rather than frame by frame
        // while a crowd closes in on the player.
        if (contacts.capacity() < trigger_records) {
            contacts.reserve(trigger_records);
            next.reserve(trigger_records);
            found.reserve(trigger_records);
            exits.reserve(trigger_records);
            enters.reserve(trigger_records);
        }
        find_contacts();
        next.clear();
        exits.clear();
        enters.clear();
        std::size_t i = 0, j = 0;
        while (i < contacts.size() || j < found.size()) {
            if (j == found.size() || (i < contacts.size() && contacts[i].key < found[j].key)) {
                exits.push_back(contacts[i++]);
            } else if (i == contacts.size() || found[j].key < contacts[i].key) {
                enters.push_back(next.size());
                next.push_back({found[j].key, found[j].a, found[j].b, true});
                ++j;
            } else {
                next.push_back(contacts[i]);
                ++i, ++j;
            }
        }
        contacts.swap(next);

        for (Contact& e : exits) {
            Collider* a = e.a.get();
            Collider* b = e.b.get();
            if (!a || !b) continue;
            deliver(*a, *b, false);
            deliver(*b, *a, false);
        }
        for (std::size_t k : enters) {
            Contact& n = contacts[k];
            Collider* a = n.a.get();
            Collider* b = n.b.get();
            // A collider that an earlier call switched off never enters; nor will it exit.
            if (!live(a) || !live(b)) {
                n.live = false;
                continue;
            }
            deliver(*a, *b, true);
            deliver(*b, *a, true);
        }
        if (!enters.empty()) std::erase_if(contacts, [](const Contact& c) { return !c.live; });

        for (Ref<Object>& s : stand_ins)
            if (Object* o = s.get()) host.destroy(*o);
        stand_ins.clear();
    }

    // A collider is going for good: its contacts with survivors keep a stand-in to exit with.
    void destroyed(Collider& c) {
        if (c.has_ignores_) {
            std::erase_if(ignores, [&](uint64_t k) {
                return static_cast<uint32_t>(k >> 32) == c.serial_ ||
                       static_cast<uint32_t>(k) == c.serial_;
            });
            c.has_ignores_ = false;
        }
        if (!c.serial_) return;
        Collider* stand_in = nullptr;
        for (Contact& k : contacts) {
            bool is_a = k.a.get() == &c;
            if (!is_a && k.b.get() != &c) continue;
            Collider* other = is_a ? k.b.get() : k.a.get();
            if (!other || other->destroyed() || other->object().destroyed()) {
                k.live = false;
                continue;
            }
            if (!stand_in) stand_in = make_stand_in(c);
            (is_a ? k.a : k.b) = Ref<Collider>(stand_in);
        }
        std::erase_if(contacts, [](const Contact& k) { return !k.live; });
    }

    Collider* make_stand_in(const Collider& c) {
        const Object& o = c.object();
        Object& s = host.create_unawake(o.name());
        s.set_tag(o.tag());
        s.set_layer(o.layer());
        s.set_local_position(o.position());
        s.set_local_rotation(o.rotation());
        s.set_local_scale(o.lossy_scale());
        host.dont_destroy_on_load(s);
        auto& copy = static_cast<Collider&>(s.add_component(c.copy_settings()));
        stand_ins.emplace_back(&s);
        return &copy;
    }

    // --- queries ---

    static bool ray_setup(const Vec3& direction, float& max_distance, Vec3& unit) {
        unit = normalized(direction);
        if (unit == Vec3{} || !(max_distance > 0)) return false;
        max_distance = std::min(max_distance, kMaxCastDistance);
        return true;
    }

    static void fill(RaycastHit& hit, const Vec3& origin, const Vec3& unit, float distance,
                     const btVector3& normal, const btCollisionObject* o) {
        const Link& b = link_of(o);
        hit.distance = distance;
        hit.point = origin + unit * distance;
        hit.normal = normalized(from_bt(normal));
        hit.collider = b.collider_ref;
        hit.object = b.object_ref;
    }
};

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Host& host) : impl_(std::make_unique<Impl>(host)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::step(FramePhase phase) {
    if (phase != FramePhase::Triggers) return;
    impl_->sync();
    FrameProfile::Scope profile(impl_->host.profile(), ProfilePhase::Triggers);
    impl_->triggers();
}

void PhysicsWorld::sync_transforms() {
    impl_->sync();
}

void PhysicsWorld::add(Collider& c) {
    impl_->add(c, *this);
}
void PhysicsWorld::remove(Collider& c) {
    impl_->remove(c);
}
void PhysicsWorld::collider_destroyed(Collider& c) {
    impl_->destroyed(c);
}
void PhysicsWorld::settings_changed(Collider& c) {
    if (c.record_ >= 0) impl_->visit[static_cast<std::size_t>(c.record_)] |= Impl::kLook;
}

void PhysicsWorld::add_body(const Object& o) {
    ++impl_->bodies[&o];
    impl_->bodies_dirty = true;
}

void PhysicsWorld::remove_body(const Object& o) {
    auto it = impl_->bodies.find(&o);
    if (it == impl_->bodies.end()) return;
    if (--it->second == 0) impl_->bodies.erase(it);
    impl_->bodies_dirty = true;
}

std::size_t PhysicsWorld::collider_count() const {
    return impl_->live_records;
}
std::size_t PhysicsWorld::contact_count() const {
    return impl_->contacts.size();
}

void PhysicsWorld::ignore_layer_collision(int a, int b, bool ignore) {
    assert(a >= 0 && a <= 31 && b >= 0 && b <= 31);
    a = std::clamp(a, 0, 31);
    b = std::clamp(b, 0, 31);
    uint32_t* m = impl_->matrix;
    if (ignore) {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    } else {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    }
}

bool PhysicsWorld::layers_collide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (impl_->matrix[a] >> b) & 1u;
}

void PhysicsWorld::reset_layer_collisions() {
    std::fill(std::begin(impl_->matrix), std::end(impl_->matrix), kAllLayers);
}

void PhysicsWorld::ignore_collision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    for (Collider* c : {&a, &b})
        if (!c->serial_) c->serial_ = ++impl_->next_serial;
    uint64_t key = pair_key(a.serial_, b.serial_);
    if (ignore) {
        impl_->ignores.insert(key);
        a.has_ignores_ = b.has_ignores_ = true;
    } else {
        impl_->ignores.erase(key);
    }
}

bool PhysicsWorld::is_ignoring(const Collider& a, const Collider& b) const {
    if (!a.serial_ || !b.serial_) return false;
    return impl_->ignores.contains(pair_key(a.serial_, b.serial_));
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                           float max_distance, uint32_t layer_mask, QueryTriggers triggers) {
    Vec3 unit;
    if (!Impl::ray_setup(direction, max_distance, unit)) return false;
    if (auto_sync_) impl_->sync();
    FrameProfile::Scope profile(impl_->host.profile(), ProfilePhase::Ray);
    btVector3 from = to_bt(origin), to = to_bt(origin + unit * max_distance);
    NearestRay cb({layer_mask, triggers == QueryTriggers::Collide});
    impl_->world.rayTest(from, to, cb);
    if (cb.filter.triggers && impl_->trigger_records > 0)
        impl_->trigger_world.rayTest(from, to, cb);
    if (!cb.m_collisionObject) return false;
    Impl::fill(hit, origin, unit, cb.m_closestHitFraction * max_distance, cb.normal,
               cb.m_collisionObject);
    return true;
}

std::size_t PhysicsWorld::raycast_all(const Vec3& origin, const Vec3& direction, float max_distance,
                                      std::span<RaycastHit> out, uint32_t layer_mask,
                                      QueryTriggers triggers) {
    Vec3 unit;
    if (out.empty() || !Impl::ray_setup(direction, max_distance, unit)) return 0;
    if (auto_sync_) impl_->sync();
    FrameProfile::Scope profile(impl_->host.profile(), ProfilePhase::Ray);
    auto& hits = impl_->scratch;
    hits.clear();
    // Room for a shot through a crowd on the first ray, not on the first frame that hits much.
    if (hits.capacity() < 64) hits.reserve(64);
    EveryRay cb({layer_mask, triggers == QueryTriggers::Collide}, hits);
    impl_->world.rayTest(to_bt(origin), to_bt(origin + unit * max_distance), cb);
    if (cb.filter.triggers && impl_->trigger_records > 0)
        impl_->trigger_world.rayTest(to_bt(origin), to_bt(origin + unit * max_distance), cb);
    std::size_t n = std::min(hits.size(), out.size());
    auto nearer = [](const ScratchHit& x, const ScratchHit& y) {
        return x.fraction != y.fraction ? x.fraction < y.fraction : x.serial < y.serial;
    };
    std::partial_sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(n), hits.end(),
                      nearer);
    for (std::size_t i = 0; i < n; ++i)
        Impl::fill(out[i], origin, unit, hits[i].fraction * max_distance, hits[i].normal,
                   hits[i].object);
    return n;
}

bool PhysicsWorld::linecast(const Vec3& from, const Vec3& to, uint32_t layer_mask,
                            QueryTriggers triggers, RaycastHit* hit) {
    RaycastHit h;
    if (!raycast(from, to - from, h, distance(from, to), layer_mask, triggers)) return false;
    if (hit) *hit = h;
    return true;
}

bool PhysicsWorld::sphere_cast(const Vec3& origin, float radius, const Vec3& direction,
                               RaycastHit& hit, float max_distance, uint32_t layer_mask,
                               QueryTriggers triggers) {
    Vec3 unit;
    if (!(radius > 0) || !Impl::ray_setup(direction, max_distance, unit)) return false;
    if (auto_sync_) impl_->sync();
    btSphereShape& sphere = impl_->cast_sphere;
    sphere.setUnscaledRadius(radius);
    btTransform from(btQuaternion::getIdentity(), to_bt(origin));
    btTransform to(btQuaternion::getIdentity(), to_bt(origin + unit * max_distance));
    NearestSweep cb({layer_mask, triggers == QueryTriggers::Collide});
    impl_->world.convexSweepTest(&sphere, from, to, cb);
    if (cb.filter.triggers && impl_->trigger_records > 0)
        impl_->trigger_world.convexSweepTest(&sphere, from, to, cb);
    if (!cb.object) return false;
    Impl::fill(hit, origin, unit, cb.m_closestHitFraction * max_distance, cb.normal, cb.object);
    hit.point = from_bt(cb.point);
    return true;
}

std::size_t PhysicsWorld::overlap_sphere(const Vec3& center, float radius, std::span<Collider*> out,
                                         uint32_t layer_mask, QueryTriggers triggers) {
    if (out.empty() || !(radius >= 0)) return 0;
    if (auto_sync_) impl_->sync();
    impl_->overlap_sphere.setUnscaledRadius(radius);
    impl_->overlap_object.setWorldTransform(
        btTransform(btQuaternion::getIdentity(), to_bt(center)));
    auto& found = impl_->overlap_scratch;
    found.clear();
    OverlapCollector cb({layer_mask, triggers == QueryTriggers::Collide}, &impl_->overlap_object,
                        found);
    impl_->world.contactTest(&impl_->overlap_object, cb);
    if (cb.filter.triggers && impl_->trigger_records > 0)
        impl_->trigger_world.contactTest(&impl_->overlap_object, cb);
    std::sort(found.begin(), found.end(),
              [](auto* x, auto* y) { return serial_of(x) < serial_of(y); });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::size_t n = std::min(found.size(), out.size());
    for (std::size_t i = 0; i < n; ++i)
        out[i] = collider_of(found[i]);
    return n;
}

void RaycastHit::reflect(TypeBuilder<RaycastHit>& t) {
    t.field("point", &RaycastHit::point, "world position where the ray met the collider")
        .field("normal", &RaycastHit::normal, "surface normal at the point")
        .field("distance", &RaycastHit::distance, "distance from the ray's origin")
        .field("collider", &RaycastHit::collider, "the collider hit")
        .field("object", &RaycastHit::object, "the object of the collider hit");
}

// ---------------------------------------------------------------------------------------------
// Collider hooks

Collider::~Collider() {
    if (world_) world_->remove(*this);
}

void Collider::on_enable() {
    host().service<PhysicsWorld>().add(*this);
}

void Collider::on_disable() {
    if (world_) world_->remove(*this);
}

void Collider::on_destroy() {
    if (world_) world_->collider_destroyed(*this);
}

void Collider::settings_changed() {
    if (world_) world_->settings_changed(*this);
}

void Collider::reflect(TypeBuilder<Collider>& t) {
    t.field("center", &Collider::center,
            "offset of the shape from the object's origin, in its local space")
        .field("isTrigger", &Collider::isTrigger,
               "a trigger volume: reports enter / exit instead of blocking, and is passed over by "
               "queries unless they ask for triggers");
}

}  // namespace gw
