// What the front ends show of the running host, read straight from the scene tree: the screen's
// widgets in draw order (with the rule for which one a click at a point lands on), and the world
// of a level (solid geometry, the figures, the player's view and the HUD facts). Front ends draw
// this and press through it; none of them holds game logic.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/scene_light.hpp"
#include "platform/host/handle.hpp"
#include "platform/host/math.hpp"
#include "platform/ui/screen_rect.hpp"

namespace gw {
class Animator;
class BoxCollider;
class Button;
class Camera;
class CapsuleCollider;
class FPSPlayer;
class Host;
class Image;
class MeshCollider;
class Object;
class SphereCollider;
class Text;
class Toggle;
class FigureSource;
}  // namespace gw

namespace gw::frontend {

// ---------------------------------------------------------------------------------------------
// Screens

// One screen element that is active in the hierarchy. Pointers are valid until the next frame.
struct WidgetView {
    Object* object = nullptr;
    UiRect rect;  // on the reference canvas (1920 x 1080 by default), origin bottom left, y up
    const Image* image = nullptr;
    const Text* text = nullptr;
    Button* button = nullptr;
    Toggle* toggle = nullptr;
    int depth = 0;        // screen elements above it in the tree
    std::size_t end = 0;  // one past its last descendant in the list
    // An enabled, interactable button or toggle on an active object: a press would run it.
    bool clickable() const;
};

// Every active screen element in draw order: scene order, parents before their children, later
// siblings on top. Writes into `out` (cleared first) so a front end can keep the storage.
void collect_widgets(Host& host, std::vector<WidgetView>& out);
std::vector<WidgetView> collect_widgets(Host& host);

// Whether a panel drawn later covers widgets[i]: a picture not in its subtree whose rectangle
// holds the widget's and is at least four times its area. Modal panels (pause, consent, loading)
// hide the screen beneath them this way; a highlight drawn over a button does not.
bool obscured(const std::vector<WidgetView>& widgets, std::size_t i);

// The top-most clickable widget containing `canvas_point` that no panel covers; null when none.
const WidgetView* widget_at(const std::vector<WidgetView>& widgets, Vec2 canvas_point);

// The clickable, uncovered widgets in draw order: what a player can press on this screen.
std::vector<const WidgetView*> pressable(const std::vector<WidgetView>& widgets);

// The first pressable widget whose button is bound to operation `op`; null when none.
const WidgetView* bound_to(const std::vector<WidgetView>& widgets, std::string_view op);

// A press of the widget's button (or a flip of its toggle), as a tap on the screen does.
// Returns an empty string when it ran, else why not.
std::string press(const WidgetView& w);

// What a button shows: its label (the label the scene sets on the button or toggle, else the
// first Text in its subtree, else a Text laid over it by a sibling, as the level numbers are,
// else the object's name) and the names of the pictures on
// and over it besides its own (stars, locks, icons).
struct ButtonFace {
    std::string label;
    std::vector<std::string> pictures;
};
ButtonFace face_of(const std::vector<WidgetView>& widgets, std::size_t i);

// A level of the level selection's grid: the item's number as the grid shows it (its place
// counted page by page, row by row, from 1) and whether it is locked (its lock picture is up).
// Empty for a widget that is not a level item.
struct LevelSlot {
    int number = 0;
    bool locked = false;
};
std::optional<LevelSlot> level_slot(const WidgetView& w);

// ---------------------------------------------------------------------------------------------
// Ads of the simulated networks

// A full-screen ad on screen: drawn as a card over everything, with a countdown and, once the
// watch time is over, a close button.
struct AdCardView {
    std::string network, kind, placement;
    double seconds_left = 0;  // of the watch time, unscaled
    bool closable = false;    // the close button shows
};
struct AdBannerView {
    std::string network, placement;
    bool top = false;  // else the bottom edge (an offset banner sits near the top)
};
struct AdsView {
    std::optional<AdCardView> card;  // the topmost open ad
    std::vector<AdBannerView> banners;
};
void collect_ads(Host& host, AdsView& out);
// The player presses the card's close button: true when one showed.
bool close_ad(Host& host);

// Where a desktop card's close button sits on the reference canvas.
UiRect ad_close_button(Vec2 canvas);

// ---------------------------------------------------------------------------------------------
// The world of a level

// A solid of the level: a box in world space (a box collider, a mesh collider's box, or the
// bounds of one of a mesh collider's triangles).
struct SolidBox {
    Vec3 center;
    Vec3 half_extents;
    Quat rotation;
};

struct Figure {
    // Ally and Enemy: NPCs on the player's side and against it. Character: a body that
    // describes itself to nobody (a cutscene's actors).
    enum class Kind { Player, Zombie, TrainingZombie, Ally, Enemy, Character };
    Kind kind = Kind::Zombie;
    Object* object = nullptr;
    Vec3 position;     // feet
    float yaw = 0;     // degrees about y, 0 facing +z, 90 facing +x
    float height = 0;  // of its body capsule (0 without one)
    float radius = 0;
    float health = 1;  // 0..1
    bool dead = false;
    std::string_view anim_state;  // current state of its animator; empty without one
    float anim_time = 0;          // normalised time in that state
    std::string_view state;       // what an NPC is doing ("watch", "attack", ...); else empty
    std::string_view target;      // the name of whom an NPC fights; else empty
};

// A place the player is sent to: an active trigger volume whose entry runs the scene's bound
// events (the tutorial's check points, a story chapter's gate).
struct Marker {
    Vec3 center;
    float radius = 0;
};

// The scene's camera: the first enabled Camera component (a cutscene's, the player's).
struct CameraView {
    Vec3 eye;
    Quat rotation;   // looking along its +z
    float fov = 60;  // vertical, degrees
    // The player camera's view: "first person", "third person" or "switching"; empty for a
    // camera without a controller (a cutscene's).
    std::string_view mode;
};

// How the 3D view is lit: the scene's SceneLight, or the defaults (the yard's daylight).
struct LightView {
    Vec3 sun = daylight::sun;  // towards the sun, not normalised
    Color sun_color = daylight::sun_color;
    float ambient = daylight::ambient;
    Color fog = daylight::fog;
};

struct PlayerView {
    bool present = false;
    Vec3 eye;
    Quat rotation;
    float yaw = 0, pitch = 0;  // degrees; pitch up positive
    std::optional<float> fov;  // vertical, degrees, when the scene's camera gives one
};

// What the HUD line needs. Texts are views into the widgets: valid until the next frame.
struct HudFacts {
    bool in_level = false;  // a level run or the tutorial is on
    float health = 0;       // player's hit points over their maximum, 0..1
    float hit_points = 0;
    bool dead = false;
    std::string_view weapon;  // the gun in hand; empty without one
    int clip = 0, reserve = 0;
    bool reloading = false;
    std::string_view coins;  // the coin counter as the HUD shows it
    int kills = 0, kill_target = 0;
    float level_seconds = 0;  // game time since the level started
    bool paused = false;      // game time stands still
    std::string_view view;    // the player camera's mode; empty without one
    // Set on every screen, in a level or a menu, once a save did not reach the disk: the
    // player's progress now lives only in memory ("Progress could not be saved: disk full").
    std::string_view save_notice;
    // The gun in hand has no round left, in the clip or in reserve: the player is told where
    // more comes from (kOutOfAmmoHint).
    bool out_of_ammo() const { return in_level && !weapon.empty() && clip <= 0 && reserve <= 0; }
};

inline constexpr const char* kOutOfAmmoHint = "Out of ammo: buy more in the Store";

class WorldView {
  public:
    std::vector<SolidBox> solids;
    std::vector<Figure> figures;  // the player first (when there is one), then the rest
    std::vector<Marker> markers;
    PlayerView player;
    std::optional<CameraView> camera;
    LightView light;
    HudFacts hud;
    std::size_t live_zombies = 0;

  private:
    friend void collect_world(Host& host, WorldView& out);
    // A component that describes itself (FigureSource), with its body's parts.
    struct Described {
        Ref<Component> component;
        const FigureSource* source = nullptr;  // the same component; valid while it lives
        Ref<CapsuleCollider> capsule;
        Ref<Animator> animator;
    };
    struct Character {
        Ref<CapsuleCollider> capsule;
        Ref<Animator> animator;
    };
    std::vector<Character> characters_;
    std::vector<Described> described_;
    std::vector<Ref<BoxCollider>> boxes_;
    std::vector<Ref<MeshCollider>> meshes_;
    std::vector<Ref<SphereCollider>> places_;
    Ref<FPSPlayer> player_;
    std::size_t components_seen_ = static_cast<std::size_t>(-1);
    std::string scene_;
};

// Fills `out` from the host. The lookups of the scene's colliders and figures are kept in `out`
// and made again only when components came or went, so once warm a frame allocates nothing.
void collect_world(Host& host, WorldView& out);

}  // namespace gw::frontend
