#include "scene_painter.hpp"

#include <algorithm>
#include <cmath>

#include "level/blood_reactivator.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/fps/weapon.hpp"
#include "platform/fps/weapon_set.hpp"
#include "platform/host/host.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/ui_service.hpp"
#include "store/weapon_baughted_system.hpp"

namespace gw::play {

namespace {

constexpr float kNear = 0.05f, kFar = 300.f;
// Lengths in the host's time: each effect's age is measured from host.time(), so effects freeze
// along with that clock.
constexpr double kFlashSeconds = 0.05, kBloodSeconds = 0.7, kPainSeconds = 0.4;

// Looked up anew at each use instead of kept, so no pointer outlives its player; callers must
// handle null.
FPSPlayer* player_of(Host& host) {
    return host.find_first<FPSPlayer>();
}

}  // namespace

ScenePainter::ScenePainter(TextRenderer& text) : canvas_(text) {}

// Reads the widgets of the last draw. Before the first one the list is empty and the latch is
// false, so a living player in running time gives false.
bool ScenePainter::wants_free_cursor(Host& host) const {
    FPSPlayer* player = player_of(host);
    if (!player || player->dead() || host.time_scale() == 0.f) return true;
    bool pause_seen = false;
    for (std::size_t i = 0; i < widgets_view_.size(); ++i) {
        const frontend::WidgetView& w = widgets_view_[i];
        if (!w.button) continue;
        for (const Binding& b : w.button->bindings())
            if (b.op == "Pause_btn_click") {
                // The whole view is passed with the index because being covered depends on the
                // other widgets, not on this button alone.
                if (frontend::obscured(widgets_view_, i)) return true;
                pause_seen = true;
            }
    }
    // A missing pause button counts only if this screen has already shown one. Without the latch,
    // a level that never has such a button would keep the cursor free throughout.
    return saw_pause_button_ && !pause_seen;
}

void ScenePainter::draw(Host& host, int fb_w, int fb_h,
                        const std::optional<CameraOverride>& camera) {
    draw_world(host, fb_w, fb_h, camera);
    draw_widgets(host, fb_w, fb_h);
}

void ScenePainter::draw_effects(Host& host, const Vec3& eye, const Quat& view, bool first_person) {
    const double now = host.time();
    FPSPlayer* player = player_of(host);
    WeaponSet* set = nullptr;
    if (player && player->weaponObj) set = player->weaponObj.get()->get_component<WeaponSet>();
    Weapon* w = set ? set->current() : nullptr;
    shot_fired_ = w && w->shootStartTime != last_shot_ && w->shootStartTime >= 0 &&
                  now - w->shootStartTime < 0.1;
    if (w) last_shot_ = w->shootStartTime;
    if (w && first_person && !player->dead()) {
        // The gun in hand, in view space: low on the right, kicked back for a moment after a shot.
        const double since = now - w->shootStartTime;
        const float kick =
            since >= 0 && since < 0.1 ? 0.04f * static_cast<float>(1 - since / 0.1) : 0;
        const Vec3 hand{0.13f, -0.12f, 0.6f - kick};
        auto at = [&](const Vec3& local, const Vec3& size, const Color& c, bool emissive = false) {
            world_.box(trs(eye + view * (hand + local), view, size), c, emissive);
        };
        const float length = 0.14f + 0.015f * static_cast<float>(w->bulletsPerClip % 5);
        at({0, 0, 0}, {0.045f, 0.06f, length}, {0.32f, 0.33f, 0.36f, 1});
        at({0, 0.015f, length * 0.5f + 0.06f}, {0.022f, 0.022f, 0.13f}, {0.22f, 0.22f, 0.24f, 1});
        at({0, -0.06f, -length * 0.25f}, {0.038f, 0.09f, 0.045f}, {0.35f, 0.24f, 0.14f, 1});
        if (since >= 0 && since < kFlashSeconds) {
            // A small star of light at the muzzle, turned a little each shot.
            const Vec3 tip{0, 0.015f, length * 0.5f + 0.14f};
            const Quat spin =
                angle_axis(static_cast<float>(w->shotsFired % 4) * 22.5f, Vec3::forward());
            at(tip, {0.045f, 0.045f, 0.045f}, {1, 0.95f, 0.7f, 1}, true);
            for (int i = 0; i < 2; ++i) {
                const Quat r = spin * angle_axis(static_cast<float>(i) * 90.f, Vec3::forward());
                world_.box(trs(eye + view * (hand + tip), view * r, {0.13f, 0.012f, 0.012f}),
                           {1, 0.75f, 0.25f, 1}, true);
            }
            at(tip + Vec3{0, 0, 0.04f}, {0.02f, 0.02f, 0.1f}, {1, 0.85f, 0.4f, 1}, true);
        }
    }

    // The blood splash: the effect object comes on (again) at every hit.
    BloodReactivator* blood = host.find_first<BloodReactivator>();
    const bool active = blood != nullptr;
    if (active) {
        const Vec3 p = blood->object().position();
        if (!blood_was_active_ || distance(p, blood_at_) > 1e-3f) {
            blood_started_ = now;
            blood_at_ = p;
        }
    }
    blood_was_active_ = active;
    const double t = now - blood_started_;
    if (t >= 0 && t < kBloodSeconds) {
        const float tf = static_cast<float>(t);
        for (int i = 0; i < 24; ++i) {
            // Fixed directions on a golden-angle spiral: the same splash every time.
            const float a = static_cast<float>(i) * 2.39996f,
                        up = 0.2f + 0.8f * static_cast<float>(i % 6) / 6.f;
            const Vec3 dir{std::cos(a) * (1 - up * 0.5f), up, std::sin(a) * (1 - up * 0.5f)};
            const float speed = 1.5f + static_cast<float>(i % 4) * 0.6f;
            const Vec3 p = blood_at_ + dir * (speed * tf) + Vec3{0, -4.9f * tf * tf, 0};
            const float s = 0.07f * (1 - tf / static_cast<float>(kBloodSeconds)) + 0.02f;
            world_.box(trs(p, Quat{}, {s, s, s}), {0.55f, 0.02f, 0.02f, 1}, true);
        }
    }
}

namespace {

// Spreads nearby inputs over all the bits so that a small modulus still varies. Unsigned overflow
// wraps by definition; 0 stays 0.
uint32_t mix_hash(uint32_t h) {
    h ^= h >> 16, h *= 0x7feb352d, h ^= h >> 15, h *= 0x846ca68b, h ^= h >> 16;
    return h;
}

// The low four bits of an address vary little because of alignment, so they are dropped. The
// result is steady while the object stays at its address but can differ between runs.
uint32_t hash_of(const void* p) {
    return mix_hash(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p) >> 4));
}

