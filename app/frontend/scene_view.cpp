/*
 * Turns the live scene into plain views that a front end can draw and click on. collect_widgets
 * flattens the active widget tree into a list, parents before children, and the hit tests, labels
 * and level slots work from that list and its order. collect_world keeps references to components
 * in the WorldView between calls, looks them up again only when they have gone stale, and refills
 * solids, markers, figures, camera, light, player and HUD each time. The player's figure goes in
 * before the others, and the HUD relies on that. The views hold bare pointers into the scene, so
 * they are good only while its objects live.
 */
#include "scene_view.hpp"

#include <algorithm>
#include <cmath>

#include "camera/camera_control.hpp"
#include "level/animation_events.hpp"
#include "level/level_manager.hpp"
#include "level/trriger_events.hpp"
#include "menus/item.hpp"
#include "platform/ads_sim/ad_sim_record.hpp"
#include "platform/anim/animator.hpp"
#include "platform/device/camera.hpp"
#include "platform/device/figure_source.hpp"
#include "platform/device/scene_light.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/fps/mouse_look.hpp"
#include "platform/fps/weapon.hpp"
#include "platform/fps/weapon_set.hpp"
#include "platform/host/host.hpp"
#include "platform/persist/storage.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/toggle.hpp"

namespace gw::frontend {

namespace {

// Edges count as inside, so a point on the border shared by two widgets lies in both and the
// caller's search order decides.
bool contains(const UiRect& r, Vec2 p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

// Equal rectangles contain each other.
bool contains(const UiRect& outer, const UiRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

float area(const UiRect& r) {
    return r.width * r.height;
}

// Walks parents before children, and the functions below treat a later entry as drawn over an
// earlier one. An inactive object hides its whole subtree. Objects without a ScreenRect are not
// listed, but their children are, at the depth they would have without it.
void collect_tree(Object& o, int depth, std::vector<WidgetView>& out) {
    if (!o.active_in_hierarchy()) return;
    // An index and not a reference, because the recursion appends to the same vector and may move
    // its storage.
    std::size_t self = out.size();
    auto* rect = o.get_component<ScreenRect>();
    if (rect) {
        WidgetView w;
        w.object = &o;
        w.rect = rect->world_rect();
        w.image = o.get_component<Image>();
        w.text = o.get_component<Text>();
        w.button = o.get_component<Button>();
        w.toggle = o.get_component<Toggle>();
        // Image and text are dropped when switched off, so later code can take a non-null pointer
        // as drawn. Buttons and toggles stay, since clickable() asks them for their state.
        if (w.image && !w.image->is_active_and_enabled()) w.image = nullptr;
        if (w.text && !w.text->is_active_and_enabled()) w.text = nullptr;
        w.depth = depth;
        out.push_back(w);
    }
    for (Object* c : o.children())
        collect_tree(*c, rect ? depth + 1 : depth, out);
    // One past the last descendant, known only after the recursion. For A with child B, followed
    // by A's sibling C, the list is A, B, C and A.end is 1 + 1 = 2, the index of C.
    if (rect) out[self].end = out.size();
}

// Yaw is 0 along +z and 90 along +x; the factor turns radians into degrees. Any tilt is ignored,
// as the height part f.y is not used.
float yaw_of(const Quat& q) {
    Vec3 f = q * Vec3::forward();
    return std::atan2(f.x, f.z) * 57.29578f;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Screens

bool WidgetView::clickable() const {
    // On an object with both, a button that refuses the click does not end the test; the toggle
    // may still accept it.
    if (button && button->can_click() == ClickStatus::Clicked) return true;
    return toggle && toggle->can_click() == ClickStatus::Clicked;
}

// Clearing a vector keeps its storage, so a caller that passes the same one each frame is spared
// most allocations.
void collect_widgets(Host& host, std::vector<WidgetView>& out) {
    out.clear();
    for (Object* root : host.roots())
        collect_tree(*root, 0, out);
}

std::vector<WidgetView> collect_widgets(Host& host) {
    std::vector<WidgetView> out;
    collect_widgets(host, out);
    return out;
}

// Looks only at entries from w.end on, which skips the widget's own children and whatever was
// drawn before it.
bool obscured(const std::vector<WidgetView>& widgets, std::size_t i) {
    const WidgetView& w = widgets[i];
    for (std::size_t j = w.end; j < widgets.size(); ++j) {
        const WidgetView& over = widgets[j];
        // A fully transparent image hides nothing to the eye and is not treated as a cover.
        if (!over.image || over.image->color().a <= 0) continue;
        // The factor of 4 tells a panel from decoration laid over a button. For a 100 x 50 button
        // (5000), a 200 x 100 image around it (20000) covers it, while a 150 x 100 one (15000)
        // does not.
        if (contains(over.rect, w.rect) && area(over.rect) >= 4 * area(w.rect)) return true;
    }
    return false;
}

const WidgetView* widget_at(const std::vector<WidgetView>& widgets, Vec2 canvas_point) {
    // Runs from the end so that the topmost widget is found first. The decrement sits in the
    // condition because the index is unsigned and could not go below 0.
    for (std::size_t i = widgets.size(); i-- > 0;) {
        const WidgetView& w = widgets[i];
        if (!w.clickable() || !contains(w.rect, canvas_point)) continue;
        // Under a panel the click lands on the panel, not on the button beneath.
        return obscured(widgets, i) ? nullptr : &w;
    }
    return nullptr;
}

// The pointers lead into `widgets`, so they are lost as soon as that vector is refilled or moved.
std::vector<const WidgetView*> pressable(const std::vector<WidgetView>& widgets) {
    std::vector<const WidgetView*> out;
    for (std::size_t i = 0; i < widgets.size(); ++i)
        if (widgets[i].clickable() && !obscured(widgets, i)) out.push_back(&widgets[i]);
    return out;
}

const WidgetView* bound_to(const std::vector<WidgetView>& widgets, std::string_view op) {
    // The first match in tree order wins when several buttons are bound to the same op. Covered
    // buttons are passed over, so a dialog's own button can be found instead of the one beneath
    // it.
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const WidgetView& w = widgets[i];
        if (!w.button || !w.clickable() || obscured(widgets, i)) continue;
        for (const Binding& b : w.button->bindings())
            if (b.op == op) return &w;
    }
    return nullptr;
}

// An empty string means the press went through; otherwise the text says why not. With both
// controls on the object, only the button is pressed.
std::string press(const WidgetView& w) {
    ClickStatus s;
    if (w.button)
        s = w.button->click();
    else if (w.toggle)
        s = w.toggle->click();
    else
        return "no button or toggle on " + w.object->path();
    return s == ClickStatus::Clicked ? std::string() : std::string(describe(s));
}

// The label is settled in rising order of rank: first text among the children, the widget's own
// text, the button's scene label, the toggle's label. Sibling text and the object's name only fill
// a gap. Pictures come from children and from siblings lying over it, not from the widget's own
// image.
ButtonFace face_of(const std::vector<WidgetView>& widgets, std::size_t i) {
    const WidgetView& w = widgets[i];
    ButtonFace face;
    for (std::size_t j = i + 1; j < w.end; ++j) {
        if (widgets[j].text && face.label.empty()) face.label = widgets[j].text->text();
        if (widgets[j].image && !widgets[j].image->sprite().empty())
            face.pictures.push_back(widgets[j].image->sprite().name);
    }
    if (w.text) face.label = w.text->text();
    // Siblings drawn over the button: the grid's level number and stars sit beside it in the tree.
    Object* parent = w.object->parent();
    for (std::size_t j = w.end; j < widgets.size() && parent; ++j) {
        const WidgetView& s = widgets[j];
        // Entries with another parent are either deeper, being descendants of a sibling and
        // skipped, or at the same depth or above, which means the walk has left the parent's
        // subtree and can stop.
        if (s.object->parent() != parent) {
            if (s.depth <= w.depth) break;
            continue;
        }
        // Only a sibling lying wholly within the button belongs to its face; its neighbours in the
        // same row do not.
        if (!contains(w.rect, s.rect)) continue;
        if (s.text && face.label.empty()) face.label = s.text->text();
        if (s.image && !s.image->sprite().empty()) face.pictures.push_back(s.image->sprite().name);
    }
    // The label the scene gives a button that draws no text of its own comes before any text
    // the front ends would guess; the object's name is the last resort.
    if (w.button && !w.button->label.empty()) face.label = w.button->label;
    // Comes after the button's label on purpose and replaces it, as label_now() can follow the
    // toggle's state.
    if (w.toggle && !w.toggle->label_now().empty()) face.label = w.toggle->label_now();
    if (face.label.empty()) face.label = w.object->name();
    return face;
}

// Works out the number from the place in the tree, page then row then item, not from any text.
// Without the item component or a page two levels up there is no slot.
std::optional<LevelSlot> level_slot(const WidgetView& w) {
    if (!w.object->get_component<LevelSelection::Item>()) return std::nullopt;
    const Object* row = w.object->parent();
    const Object* page = row ? row->parent() : nullptr;
    if (!page) return std::nullopt;
    int before = 0, in_page = 0;
    bool found = false;
    for (std::size_t r = 0; r < page->child_count(); ++r) {
        const Object* rw = page->child(r);
        for (std::size_t k = 0; k < rw->child_count(); ++k) {
            // Set ahead of the count on the next line, so the item itself is not among those
            // before it.
            if (rw->child(k) == w.object) found = true;
            if (!found) ++before;
            ++in_page;
        }
    }
    LevelSlot slot;
    // Assumes that the earlier pages hold as many items as this one. On the second page (index 1)
    // with 2 rows of 5, the third item of the second row has 7 before it, so the number is 1 * 10
    // + 7 + 1 = 18.
    slot.number = page->sibling_index() * in_page + before + 1;
    // The lock is the item's fifth child; an item with fewer children counts as open. Moving the
    // children about in the scene would break this.
    const Object* lock = w.object->child_count() > 4 ? w.object->child(4) : nullptr;
    slot.locked = lock && lock->active_self();
    return slot;
}

// ---------------------------------------------------------------------------------------------
// The world of a level

namespace {

// Triggers can be walked through, and colliders under a PhysicsBody can move, so neither belongs
// to the fixed solids.
bool is_static_solid(const Collider& c) {
    return !c.isTrigger && c.is_active_and_enabled() &&
           !c.object().get_component_in_parent<PhysicsBody>();
}

// Boxes keep their rotation, but each triangle becomes the upright box around its three corners. A
// sloping triangle therefore takes up more room here than it does in the mesh. Sizes are stored as
// halves: a size of 2 at scale 3 gives 3.
void add_mesh(const MeshCollider& m, std::vector<SolidBox>& out) {
    const Object& o = m.object();
    const Vec3 scale = o.lossy_scale();
    const Quat rot = o.rotation();
    for (const LevelBox& b : m.boxes)
        out.push_back({o.transform_point(m.center + b.center),
                       Vec3{b.size.x * scale.x, b.size.y * scale.y, b.size.z * scale.z} * 0.5f,
                       rot * b.rotation});
    const auto& v = m.mesh.vertices;
    const auto& t = m.mesh.triangles;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        // Starts inside out, so the first usable corner sets both bounds.
        Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        for (std::size_t k = 0; k < 3; ++k) {
            const auto index = static_cast<std::size_t>(t[i + k]);
            // A corner index outside the vertex list is passed over; the box is then built from
            // the remaining corners.
            if (index >= v.size()) continue;
            Vec3 p = o.transform_point(m.center + v[index]);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        // Still inside out: no corner was usable, so there is no box to add.
        if (lo.x > hi.x) continue;
        out.push_back({(lo + hi) * 0.5f, (hi - lo) * 0.5f, Quat::identity()});
    }
}

template <class T>
bool any_gone(const std::vector<Ref<T>>& refs) {
    return std::any_of(refs.begin(), refs.end(), [](const Ref<T>& r) { return !r.valid(); });
}

}  // namespace

void collect_world(Host& host, WorldView& out) {
    // --- the lookups, again only when components came or went ---
    bool stale = host.components().size() != out.components_seen_ ||
                 host.active_scene() != out.scene_ || any_gone(out.boxes_) ||
                 any_gone(out.meshes_) || any_gone(out.places_);
    // The component count alone can miss one component going while another comes, so the held
    // references are checked as well.
    for (const auto& d : out.described_)
        stale = stale || !d.component.valid();
    for (const auto& k : out.characters_)
        stale = stale || !k.capsule.valid();
    if (stale) {
        out.components_seen_ = host.components().size();
        out.scene_ = host.active_scene();
        out.described_.clear();
        out.boxes_.clear();
        out.meshes_.clear();
        out.places_.clear();
        out.characters_.clear();
        out.player_ = {};
        for (Component* c : host.components()) {
            // A destroyed component can still be in the host's list; holding it would make the
            // lookups stale again at once.
            if (c->destroyed()) continue;
            if (auto* b = dynamic_cast<BoxCollider*>(c)) {
                out.boxes_.emplace_back(b);
            } else if (auto* m = dynamic_cast<MeshCollider*>(c)) {
                // The order of these tests matters: FPSPlayer is tried before FigureSource, so the
                // first player goes to player_ and not among the described figures.
                out.meshes_.emplace_back(m);
            } else if (auto* p = dynamic_cast<FPSPlayer*>(c); p && !out.player_) {
                out.player_ = Ref<FPSPlayer>(p);
            } else if (auto* d = dynamic_cast<FigureSource*>(c)) {
                if (dynamic_cast<FPSPlayer*>(c)) continue;  // the first player is taken above
                // The bare source pointer `d` is part of the component held next to it, so it may
                // be used only after that Ref has been found valid, as the figures loop does.
                out.described_.push_back(
                    {Ref<Component>(c), d,
                     Ref<CapsuleCollider>(c->object().get_component<CapsuleCollider>()),
                     Ref<Animator>(find_body_animator(c->object()))});
            } else if (auto* k = dynamic_cast<CapsuleCollider*>(c)) {
                // A body with a capsule that is neither the player nor a zombie.
                const Object& o = k->object();
                // A capsule beside a FigureSource is left out, as that body is already described
                // by its source and would appear twice.
                if (!k->isTrigger && !o.get_component<FigureSource>())
                    out.characters_.push_back(
                        {Ref<CapsuleCollider>(k), Ref<Animator>(find_body_animator(o))});
            } else if (auto* e = dynamic_cast<TrrigerEvents*>(c)) {
                if (auto* s = e->object().get_component<SphereCollider>(); s && s->isTrigger)
                    out.places_.emplace_back(s);
            }
        }
    }

    // --- solids ---
    out.solids.clear();
    // Dereferenced without a test: the check above has just rebuilt the lists if any of these
    // references was gone.
    for (const Ref<BoxCollider>& r : out.boxes_) {
        const BoxCollider& b = *r;
        if (!is_static_solid(b)) continue;
        const Vec3 s = b.object().lossy_scale();
        out.solids.push_back({b.object().transform_point(b.center),
                              Vec3{b.size.x * s.x, b.size.y * s.y, b.size.z * s.z} * 0.5f,
                              b.object().rotation()});
    }
    for (const Ref<MeshCollider>& r : out.meshes_)
        if (is_static_solid(*r)) add_mesh(*r, out.solids);

    // --- places to go ---
    out.markers.clear();
    for (const Ref<SphereCollider>& r : out.places_)
        if (const SphereCollider* s = r.get(); s && s->is_active_and_enabled()) {
            // A sphere stays a sphere under uneven scale, so the largest axis is used: radius 3 at
            // scale (1, 2, 1) gives 6.
            const Vec3 sc = s->object().lossy_scale();
            out.markers.push_back(
                {s->object().transform_point(s->center), s->radius * std::max({sc.x, sc.y, sc.z})});
        }

    // --- figures ---
    out.figures.clear();
    out.live_zombies = 0;
    // Fills what any body has. Without a capsule or an animator the matching fields keep their
    // defaults. A capsule 2 high at y scale 1.5 becomes 3, and its radius takes the larger of the
    // x and z scales.
    auto figure = [](Figure::Kind kind, Object& o, const CapsuleCollider* capsule,
                     const Animator* anim) {
        Figure f;
        f.kind = kind;
        f.object = &o;
        f.position = o.position();
        f.yaw = yaw_of(o.rotation());
        if (capsule) {
            const Vec3 s = o.lossy_scale();
            f.height = capsule->height * s.y;
            f.radius = capsule->radius * std::max(s.x, s.z);
        }
        if (anim) {
            AnimatorStateInfo info = anim->current_state_info();
            f.anim_state = info.name;
            f.anim_time = info.normalized_time;
        }
        return f;
    };
    // Without a default case a compiler can point out a FigureKind that is not mapped; a value
    // outside the list ends up as Character.
    auto kind_of = [](FigureKind k) {
        switch (k) {
            case FigureKind::Player:
                return Figure::Kind::Player;
            case FigureKind::Zombie:
                return Figure::Kind::Zombie;
            case FigureKind::TrainingZombie:
                return Figure::Kind::TrainingZombie;
            case FigureKind::Ally:
                return Figure::Kind::Ally;
            case FigureKind::Enemy:
                return Figure::Kind::Enemy;
        }
        return Figure::Kind::Character;
    };
    auto described = [&](const FigureSource& src, Object& o, const CapsuleCollider* capsule,
                         const Animator* anim) {
        const FigureFacts facts = src.figure_facts();
        Figure f = figure(kind_of(facts.kind), o, capsule, anim);
        f.health = facts.health;
        f.dead = facts.dead;
        f.state = facts.state;
        f.target = facts.target;
        return f;
    };
    FPSPlayer* player = out.player_.get();
    // A disabled player is treated as no player at all: no figure, no view, and hud.in_level stays
    // unset.
    if (player && !player->is_active_and_enabled()) player = nullptr;
    if (player)
        out.figures.push_back(described(
            *player, player->object(), player->object().get_component<CapsuleCollider>(), nullptr));
    for (const auto& d : out.described_) {
        Component* c = d.component.get();
        if (!c || !c->is_active_and_enabled()) continue;
        Figure f = described(*d.source, c->object(), d.capsule.get(), d.animator.get());
        // Only these two kinds add to the count, and only while alive; allies and hostile
        // characters do not.
        if (f.kind == Figure::Kind::Zombie || f.kind == Figure::Kind::TrainingZombie)
            out.live_zombies += f.dead ? 0 : 1;
        out.figures.push_back(f);
    }
    for (const auto& k : out.characters_)
        if (const CapsuleCollider* capsule = k.capsule.get();
            capsule && capsule->is_active_and_enabled())
            out.figures.push_back(
                figure(Figure::Kind::Character, capsule->object(), capsule, k.animator.get()));

    // --- the scene's camera ---
    out.camera.reset();
    if (const Camera* cam = host.find_first<Camera>()) {
        out.camera =
            CameraView{cam->object().position(), cam->object().rotation(), cam->fieldOfView, {}};
        if (const auto* control = cam->object().get_component<CameraControl>())
            out.camera->mode = control->mode_name();
    }

    // --- the scene's light (the yard's daylight where the scene sets none) ---
    out.light = LightView{};
    if (const SceneLight* l = host.find_first<SceneLight>())
        out.light = LightView{l->sunDirection, l->sunColor, l->ambient, l->fogColor};

    // --- the player's view ---
    out.player = {};
    if (player) {
        MouseLook* look = player->mouse_look();
        // The eye falls back step by step: the camera object, the object carrying the mouse look,
        // and at last the player itself, so it is never null below.
        Object* eye = player->cameraObj.get();
        if (!eye && look) eye = &look->object();
        if (!eye) eye = &player->object();
        out.player.present = true;
        out.player.eye = eye->position();
        out.player.rotation = eye->rotation();
        // The mouse look's own angles are preferred. Without it yaw is derived from the eye's
        // rotation and pitch is taken as level.
        out.player.yaw = look ? look->yaw : yaw_of(eye->rotation());
        out.player.pitch = look ? look->pitch : 0.f;
    }

    // --- HUD ---
    HudFacts& hud = out.hud;
    // Cleared first so that nothing lingers from an earlier level. It is filled after the camera
    // and the figures because it reads from both.
    hud = {};
    // Only a scale of exactly 0 is a pause; slowed time is not.
    hud.paused = host.time_scale() == 0;
    if (out.camera) hud.view = out.camera->mode;
    if (const auto* storage = host.find_service<persist::Storage>())
        hud.save_notice = storage->save_notice();
    if (player) {
        hud.in_level = true;
        // The front figure is the player's, pushed ahead of the others whenever `player` is set.
        // Changing the order in which figures are added would show another body's health here.
        hud.health = out.figures.front().health;
        hud.hit_points = player->hitPoints;
        hud.dead = player->dead();
        Object* holder = player->weaponObj.get();
        auto* set = holder ? holder->get_component<WeaponSet>() : nullptr;
        // If the holder, the set or the current weapon is missing, the weapon fields stay at their
        // cleared values.
        if (Weapon* w = set ? set->current() : nullptr) {
            hud.weapon = w->object().name();
            hud.clip = w->bulletsLeft;
            hud.reserve = w->ammo;
            hud.reloading = w->reloading;
        }
    }
    if (LevelManager* lm = host.find_first<LevelManager>()) {
        if (const Text* coins = lm->moneyTxt.get()) hud.coins = coins->text();
        hud.kills = lm->total_zombie_killed();
        hud.kill_target = lm->kill_target();
        // Counts up from level_time(): at host time 95 with a level time of 80 it shows 15. A
        // level time still ahead gives 0 and not a negative clock.
        hud.level_seconds = std::max(0.f, static_cast<float>(host.time()) - lm->level_time());
    }
}

void collect_ads(Host& host, AdsView& out) {
    out.card.reset();
    out.banners.clear();
    const AdSimRecord* r = host.find_service<AdSimRecord>();
    if (!r) return;
    if (!r->open().empty()) {
        // Only the ad opened last is shown as a card; those under it stay in the record.
        const AdSimOpen& a = r->open().back();
        // Measured on the unscaled clock, which runs on while game time is stopped. Opened at 10
        // with a watch time of 5, it has 2.5 left at 12.5; once that has passed, 0 is shown.
        const double left = a.opened_at + a.watch - host.clock().unscaled_time;
        out.card = AdCardView{a.network, a.kind, a.placement, left > 0 ? left : 0, a.closable};
    }
    // The last field is true for every position except "bottom", so an unknown word counts as not
    // at the bottom.
    for (const AdSimBanner& b : r->banners())
        out.banners.push_back({b.network, b.placement, b.position != "bottom"});
}

// False when there is no ad record in the host; otherwise the record decides whether its front ad
// closes.
bool close_ad(Host& host) {
    AdSimRecord* r = host.find_service<AdSimRecord>();
    return r && r->close_front();
}

// The size is fixed and only the place follows the canvas: 160 is half of 320, which centres it.
// On a 1920 x 1080 canvas it starts at x 800, y 194.4.
UiRect ad_close_button(Vec2 canvas) {
    return {canvas.x * 0.5f - 160, canvas.y * 0.18f, 320, 90};
}

}  // namespace gw::frontend
