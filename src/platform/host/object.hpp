// An engine object: name, tag, layer, active flag, its scene node (parent, ordered children,
// local position / rotation / scale with world queries) and the components it carries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/component.hpp"
#include "platform/host/handle.hpp"
#include "platform/host/math.hpp"

namespace gw {

class Host;
class Object;

// Objects whose local placement, parent or layer changed since the list was last taken, each
// once, so that the physics world syncs only what moved. Kept only while someone watches.
struct MovedObjects {
    bool watched = false;
    std::vector<Object*> list;  // entries of objects freed meanwhile are null
};

class Object : public Tracked {
  public:
    Object(Host& host, std::string name);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    Host& host() const { return *host_; }

    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string t) { tag_ = std::move(t); }
    bool compare_tag(std::string_view t) const { return tag_ == t; }
    // [Limits: 0 <= layer <= 31]
    int layer() const { return layer_; }
    void set_layer(int layer);

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    // Fires on_enable / on_disable of every component whose effective state changes.
    void set_active(bool on);

    bool survives_scene_loads() const;
    bool destroyed() const { return destroy_pending_; }
    bool is_prototype() const { return prototype_; }

    // --- hierarchy ---
    Object* parent() const { return parent_; }
    // Keeps the world placement unless keep_world is false (then the local values stay).
    void set_parent(Object* parent, bool keep_world = true);
    const std::vector<Object*>& children() const { return children_; }
    std::size_t child_count() const { return children_.size(); }
    Object* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    Object* find_child(std::string_view name) const;
    // Position among the parent's children (0 for a root).
    int sibling_index() const;
    // "/Root/Child" within its scene.
    std::string path() const;
    // The same path appended to `out` (no temporaries: hot paths format into a kept buffer).
    void append_path(std::string& out) const;
    Object* root();

    // --- scene node ---
    const Vec3& local_position() const { return local_position_; }
    const Quat& local_rotation() const { return local_rotation_; }
    const Vec3& local_scale() const { return local_scale_; }
    void set_local_position(const Vec3& p) {
        local_position_ = p;
        note_moved();
    }
    void set_local_rotation(const Quat& q) {
        local_rotation_ = normalized(q);
        note_moved();
    }
    void set_local_scale(const Vec3& s) {
        local_scale_ = s;
        note_moved();
    }
    Vec3 local_euler() const { return to_euler(local_rotation_); }
    void set_local_euler(const Vec3& deg) {
        local_rotation_ = from_euler(deg);
        note_moved();
    }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossy_scale() const;
    void set_position(const Vec3& p);
    void set_rotation(const Quat& q);
    Vec3 euler() const { return to_euler(rotation()); }
    void set_euler(const Vec3& deg) { set_rotation(from_euler(deg)); }
    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    // Local point to world and back (position, rotation and scale of every ancestor).
    Vec3 transform_point(const Vec3& local) const;
    Vec3 inverse_transform_point(const Vec3& world) const;
    void look_at(const Vec3& target, const Vec3& up = Vec3::up());

    // --- components ---
    template <class T, class... A>
    T& add_component(A&&... args) {
        return static_cast<T&>(add_component(std::make_unique<T>(std::forward<A>(args)...)));
    }
    Component& add_component(std::unique_ptr<Component> c);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Lookups skip components marked to go at the end of the frame (while a scene is torn
    // down, all of its components). A disable step that must still reach its neighbours (a
    // level's pending save reads the weapons back) asks for Lookup::EvenIfGoing: they stay in
    // memory until the frame's deferred destroys.
    template <class T>
    T* get_component(Lookup how = Lookup::Live) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && counts(*c, how)) return t;
        return nullptr;
    }
    template <class T>
    void get_components(std::vector<T*>& out, Lookup how = Lookup::Live) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && counts(*c, how)) out.push_back(t);
    }
    // This object first, then its descendants depth first; `include_inactive` as the engine's.
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const {
        if (include_inactive || active_in_hierarchy_)
            if (T* t = get_component<T>()) return t;
        for (Object* c : children_)
            if (T* t = c->get_component_in_children<T>(include_inactive)) return t;
        return nullptr;
    }
    template <class T>
    T* get_component_in_parent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (T* t = o->get_component<T>()) return t;
        return nullptr;
    }

    uint64_t order() const { return order_; }

  private:
    friend class Host;
    friend class Component;

    static bool counts(const Component& c, Lookup how) {
        return how == Lookup::EvenIfGoing || !c.destroyed();
    }

    void refresh_active();
    void refresh_components();
    // Puts this object on the host's list of moved objects (once until the list is taken).
    void note_moved() {
        if (moved_slot_ >= 0 || !moves_->watched) return;
        moved_slot_ = static_cast<int32_t>(moves_->list.size());
        moves_->list.push_back(this);
    }

    Host* host_;
    MovedObjects* moves_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = true;
    bool awake_ = false;  // built and handed to the frame; hooks run only from then on
    bool prototype_ = false;
    bool destroy_pending_ = false;
    bool freed_ = false;
    int scene_ = 0;  // 0: survives scene loads; otherwise the serial of the scene that made it
    uint64_t order_ = 0;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    // Where it stands in the host's list of moved objects; -1 while it is not on it.
    int32_t moved_slot_ = -1;

  public:
    // The physics world's own bookkeeping: where it keeps this object's placement (-1: it
    // keeps none, as no collider is on the object or below it). Kept beside the local
    // placement, which a sync reads with it, so that a moved object leads there without a
    // lookup.
    int32_t physics_node = -1;

  private:
    Vec3 local_position_{};
    Quat local_rotation_{};
    Vec3 local_scale_ = Vec3::one();
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace gw