// A wide flat slab is ground to walk on.
bool is_ground(const frontend::SolidBox& b) {
    const Vec3 e = b.half_extents;
    // These are half extents: ground is more than 8 across both ways and at most 2 thick.
    return e.x > 4 && e.z > 4 && e.y <= 1;
}

// Level solids get a look from their shape: the floor, walls, and props in a few colours.
Color solid_colour(const frontend::SolidBox& b) {
    const Vec3 e = b.half_extents;
    if (is_ground(b)) return {0.34f, 0.35f, 0.37f, 1};
    // A wall is over 2.4 tall and under 1.2 thick along x or z.
    if (e.y > 1.2f && (e.x < 0.6f || e.z < 0.6f)) return {0.45f, 0.27f, 0.22f, 1};  // walls
    static constexpr Color props[] = {{0.5f, 0.36f, 0.2f, 1},
                                      {0.3f, 0.4f, 0.55f, 1},
                                      {0.7f, 0.6f, 0.15f, 1},
                                      {0.35f, 0.45f, 0.3f, 1},
                                      {0.45f, 0.45f, 0.48f, 1}};
    // Hashes the place, not an address, so a prop keeps its colour from run to run. A centre at x
    // = 1, z = 2 feeds 269 into the hash; a negative sum wraps in the cast.
    const auto h = mix_hash(static_cast<uint32_t>(std::lround(b.center.x * 7 + b.center.z * 131)));
    return props[h % std::size(props)];
}

Color tinted(const Color& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

}  // namespace

