/*
 * Keeps an object's place in the tree, its active state and its components consistent when one of
 * them changes. World placement is not stored: queries climb the parent chain, and world setters
 * convert into the parent's space before storing local values. Placement, parent and layer changes
 * end in note_moved(), which records only this object, not its descendants. Active changes run
 * down the tree through refresh_active(), which hands affected components to the host.
 */
#include "platform/host/object.hpp"

#include <algorithm>
#include <cassert>

#include "platform/host/host.hpp"

namespace gw {

Object::Object(Host& host, std::string name)
    : host_(&host), moves_(&host.moves_), name_(std::move(name)) {}

Object::~Object() = default;

void Object::set_layer(int layer) {
    assert(layer >= 0 && layer <= 31);
    // With asserts compiled out, 40 becomes 31 here; clamping before the comparison means a layer
    // already at 31 then counts as unchanged.
    layer = std::clamp(layer, 0, 31);
    if (layer_ == layer) return;
    layer_ = layer;
    note_moved();  // its colliders change layer
}

void Object::set_active(bool on) {
    if (active_self_ == on) return;
    active_self_ = on;
    refresh_active();
}

void Object::refresh_active() {
    bool now = active_self_ && (!parent_ || parent_->active_in_hierarchy_);
    // An unchanged effective state cannot alter any descendant's, so the walk stops here.
    if (now == active_in_hierarchy_) return;
    // Stored before components and children are refreshed, because children read this flag from
    // their parent.
    active_in_hierarchy_ = now;
    refresh_components();
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->refresh_active();
}

void Object::refresh_components() {
    if (!awake_) return;
    // By index: a hook may add components to this object.
    for (std::size_t i = 0; i < components_.size(); ++i)
        host_->refresh(*components_[i]);
}

bool Object::survives_scene_loads() const {
    const Object* o = this;
    while (o->parent_)
        o = o->parent_;
    // Only the root's scene_ decides; a child's own value is ignored.
    return o->scene_ == 0;
}

Object* Object::root() {
    Object* o = this;
    while (o->parent_)
        o = o->parent_;
    return o;
}

void Object::set_parent(Object* parent, bool keep_world) {
    if (parent == parent_ || parent == this) return;
    // World values must be read before the parent changes, since they are computed through it.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossy_scale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::find(sib.begin(), sib.end(), this));
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    note_moved();
    if (keep_world) {
        set_position(wp);
        set_rotation(wr);
        // Divides out the new parent's scale per axis: world 6 under a parent of 2 gives local 3.
        // A zero parent axis keeps the world value instead of dividing by zero.
        Vec3 ps = parent_ ? parent_->lossy_scale() : Vec3::one();
        set_local_scale({ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                         ps.z != 0 ? ws.z / ps.z : ws.z});
    }
    refresh_active();
}

Object* Object::find_child(std::string_view name) const {
    for (Object* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

int Object::sibling_index() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

std::string Object::path() const {
    std::string p;
    append_path(p);
    return p;
}

void Object::append_path(std::string& out) const {
    if (parent_) parent_->append_path(out);
    out += '/';
    out += name_;
}

Vec3 Object::transform_point(const Vec3& local) const {
    Vec3 p = local_position_ + local_rotation_ * scale(local_scale_, local);
    return parent_ ? parent_->transform_point(p) : p;
}

// Undoes the outermost ancestor first, then this object's translation, rotation and scale. With no
// rotation, position x 10 and scale 2, world x 14 becomes 2.
Vec3 Object::inverse_transform_point(const Vec3& world) const {
    Vec3 p = parent_ ? parent_->inverse_transform_point(world) : world;
    Vec3 q = conjugate(local_rotation_) * (p - local_position_);
    return {local_scale_.x != 0 ? q.x / local_scale_.x : q.x,
            local_scale_.y != 0 ? q.y / local_scale_.y : q.y,
            local_scale_.z != 0 ? q.z / local_scale_.z : q.z};
}

Vec3 Object::position() const {
    return parent_ ? parent_->transform_point(local_position_) : local_position_;
}

Quat Object::rotation() const {
    return parent_ ? normalized(parent_->rotation() * local_rotation_) : local_rotation_;
}

Vec3 Object::lossy_scale() const {
    return parent_ ? scale(parent_->lossy_scale(), local_scale_) : local_scale_;
}

void Object::set_position(const Vec3& p) {
    local_position_ = parent_ ? parent_->inverse_transform_point(p) : p;
    note_moved();
}

void Object::set_rotation(const Quat& q) {
    // The conjugate inverts the parent's unit rotation, so rotation() multiplies back to q.
    local_rotation_ = parent_ ? normalized(conjugate(parent_->rotation()) * q) : normalized(q);
    note_moved();
}

void Object::look_at(const Vec3& target, const Vec3& up) {
    Vec3 d = target - position();
    // A zero direction defines no facing, so the rotation stays.
    if (d == Vec3{}) return;
    set_rotation(look_rotation(d, up));
}

Component& Object::add_component(std::unique_ptr<Component> c) {
    // Taken before the move empties c; it stays valid when the vector grows, as only the owning
    // pointers move.
    Component& ref = *c;
    ref.object_ = this;
    components_.push_back(std::move(c));
    host_->adopt_component(ref);
    return ref;
}

}  // namespace gw
