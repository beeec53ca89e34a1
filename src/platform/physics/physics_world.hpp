// The physics world: every enabled collider of the scene in one collision world (no dynamics).
// It reports trigger contacts once per frame and answers ray, line, sphere and overlap queries
// filtered by layer masks. Reach it with host.service<PhysicsWorld>().
//
// Positions. Colliders follow their objects: the world reads each object's world position,
// rotation and scale when it syncs and moves only the colliders whose object moved (or whose
// settings changed). It syncs at step 4 of the frame (before trigger contacts) and before every
// query, so a query sees objects where they are at the moment it is asked. A sync reads only the
// objects the host lists as moved; it keeps each collider's object and that object's ancestors
// in packed arrays, places each of them once from its parent, and updates the colliders whose
// object's placement changed or whose settings did (Collider::settings_changed), without
// visiting the rest. Callers that ask many queries of a world nobody moves in between can turn
// the auto sync off.
//
// Layers. A collider is on its object's layer (0-31). Query masks have bit n set for layer n.
// The layer matrix says which layers' colliders can touch in trigger contacts (all by default);
// queries ignore the matrix and use their mask.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <unordered_set>
#include <vector>

#include "platform/data/registry.hpp"
#include "platform/host/host.hpp"
#include "platform/physics/collider.hpp"

namespace gw {

inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
// Longer rays and casts are cut to this length (metres).
inline constexpr float kMaxCastDistance = 10000.f;

// Whether a query reports trigger volumes. Sight lines, shots and camera casts pass through
// sensing volumes, so the default is to ignore them.
enum class QueryTriggers { Ignore, Collide };

// One hit of a ray or a cast. The handles read as empty once the collider or its object is
// destroyed; keep the hit as long as you like.
struct RaycastHit {
    Vec3 point;   // where the ray (or the cast sphere) met the collider, world space
    Vec3 normal;  // surface normal there, unit length, facing the query's origin
    float distance =
        0;  // from the origin along the direction (for a sphere cast: its centre's travel)
    Ref<Collider> collider;
    Ref<Object> object;  // the collider's object
    static void reflect(TypeBuilder<RaycastHit>& t);
};

class PhysicsWorld : public Service {
  public:
    explicit PhysicsWorld(Host& host);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- trigger contacts and the layer matrix ---
    // Trigger contacts are worked out at step 4 of each frame from where the objects stood at the
    // end of the last frame. A contact is a pair of enabled colliders on active objects, at least
    // one of them a trigger, whose shapes overlap, whose layers may touch, that are not ignoring
    // each other and that do not belong to one body (see PhysicsBody). A contact that begins calls
    // on_trigger_enter(other) of every enabled component of both objects (each object gets the
    // other's collider); one that ends calls on_trigger_exit. Disabling a collider, deactivating
    // or destroying its object ends its contacts with an exit at the next step 4; for a destroyed
    // collider the surviving side gets a stand-in that carries the destroyed collider's settings
    // and its object's name, tag, layer and placement (valid until the end of that frame).
    // Order: exits, then enters, each by the colliders' creation order. Two mesh colliders never
    // touch each other (a mesh trigger notices spheres, capsules and boxes).

    // [Limits: 0 <= a, b <= 31] Symmetric. Takes effect at the next step 4.
    void ignore_layer_collision(int a, int b, bool ignore = true);
    bool layers_collide(int a, int b) const;
    // Every pair of layers touches again.
    void reset_layer_collisions();

    // a and b stop (or start again) making trigger contacts with each other. Queries are not
    // affected. Kept until either collider is destroyed; a contact in progress ends with an exit
    // at the next step 4.
    void ignore_collision(Collider& a, Collider& b, bool ignore = true);
    bool is_ignoring(const Collider& a, const Collider& b) const;

    // --- queries ---
    // Valid at any time, in or out of the frame. Directions need not be unit length; a zero
    // direction hits nothing. A ray or cast that starts inside a collider does not report that
    // collider. [Limits: 0 <= max_distance; longer than kMaxCastDistance is cut to it]

    // The nearest hit along the ray within max_distance, or false.
    bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                 float max_distance = kMaxCastDistance, uint32_t layer_mask = kAllLayers,
                 QueryTriggers triggers = QueryTriggers::Ignore);
    // Every collider the ray meets within max_distance (one hit each, at its nearest point),
    // nearest first, into `out`. Returns how many were written; when more colliders are met than
    // `out` holds, the nearest out.size() are written. No heap allocation once warmed up.
    std::size_t raycast_all(const Vec3& origin, const Vec3& direction, float max_distance,
                            std::span<RaycastHit> out, uint32_t layer_mask = kAllLayers,
                            QueryTriggers triggers = QueryTriggers::Ignore);
    // Whether any collider lies on the segment from `from` to `to`; the nearest in `hit` if given.
    bool linecast(const Vec3& from, const Vec3& to, uint32_t layer_mask = kAllLayers,
                  QueryTriggers triggers = QueryTriggers::Ignore, RaycastHit* hit = nullptr);
    // The nearest collider that a sphere of `radius` meets when moved from `origin` along
    // `direction` up to max_distance; `hit.distance` is how far the centre travelled. Colliders
    // the sphere already overlaps at the origin are not reported. [Limits: 0 < radius]
    bool sphere_cast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                     float max_distance = kMaxCastDistance, uint32_t layer_mask = kAllLayers,
                     QueryTriggers triggers = QueryTriggers::Ignore);
    // The colliders that overlap a sphere, in creation order, into `out`; returns how many were
    // written (at most out.size()). The pointers are valid until the end of the frame.
    // [Limits: 0 <= radius]
    std::size_t overlap_sphere(const Vec3& center, float radius, std::span<Collider*> out,
                               uint32_t layer_mask = kAllLayers,
                               QueryTriggers triggers = QueryTriggers::Ignore);

    // --- syncing ---
    // Moves every collider whose object moved (or whose shape settings changed) since the last
    // sync. Queries and step 4 call it; call it yourself only to pay for it at a time you choose.
    void sync_transforms();
    // With auto sync off, queries see the colliders where the last sync left them (step 4 of this
    // frame, or your own sync_transforms()): cheaper for many queries in a row over a world
    // nobody moves. On by default.
    void set_auto_sync(bool on) { auto_sync_ = on; }
    bool auto_sync() const { return auto_sync_; }

    // Enabled colliders in the world.
    std::size_t collider_count() const;
    // Contacts found at the last step 4.
    std::size_t contact_count() const;

    // --- host and components (called by the colliders and PhysicsBody, not by game code) ---
    void step(FramePhase phase) override;
    void add(Collider& c);
    void remove(Collider& c);
    void collider_destroyed(Collider& c);
    void settings_changed(Collider& c);
    void add_body(const Object& o);
    void remove_body(const Object& o);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool auto_sync_ = true;
};

}  // namespace gw