void ScenePainter::draw_world(Host& host, int fb_w, int fb_h,
                              const std::optional<CameraOverride>& camera) {
    frontend::collect_world(host, view_);
    const frontend::PlayerView& pv = view_.player;
    // A camera given on the command line, else the scene's camera, else the player's eyes.
    const std::optional<frontend::CameraView>& scene_cam = view_.camera;
    const bool have_view = camera || scene_cam || pv.present;
    Vec3 eye = camera ? camera->position : scene_cam ? scene_cam->eye : pv.eye;
    Quat rot = camera ? camera->rotation : scene_cam ? scene_cam->rotation : pv.rotation;
    const float fov = camera ? camera->fov_y : scene_cam ? scene_cam->fov : pv.fov.value_or(60.f);
    const float aspect = static_cast<float>(fb_w) / static_cast<float>(std::max(fb_h, 1));
    view_matrix_ = view_from(eye, rot);
    projection_ = perspective(fov, aspect, kNear, kFar);
    has_view_ = have_view;
    const frontend::LightView& light = view_.light;
    world_.light(light.sun, light.sun_color, light.ambient, light.fog);
    world_.begin(view_matrix_, projection_);
    figures_ = 0;
    if (have_view) {
        for (const frontend::SolidBox& b : view_.solids) {
            const Color c = solid_colour(b);
            world_.box(trs(b.center, b.rotation, b.half_extents * 2.f), c);
            // Paving lines on the ground, so walking shows.
            const Vec3 e = b.half_extents;
            if (is_ground(b)) {
                const float top = b.center.y + e.y + 0.01f;
                for (float x = b.center.x - e.x + 2; x < b.center.x + e.x; x += 2)
                    world_.box(trs({x, top, b.center.z}, b.rotation, {0.04f, 0.01f, e.z * 2}),
                               tinted(c, 0.75f));
                for (float z = b.center.z - e.z + 2; z < b.center.z + e.z; z += 2)
                    world_.box(trs({b.center.x, top, z}, b.rotation, {e.x * 2, 0.01f, 0.04f}),
                               tinted(c, 0.75f));
            }
        }
        const float now = static_cast<float>(host.time());
        bool first_person = false;
        for (const frontend::Figure& f : view_.figures) {
            // The player's own body only when the view is outside it (third person, or another
            // camera): in first person we look out of its head.
            if (f.kind == frontend::Figure::Kind::Player) {
                const Vec3 d = eye - f.position;
                first_person = std::hypot(d.x, d.z) < std::max(f.radius, 0.3f) + 0.3f;
                if (first_person) continue;
            }
            const uint32_t h = hash_of(f.object);
            FigureLook look;
            look.height = f.height > 0.5f ? f.height : 1.8f;
            look.zombie = f.kind == frontend::Figure::Kind::Zombie ||
                          f.kind == frontend::Figure::Kind::TrainingZombie;
            if (f.kind == frontend::Figure::Kind::Player) {
                look.skin = {0.85f, 0.7f, 0.55f, 1};
                look.shirt = {0.2f, 0.35f, 0.2f, 1};
            } else if (f.kind == frontend::Figure::Kind::Ally ||
                       f.kind == frontend::Figure::Kind::Enemy) {
                // Allies in blue, hostile NPCs in red-brown: told apart at a glance.
                look.skin = {0.86f, 0.7f, 0.56f, 1};
                look.shirt = f.kind == frontend::Figure::Kind::Ally ? Color{0.15f, 0.35f, 0.85f, 1}
                                                                    : Color{0.7f, 0.12f, 0.1f, 1};
                look.zombie = false;
            } else if (f.kind == frontend::Figure::Kind::Character) {
                static constexpr Color coats[] = {
                    {0.55f, 0.2f, 0.25f, 1}, {0.2f, 0.4f, 0.6f, 1}, {0.45f, 0.4f, 0.2f, 1}};
                look.skin = {0.88f, 0.72f, 0.58f, 1};
                look.shirt = coats[h % std::size(coats)];
            } else {
                static constexpr Color shirts[] = {{0.4f, 0.3f, 0.25f, 1},
                                                   {0.25f, 0.3f, 0.45f, 1},
                                                   {0.5f, 0.45f, 0.4f, 1},
                                                   {0.45f, 0.15f, 0.15f, 1}};
                look.shirt = f.kind == frontend::Figure::Kind::TrainingZombie
                                 ? Color{0.8f, 0.45f, 0.1f, 1}
                                 : shirts[h % std::size(shirts)];
                look.skin = {0.42f + 0.08f * static_cast<float>((h >> 8) % 3), 0.58f, 0.38f, 1};
            }
            Motion m = f.dead ? Motion::Die : motion_from_state(f.anim_state);
            // Die plays once: its normalised time is how far the fall has gone. Attacks swing
            // once per pass of their clip; walks cycle on the clock, each figure out of step.
            const float progress =
                f.anim_state.empty() || motion_from_state(f.anim_state) != Motion::Die
                    ? 1.f
                    : f.anim_time;
            const float t = m == Motion::Attack ? f.anim_time * 0.5f
                                                : now + static_cast<float>(h % 1000) * 0.01f;
            const Mat4 root = trs(f.position, angle_axis(f.yaw, Vec3::up()), Vec3::one());
            world_.figure(root, pose_figure(m, t, progress, look));
            // A hurt zombie shows how much it has left over its head.
            if (!f.dead && f.health < 0.999f && look.zombie) {
                const Vec3 over = f.position + Vec3{0, look.height + 0.25f, 0};
                const Quat face = rot;
                world_.box(trs(over, face, {0.62f, 0.08f, 0.01f}), {0.1f, 0.1f, 0.1f, 1}, true);
                world_.box(trs(over + face * Vec3{-0.3f * (1 - f.health), 0, -0.01f}, face,
                               {0.6f * f.health, 0.06f, 0.01f}),
                           {0.9f, 0.15f, 0.1f, 1}, true);
            }
            ++figures_;
        }
        // Where the player is sent: a ring of light on the ground and a beam that pulses.
        for (const frontend::Marker& m : view_.markers) {
            const float r = std::max(m.radius, 0.5f);
            const float pulse = 0.75f + 0.25f * std::sin(now * 4.f);
            const Color glow{0.3f * pulse, 1.f * pulse, 0.5f * pulse, 1};
            // On the top of whatever solid is under it (the sphere may reach into the floor).
            float floor_y = m.center.y - r;
            for (const frontend::SolidBox& b : view_.solids) {
                const float top = b.center.y + b.half_extents.y;
                if (std::fabs(m.center.x - b.center.x) <= b.half_extents.x &&
                    std::fabs(m.center.z - b.center.z) <= b.half_extents.z && top <= m.center.y)
                    floor_y = std::max(floor_y, top);
            }
            const Vec3 ground{m.center.x, floor_y + 0.03f, m.center.z};
            for (int i = 0; i < 16; ++i) {
                const float a = static_cast<float>(i) * (360.f / 16.f);
                const Quat turn = angle_axis(a, Vec3::up());
                world_.box(trs(ground + turn * Vec3{0, 0, r}, turn, {r * 0.4f, 0.04f, 0.08f}), glow,
                           true);
            }
            world_.box(trs(ground + Vec3{0, 1.5f, 0}, Quat{}, {0.08f, 3.f, 0.08f}), glow, true);
        }
        draw_effects(host, eye, rot, first_person);
    }
    world_.end(fb_w, fb_h);
}

void ScenePainter::draw_store_models(const KorvCustomization::WeaponBaughtedSystem& store,
                                     Vec2 canvas) {
    // Each gun's preview object is an empty node the store shows, scales and turns, standing in
    // front of an eye at the origin that looks along +z (60 degrees tall). A side view of a gun
    // is drawn where it stands, as long as its turn shows it (longer down the table).
    const float tan_half = std::tan(30.f * 3.14159265f / 180.f);
    for (std::size_t i = 0; i < store.guns->size(); ++i) {
        const Object* model = (*store.guns)[i].gunPrefab.get();
        if (!model || !model->active_in_hierarchy()) continue;
        const Vec3 at = model->position();
        const float scale = model->lossy_scale().x;
        if (scale <= 1e-3f || at.z <= 0.1f) continue;
        const float per_metre = canvas.y / (2 * at.z * tan_half) * scale;
        const Vec2 centre{(at.x / (at.z * tan_half * canvas.x / canvas.y) + 1) * 0.5f * canvas.x,
                          (at.y / (at.z * tan_half) + 1) * 0.5f * canvas.y};
        const Vec3 along = model->rotation() * Vec3::forward();
        const float side = std::max(std::fabs(along.x), 0.15f) * (along.x < 0 ? -1.f : 1.f);
        const float length = (0.7f + 0.12f * static_cast<float>(i)) * per_metre;
        auto part = [&](float x0, float x1, float y, float h, const Color& c) {
            // x along the gun from its middle (barrel end positive), y up, both in canvas units.
            const float a = centre.x + x0 * side, b = centre.x + x1 * side;
            canvas_.solid({std::min(a, b), centre.y + y, std::fabs(b - a), h}, c);
        };
        const float t = 0.16f * per_metre;
        part(-length * 0.5f, length * 0.5f, -t * 0.5f, t, {0.32f, 0.33f, 0.36f, 1});
        part(length * 0.5f, length * 0.5f + 0.35f * per_metre, 0, t * 0.4f,
             {0.22f, 0.22f, 0.24f, 1});
        part(-length * 0.3f, -length * 0.3f + t * 0.8f, -t * 0.5f - t * 1.4f, t * 1.4f,
             {0.35f, 0.24f, 0.14f, 1});
        if (i > 0)
            part(-length * 0.5f - 0.3f * per_metre, -length * 0.5f, -t * 0.6f, t * 0.9f,
                 {0.35f, 0.24f, 0.14f, 1});
    }
}

// Kept in pixels and converted in draw_widgets, once the canvas knows that frame's size.
void ScenePainter::set_pointer(std::optional<Vec2> pixel) {
    pointer_ = pixel;
}

void ScenePainter::draw_widgets(Host& host, int fb_w, int fb_h) {
    UiService& ui = host.service<UiService>();
    canvas_.begin(fb_w, fb_h, ui.canvas_size());
    frontend::collect_widgets(host, widgets_view_);
    widgets_ = widgets_view_.size();
    const std::optional<Vec2> pointer =
        pointer_ ? std::optional<Vec2>(canvas_.to_canvas(*pointer_)) : std::nullopt;
    const frontend::WidgetView* hovered =
        pointer ? frontend::widget_at(widgets_view_, *pointer) : nullptr;
    // Under the game's screens: the pain flash over the 3D view, and the framework's own readout
    // of the rounds in the clip and in reserve.
    const frontend::HudFacts& hud = view_.hud;
    if (hud.in_level && !hud.weapon.empty() && !hud.dead) {
        std::string ammo = hud.reloading
                               ? std::string("reloading")
                               : std::to_string(hud.clip) + " / " + std::to_string(hud.reserve);
        canvas_.text({40, 30, 380, 60}, std::string(hud.weapon), 28, {1, 1, 1, 0.8f});
        canvas_.text({40, 85, 380, 80}, ammo, 52, {1, 0.95f, 0.8f, 1}, true);
        if (hud.out_of_ammo())
            canvas_.text({560, 300, 800, 60}, frontend::kOutOfAmmoHint, 40, {1, 0.45f, 0.3f, 1},
                         true);
    }
    if (!hud.save_notice.empty())
        canvas_.text({460, 980, 1000, 50}, std::string(hud.save_notice), 32, {1, 0.45f, 0.3f, 1},
                     true);
    if (FPSPlayer* p = player_of(host)) {
        const double since = host.time() - p->lastDamageTime;
        if (p->lastDamageTime >= 0 && since >= 0 && since < kPainSeconds) {
            const Vec2 canvas = ui.canvas_size();
            canvas_.solid({0, 0, canvas.x, canvas.y},
                          {0.8f, 0, 0, 0.35f * static_cast<float>(1 - since / kPainSeconds)});
        }
    }
    // The store's turning gun goes over its backdrop and under everything else.
    const auto* store = host.find_first<KorvCustomization::WeaponBaughtedSystem>();
    const Vec2 canvas_size = ui.canvas_size();
    for (const frontend::WidgetView& w : widgets_view_) {
        if (store && (w.rect.width < canvas_size.x || w.rect.height < canvas_size.y)) {
            draw_store_models(*store, canvas_size);
            store = nullptr;
        }
        if (w.button && !saw_pause_button_ && w.clickable())
            for (const Binding& b : w.button->bindings())
                saw_pause_button_ = saw_pause_button_ || b.op == "Pause_btn_click";
        if (w.image) {
            Color c = w.image->color();
            const bool pressable = w.button || w.toggle;
            if (pressable && !w.clickable()) {
                c = {c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, c.a * 0.6f};  // not interactable
            } else if (&w == hovered) {
                c = {std::min(c.r * 1.15f, 1.f), std::min(c.g * 1.15f, 1.f),
                     std::min(c.b * 1.15f, 1.f), c.a};
            }
            if (w.toggle && !w.toggle->is_on()) c = {c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, c.a};
            const Sprite& s = w.image->sprite();
            if (s.empty())
                canvas_.solid(w.rect, c);  // an image without a picture is a plain panel
            else
                canvas_.picture(w.rect, s.name, c, w.image->fill_amount(),
                                w.image->preserve_aspect(),
                                ui.picture_size(s.name).value_or(Vec2{}));
        }
        if (w.text) {
            // Texts get no alignment from the scenes: a box several lines tall is a paragraph
            // (dialog lines type out from its top left), anything else a centred label. A
            // button's own label is centred however tall its box (the story button's is).
            const int size = w.text->font_size();
            const Object* parent = w.object->parent();
            const bool on_button = w.button || (parent && parent->get_component<Button>());
            const auto place = !on_button && w.rect.height > 2.5f * static_cast<float>(size)
                                   ? CanvasRenderer::TextPlace::Paragraph
                                   : CanvasRenderer::TextPlace::Centred;
            canvas_.text(w.rect, w.text->text(), size, w.text->color(), size >= 48, place);
        }
    }
    draw_ads(host, ui.canvas_size());
    canvas_.end();
}

// The simulated networks' banners as strips at their edge, an open full-screen ad as a card
// over everything with its countdown, then its close button.
void ScenePainter::draw_ads(Host& host, Vec2 canvas) {
    host_of_ads_ = &host;
    ads_canvas_ = canvas;
    frontend::collect_ads(host, ads_);
    for (const frontend::AdBannerView& b : ads_.banners) {
        const UiRect strip{0, b.top ? canvas.y - 110 : 0, canvas.x, 110};
        canvas_.solid(strip, {0.95f, 0.85f, 0.3f, 0.95f});
        canvas_.text(strip, "AD  " + b.network + "  " + b.placement, 40, {0.1f, 0.1f, 0.1f, 1});
    }
    if (!ads_.card) return;
    const frontend::AdCardView& c = *ads_.card;
    canvas_.solid({0, 0, canvas.x, canvas.y}, {0.08f, 0.08f, 0.12f, 1});
    canvas_.text({0, canvas.y * 0.62f, canvas.x, 120}, "ADVERTISEMENT", 72, {1, 0.85f, 0.3f, 1},
                 true);
    canvas_.text({0, canvas.y * 0.48f, canvas.x, 90},
                 c.network + "  " + c.kind + "  (" + c.placement + ")", 48, {1, 1, 1, 1});
    const UiRect button = frontend::ad_close_button(canvas);
    if (c.closable) {
        canvas_.solid(button, {0.85f, 0.25f, 0.2f, 1});
        canvas_.text(button, "Close ad", 44, {1, 1, 1, 1}, true);
    } else {
        canvas_.text(
            button,
            "closes in " + std::to_string(static_cast<int>(std::ceil(c.seconds_left))) + " s", 44,
            {0.8f, 0.8f, 0.8f, 1});
    }
}

bool ScenePainter::press_at(Vec2 pixel) {
    // An open ad takes every click; only its close button does anything.
    if (ads_.card) {
        const Vec2 at = canvas_.to_canvas(pixel);
        const UiRect b = frontend::ad_close_button(ads_canvas_);
        if (at.x >= b.x && at.x <= b.x + b.width && at.y >= b.y && at.y <= b.y + b.height)
            return frontend::close_ad(*host_of_ads_);
        return true;
    }
    // The widgets of the frame on screen: what the player saw is what they pressed.
    const frontend::WidgetView* w = frontend::widget_at(widgets_view_, canvas_.to_canvas(pixel));
    if (!w) return false;
    frontend::press(*w);
    return true;
}

}  // namespace gw::play
