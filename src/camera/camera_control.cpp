/*
 * Places the player's view each frame, either at the eyes or on an orbit behind the shoulder.
 * start() collects the parts of the player's rig, and update() works out the view mode and the
 * smoothed base position camPos, then hands over to first_person() or third_person() and ends with
 * landing_dip(). thirdPersonActive chooses the view, tpSwitching marks the way back, and tpState
 * tells that the orbit was set up, so each view can do its hand-over in its first frame. The rig
 * is the camera's parent; the orbit moves either the rig or the camera alone.
 */
#include "camera/camera_control.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/device/camera.hpp"
#include "platform/device/comfort_settings.hpp"
#include "platform/device/input_state.hpp"
#include "platform/host/host.hpp"
#include "platform/host/object.hpp"

namespace gw {

namespace {

// Passed to smooth_damp as its speed limit, so that only the smoothing time governs the motion.
constexpr float kNoLimit = std::numeric_limits<float>::infinity();

float lerp(float a, float b, float t) {
    // Callers pass rates multiplied by frame time, which a long frame can push above 1: 6 per
    // second over 0.25 s is 1.5, and the clamp makes that land on b instead of beyond it.
    return a + (b - a) * std::clamp(t, 0.f, 1.f);
}

float move_towards(float from, float to, float step) {
    // The last step returns the target itself, so the value settles there and does not swing
    // around it.
    if (std::fabs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}

float yaw_of(const Quat& q) {
    return to_euler(q).y;
}

bool blocks_view(const Object& o) {
    // Objects with any other tag block the camera, those without a tag included.
    return o.tag() != "Usable" && o.tag() != "NoHitMark";
}

}  // namespace

float CameraControl::ClampAngle(float angle, float min, float max) {
    // fmod keeps the sign, so 370 becomes 10 and -370 becomes -10 before the limits apply.
    // std::clamp needs min to be no greater than max; start() puts the pitch limits in order for
    // that reason.
    return std::clamp(std::fmod(angle, 360.f), min, max);
}

// Returns a correction to add to the zoom distance, not a distance. With zoomDistance 4, a wall
// hit at 2.5 and a padding of 0.1, the result is 2.5 - 4 + 0.1 = -1.4; a clear view, or a first
// hit that does not block, gives 0.
float CameraControl::AdjustLineOfSight(Vec3 target, Vec3 dir) {
    // The scenery the camera keeps clear of was placed by the frame's own sync (its trigger
    // step); re-reading every collider of the level for this one cast would cost far more than
    // the cast. Scenery moved earlier in this frame's updates is seen one frame late.
    PhysicsWorld& physics = host().service<PhysicsWorld>();
    // The previous setting is put back straight after the cast, so other queries keep the sync
    // behaviour they expect.
    const bool sync = physics.auto_sync();
    physics.set_auto_sync(false);
    const bool met = physics.sphere_cast(target, sphereSizeTpCol, dir, hit, zoomDistance, clipMask);
    physics.set_auto_sync(sync);
    // The nearest hit decides: a usable thing in front of a wall keeps the camera out.
    if (met)
        if (const Object* o = hit.object.get(); o && blocks_view(*o))
            return hit.distance - zoomDistance + rayTestPadding;
    return 0;
}

const char* CameraControl::mode_name() const {
    if (!thirdPersonActive) return "first person";
    return tpSwitching ? "switching" : "third person";
}

std::string CameraControl::InputComponentName() const {
    return InputComponent ? "InputState" : "";
}

// All changes of view after loading go through here, which keeps tpSwitching false whenever third
// person is off. Only a real change of mode is logged.
void CameraControl::set_view(bool third, bool switching, const char* reason) {
    const char* from = mode_name();
    thirdPersonActive = third;
    tpSwitching = third && switching;
    const char* to = mode_name();
    if (Log& log = host().log(); from != to && log.wants(LogLevel::Debug))
        log.debug(object().path() + ": " + from + " -> " + to + ": " + reason);
}

// start() finds these parts once, but they can be destroyed later. Testing them each frame lets
// the view code dereference them freely; parts that are not listed, such as GunSway or the
// animator, are optional and tested where they are used.
bool CameraControl::parts_alive() const {
    return playerObjTransform.get() && FPSPlayerComponent.get() && FPSWalkerComponent.get() &&
           IronsightsComponent.get() && MouseLookComponent.get() && PlayerWeaponsComponent.get() &&
           object().parent();
}

void CameraControl::start() {
    myTransform = Ref<Object>(&object());
    mainCameraTransform = Ref<Object>(&object());
    Object* player = playerObj.get();
    playerObjTransform = Ref<Object>(player);
    InputComponent = &host().service<InputState>();
    if (player) {
        FPSPlayerComponent = Ref<FPSPlayer>(player->get_component<FPSPlayer>());
        // The player's own weapon object replaces the one set on the camera. This has to come
        // before the weapon's components are looked up below.
        if (FPSPlayer* p = FPSPlayerComponent.get(); p && p->weaponObj.get())
            weaponObj = p->weaponObj;
        FPSWalkerComponent = Ref<FPSWalker>(player->get_component<FPSWalker>());
        IronsightsComponent = Ref<Ironsights>(player->get_component<Ironsights>());
        WorldRecenterComponent = Ref<WorldRecenter>(player->get_component<WorldRecenter>());
    }
    if (Object* parent = object().parent()) {
        MouseLookComponent = Ref<MouseLook>(parent->get_component<MouseLook>());
        CamAndWeapAnimsComponent = Ref<CamAndWeapAnims>(parent->get_component<CamAndWeapAnims>());
    }
    if (Object* w = weaponObj.get()) {
        GunSwayComponent = Ref<GunSway>(w->get_component<GunSway>());
        PlayerWeaponsComponent = Ref<WeaponSet>(w->get_component<WeaponSet>());
    }
    AnimatorComponent = Ref<Animator>(object().get_component<Animator>());
    AnimationComponent = Ref<LegacyAnimation>(object().get_component<LegacyAnimation>());
    currentDistance = 0;
    zoomDistance = 0;
    // The shoulder offset starts at its full value, so the first switch to third person does not
    // slide it in from zero.
    offsetAmt = offset;
    // The view starts at the player's eyes: easing in from the record's defaults would sweep it
    // up from the floor and across from (1, 1, 1) at every level start.
    if (player) tempLerpPos = targetPos = player->position();
    // The same goes for the eye height, which would otherwise climb from its default.
    if (FPSWalker* w = FPSWalkerComponent.get()) dampOrg = w->headHeight;

    // A rig that lacks a part would have the camera read through nothing: say which, once, and
    // leave the view alone.
    std::string missing;
    // Gathers the names of all missing parts, so one message lists them together, separated by
    // commas.
    auto need = [&](bool have, const char* what) {
        if (have) return;
        missing += missing.empty() ? "" : ", ";
        missing += what;
    };
    need(player != nullptr, "the player object (playerObj)");
    // Without a player object its components are missing as a matter of course; the tests then
    // pass, and only the object itself is reported.
    need(player == nullptr || FPSPlayerComponent.get(), "FPSPlayer on the player object");
    need(player == nullptr || FPSWalkerComponent.get(), "FPSWalker on the player object");
    need(player == nullptr || IronsightsComponent.get(), "Ironsights on the player object");
    need(MouseLookComponent.get() != nullptr, "MouseLook on the camera's parent");
    need(PlayerWeaponsComponent.get() != nullptr, "WeaponSet on the weapon object");
    // When false, update() still sets the field of view but returns before it moves anything.
    ready_ = missing.empty();
    if (!ready_)
        host().log().error("CameraControl on " + object().path() + ": missing " + missing +
                           "; the camera stays where it is");

    // Limits entered the wrong way round are swapped: a minZoom of 5 with a maxZoom of 2 becomes 2
    // and 5. The clamps on zoom and pitch rely on this order.
    auto order = [&](float& lo, float& hi, const char* lo_name, const char* hi_name) {
        if (lo <= hi) return;
        host().log().error("CameraControl on " + object().path() + ": " + lo_name + " " +
                           std::to_string(lo) + " is above " + hi_name + " " + std::to_string(hi) +
                           "; swapped");
        std::swap(lo, hi);
    };
    order(minZoom, maxZoom, "minZoom", "maxZoom");
    order(verticalMin, verticalMax, "verticalMin", "verticalMax");
}

void CameraControl::update() {
    Host& h = host();
    ComfortSettings& comfort = h.service<ComfortSettings>();
    // Done ahead of the checks, so the comfort setting also applies to an incomplete rig and to a
    // dead player.
    if (Camera* cam = object().get_component<Camera>()) cam->fieldOfView = comfort.field_of_view();
    if (!ready_ || !parts_alive()) return;
    FPSPlayer& player = *FPSPlayerComponent;
    // A dead player's view is the framework's fall to the ground.
    if (player.dead()) return;
    // Keeps the latest forced move. For 0.75 s after it the follow smoothing is off, and
    // landing_dip() passes on no dip.
    if (player.moveTime > movingTime) movingTime = static_cast<float>(player.moveTime);

    const double now = h.time();
    const float dt = static_cast<float>(h.delta_time());
    const float sdt = static_cast<float>(h.smooth_delta());
    // A paused or empty frame leaves the view where it is. third_person() also divides by the time
    // scale, which must not be zero there.
    if (h.time_scale() > 0 && dt > 0 && sdt > 0 && now > 0) {
        FPSWalker& walker = *FPSWalkerComponent;
        const InputState& in = *InputComponent;
        Object& body = *playerObjTransform;

        // 1. The weapon in hand.
        CurrentWeaponBehaviorComponent = Ref<Weapon>(PlayerWeaponsComponent->current());
        const Weapon* weapon = CurrentWeaponBehaviorComponent.get();
        const WeaponSet& weapons = *PlayerWeaponsComponent;

        // 2. The camera toggle: a press in first person goes third at once; a short tap in
        // third person starts the way back; a hold orbits.
        if (allowThirdPerson) {
            if (in.pressed(InputButton::CameraToggle)) {
                tpPressTime = static_cast<float>(now);
                // False means the press still waits for its release. A press that enters third
                // person sets it to true at once, so letting go of the button does not count as a
                // tap back.
                tpPressState = false;
                if (!thirdPersonActive) {
                    set_view(true, false, "toggle pressed");
                    tpPressState = true;
                }
            }
            if (in.held(InputButton::CameraToggle)) {
                // Holding for more than 0.2 s starts the orbit, except while aiming.
                if (static_cast<float>(now) - tpPressTime > 0.2f && !player.zoomed) rotating = true;
            } else {
                // This branch runs in every frame without the button held; tpPressState lets the
                // release act only once. The tap limit is 30 frames' worth of time: 0.5 s at 60
                // frames per second, 1 s at 30.
                if (static_cast<float>(now) - tpPressTime < 30.f * dt && !tpPressState) {
                    if (!thirdPersonActive)
                        set_view(true, false, "toggle tapped");
                    else if (allowFirstPerson && !tpSwitching)
                        set_view(true, true, "toggle tapped");
                }
                rotating = false;
                // If the player stood still when the orbit ended, forgetting it lets the rig turn
                // to where the camera looks. After an orbit while walking, step 11 takes the yaw
                // back from the rig instead.
                if (idleRotating) rotated = false;
                tpPressState = true;
            }
        }

        // 3. A gun with a first-person sight is aimed through it, in either view.
        if (weapon && weapon->firstPersonSight) {
            // A weapon that is still being readied after a switch does not take the view yet.
            if (player.zoomed && thirdPersonActive &&
                now > weapons.switchTime + weapon->readyTime) {
                set_view(false, false, "aiming through a first-person sight");
                // Remembers that aiming took the view out of third person, so releasing the aim
                // restores it. An aim begun in first person never sets this and stays there.
                tpScopeState = true;
            }
            if (tpScopeState && !player.zoomed) {
                tpScopeState = false;
                set_view(true, false, "aim released");
            }
        } else {
            // Changing to a weapon without such a sight drops the memory, and the view stays as it
            // is.
            tpScopeState = false;
        }

        // 4. The camera's own animation is over.
        if (const Animator* anim = AnimatorComponent.get()) {
            const AnimatorStateInfo info = anim->current_state_info(0);
            // Near the end of the animation its offsets are cleared, as first_person() would go on
            // adding the last ones each frame.
            if (!info.name.empty() && info.normalized_time > 0.99f) CameraAnglesAnim = {};
        }

        // 5. The follow point.
        const Vec3 feet = body.position();
        // Leaning moves the follow point sideways only in first person; the orbit stays centred on
        // the body.
        targetPos = thirdPersonActive ? feet : feet + body.right() * walker.leanPos;
        float smooth_time = 0;
        const WorldRecenter* recenter = WorldRecenterComponent.get();
        // When the world has been shifted, the old smoothed point is in the wrong place, so it is
        // set to the player's feet. The window shrinks with the time scale: 0.1 at normal speed,
        // 0.05 game seconds at half speed.
        if (recenter && now < recenter->recenterTime + 0.1 * h.time_scale()) {
            tempLerpPos = feet;
            smooth_time = lerpSpeedAmt;
        } else if (now < movingTime + 0.75) {
            // Right after a forced move the view goes with the player, not across the jump.
            lerpSpeedAmt = 0;
        } else {
            const Object* parent = body.parent();
            // Seated means the body hangs where it normally does: at the top level, or under the
            // walker's main object. Under any other parent the smoothing time goes to 0.01, so the
            // view keeps close to the body.
            const bool seated =
                player.topLevel ? parent == nullptr : parent == walker.mainObj.get();
            // Moves by at most one frame's time per frame. After a forced move set it to 0, a
            // camSmoothSpeed of 0.1 is reached again in 0.1 s, and the smoothing fades in without
            // a jolt.
            lerpSpeedAmt = move_towards(lerpSpeedAmt, seated ? camSmoothSpeed : 0.01f, dt);
            smooth_time = lerpSpeedAmt;
        }
        tempLerpPos = smooth_damp(tempLerpPos, targetPos, dampVel, smooth_time, kNoLimit, sdt);
        // Smoothed apart from the position, so that crouching or standing up eases the eyes
        // without delaying the walk.
        dampOrg = smooth_damp(dampOrg, walker.headHeight, dampVelocity, walker.headDampTime,
                              kNoLimit, sdt);
        // The first match wins. With an offset height of 0.2, crouching on the move gives 0.1,
        // lying prone -0.14, and swimming while aimed -0.06. The result is eased below and raises
        // or lowers the base position in third person only.
        if (walker.crouched && walker.moving)
            stancePos = offsetAmt.y * 0.5f;
        else if (walker.prone)
            stancePos = offsetAmt.y * -0.7f;
        else if (walker.swimming && player.zoomed)
            stancePos = offsetAmt.y * -0.3f;
        else
            stancePos = 0;
        stancePosAmt = lerp(stancePosAmt, stancePos, 4.f * dt);
        if (thirdPersonActive) {
            // Stays at foot level, apart from the stance; third_person() adds the shoulder height
            // itself. The first-person branch adds the smoothed head height here.
            camPos = tempLerpPos + body.up() * stancePosAmt;
        } else {
            // Without the animation component the offsets are zero, and since they multiply the
            // bob below, that removes the bob too.
            const Vec2 a = CamAndWeapAnimsComponent.get()
                               ? CamAndWeapAnimsComponent->camPositionOffset
                               : Vec2{};
            // Scales only the bob terms: at 0 the eyes stay at the plain head height.
            const float bob = comfort.head_bob();
            const Vec2 b = IronsightsComponent->bobPosition;
            camPos = tempLerpPos + body.right() * (a.x * b.x * bob) +
                     Vec3{0, dampOrg + a.y * b.y * bob, 0};
        }

        // 6 and 7. The view itself.
        if (thirdPersonActive)
            third_person(dt, sdt, now);
        else
            first_person(dt, now);
    }
    // Outside the time test, so it also runs in frames that leave the view untouched.
    landing_dip(dt, now);
}

void CameraControl::first_person(float dt, double now) {
    Host& h = host();
    MouseLook& look = *MouseLookComponent;
    Object& cam = object();
    Object& rig = *cam.parent();
    const FPSWalker& walker = *FPSWalkerComponent;
    const Ironsights& aim = *IronsightsComponent;

    // 7.1 Back from third person: the rig faces where the orbit looked.
    if (tpState) {
        // The old orbit angles are still in horizontal and vertical here. They become the rig's
        // rotation and the new yaw and pitch, so the view goes on in the same direction.
        look.lastMoveTime = now;
        look.set_enabled(false);
        rig.set_rotation(from_euler({-vertical, horizontal, 0}));
        cam.set_rotation(rig.rotation());
        look.set_enabled(true);
        look.yaw = horizontal;
        look.pitch = vertical;
        look.horizontalDelta = 0;
        // The recoil is already part of vertical: a pitch of 10 with recoil 2 gave 12, which is
        // now the pitch. Keeping recoilX would count it twice.
        look.recoilX = 0;
        look.recoilY = 0;
        look.xQuat = Quat::identity();
        look.yQuat = Quat::identity();
        look.originalRotation = Quat::identity();
        look.thirdPerson = false;
        look.idleOrbit = false;
        // The body too: an idle orbit left it facing its old way, and the walk follows the body.
        look.apply();
        if (GunSway* sway = GunSwayComponent.get()) {
            // The set-up of third person switched the sway off; it comes back without leftover
            // offsets.
            sway->set_enabled(true);
            sway->raiseOffset = 0;
            sway->sideOffset = 0;
        }
        tpState = false;
    }

    // 7.2 The rig and the camera at the view's base position.
    rig.set_position(camPos);
    // Moving the rig carries the camera along, but an orbit can have left it away from the rig.
    // Setting its world position as well removes that distance.
    cam.set_position(camPos);
    look.thirdPerson = false;

    // 7.3 and 7.4 How fast the roll levels out, and how much of it there is.
    if (h.scene_time() < 1.0)
        returnSpeedAmt = 32;
    else
        returnSpeedAmt = viewUnderwater ? aim.rollReturnSpeedSwim : aim.rollReturnSpeed;
    const float ts = h.time_scale();
    if (walker.sprintActive) {
        rollAmt = aim.sprintStrafeRoll;
        // Sprinting gives look roll only in slow motion: the factor is 0 at normal speed and -500
        // times slowMoLookRoll at half speed. Walking at half speed gives -250 times, unless the
        // view is under water, which takes precedence.
        lookRollAmt = (1 - ts) * -1000.f * aim.slowMoLookRoll;
    } else {
        rollAmt = aim.walkStrafeRoll;
        if (viewUnderwater)
            lookRollAmt = aim.swimLookRoll * -100.f;
        else if (ts < 1)
            lookRollAmt = (1 - ts) * -500.f * aim.slowMoLookRoll;
        else
            lookRollAmt = aim.lookRoll * -100.f;
    }

    // 7.5 to 7.7 Level out, then add this frame's bob and roll.
    const float r = returnSpeedAmt;
    // Takes away a share of the tilt each frame, while the roll below is added in the same
    // proportion, dt * r. The two balance at a fixed angle: a leanAmt of 1 alone settles at a roll
    // of -3 with camera_roll at 1, whatever the frame rate.
    cam.set_local_rotation(slerp(cam.local_rotation(), Quat::identity(), dt * r));
    // Reaches 1 at 75 frames per second and stays there at slower rates; at 150 it is 0.5, so the
    // offsets added per frame shrink as frames become more frequent.
    deltaAmt = std::clamp(75.f * dt, 0.f, 1.f);
    const Vec3 e = to_euler(cam.local_rotation());
    const ComfortSettings& comfort = h.service<ComfortSettings>();
    const Vec3 anim =
        CamAndWeapAnimsComponent.get() ? CamAndWeapAnimsComponent->camAngleOffset : Vec3{};
    // The comfort setting scales the bob, and with it the weapon animation it multiplies, but not
    // CameraAnglesAnim.
    const Vec3 bob = aim.bobAngles * comfort.head_bob();
    const Vec3& c = CameraAnglesAnim;
    const float d = deltaAmt;
    const float roll = 3.f * walker.leanAmt * dt * r + walker.inputX * rollAmt * dt * r +
                       aim.sideOffset * lookRollAmt * dt * r;
    // Pitch and yaw take the animation and bob crosswise: y drives pitch, x drives yaw.
    const Vec3 angles{e.x - anim.y * bob.y * d + d * c.x, e.y - anim.x * bob.x * d + d * c.y,
                      e.z - anim.z * bob.z * d + d * c.z - roll * comfort.camera_roll()};
    tempCamAngles = from_euler(angles);
    cam.set_local_rotation(tempCamAngles);
}

void CameraControl::third_person(float dt, float sdt, double now) {
    Host& h = host();
    MouseLook& look = *MouseLookComponent;
    Object& cam = object();
    Object& rig = *cam.parent();
    Object& body = *playerObjTransform;
    const FPSWalker& walker = *FPSWalkerComponent;
    const FPSPlayer& player = *FPSPlayerComponent;
    const InputState& in = *InputComponent;
    const Weapon* weapon = CurrentWeaponBehaviorComponent.get();
    const WeaponSet& weapons = *PlayerWeaponsComponent;

    // 1. Set-up, once: start close behind the head and ease out to the zoom distance.
    if (!tpState) {
        // tpState stays set until first_person() has taken the view back, so this runs once per
        // visit to third person.
        look.lastMoveTime = now;
        look.yaw = yaw_of(rig.rotation());
        // The orbit starts from the rig's present rotation instead of swinging over from where the
        // last orbit ended.
        camRotation = rig.rotation();
        currentDistance = 0;
        zoomDistance = 0.65f * maxZoom;
        // Starts a little inside the switching distance and eases outwards. With a
        // tpModeSwitchZoomDist of 0.6 that is 0.4, or 0.25 when sprinting; a maxZoom of 4 makes
        // 2.6 the distance it heads for.
        smoothedDistance = tpModeSwitchZoomDist - (walker.sprintActive ? 0.35f : 0.2f);
        if (GunSway* sway = GunSwayComponent.get()) sway->set_enabled(false);
        tpState = true;
    }

    // 2 and 3. The gun faces where the camera looks; the orbit's angles from the look input.
    if (Object* w = weaponObj.get()) w->set_rotation(cam.rotation());
    look.thirdPerson = true;
    horizontal = look.yaw;
    // Recoil is added before the limits, so it cannot push the view past them: pitch 58 plus
    // recoil 5 with a limit of 60 gives 60.
    vertical = ClampAngle(look.pitch + look.recoilX, verticalMin, verticalMax);
    horizontal = ClampAngle(horizontal, -360, 360);

    // 4 to 7. Distance, pivot, rotation and direction of the orbit.
    smoothedDistance = lerp(smoothedDistance, zoomDistance, 9.f * sdt);
    // The line-of-sight cast starts here, a quarter of the offset height above the level at which
    // the camera itself is placed.
    targetPos2 = camPos + body.up() * (offsetAmt.y * 1.25f);
    // Dividing by the time scale keeps the orbit as quick in slow motion: a delta of 1/60 at
    // normal speed and one of 1/120 at half speed both give a share of 0.35.
    camRotation = slerp(camRotation, from_euler({-vertical, horizontal, 0}),
                        sdt * 0.35f * 60.f / h.time_scale());
    // The sideways part is divided by the distance because the whole direction is multiplied by it
    // later: an offset of 0.5 at distance 2 becomes 0.25, and 0.25 * 2 is 0.5 again at any zoom.
    // At distance 0 the last direction is kept.
    if (smoothedDistance != 0)
        direction =
            camRotation * (-Vec3::forward() - Vec3::right() * (offsetAmt.x / smoothedDistance));

    // 8. The distance: coming in to switch, or kept clear of scenery and zoomed.
    if (tpSwitching) {
        const float k = 6.f * sdt;
        // On the way to first person the shoulder offset slides to the middle and up to the head,
        // so the change of view happens near the eyes.
        offsetAmt = {lerp(offsetAmt.x, 0, k), lerp(offsetAmt.y, fpZoomHeadHeight, k)};
        zoomDistance = tpModeSwitchZoomDist;
        currentDistance = smooth_damp(currentDistance, 0, distanceVelocity, 0.075f, kNoLimit, dt);
        // The easing only approaches its target, so 0.2 above it is near enough: with a switching
        // distance of 0.6 the view changes below 0.8.
        if (smoothedDistance < tpModeSwitchZoomDist + 0.2f) {
            // With all distances at zero, the placement at the end of this frame already puts the
            // camera on the body's own axis.
            smoothedDistance = targetDistance = currentDistance = zoomDistance = 0;
            if (PlayerCharacter* pc = PlayerCharacterComponent.get()) pc->fpSwitchTime = now;
            targetPos2 = camPos + body.up() * (offsetAmt.y * 0.5f * walker.capsuleHeight);
            // The rest of this method still runs; tpState stays true, so first_person() does the
            // hand-over in the next frame.
            set_view(false, false, "close enough to switch");
        }
    } else {
        // The correction is negative when something is in the way. If it was 0 and a wall now asks
        // for -1.4, the camera comes in to at least -0.9 in this frame and eases over the rest;
        // when the view clears, the limit of +0.5 does not bind and smoothing alone lets it out.
        targetDistance = AdjustLineOfSight(targetPos2, direction);
        // In front of a new obstacle at once, out again smoothly.
        currentDistance = std::min(
            targetDistance + 0.5f,
            smooth_damp(currentDistance, targetDistance, distanceVelocity, 0.15f, kNoLimit, dt));
        const float k = 6.f * sdt;
        // Brings the offset back to the shoulder after a switch has pulled it in.
        offsetAmt = {lerp(offsetAmt.x, offset.x, k), lerp(offsetAmt.y, offset.y, k)};
        if (player.zoomed) {
            // The distance is saved only in the first frame of an aim. Saving it later would store
            // minZoom, and releasing the aim would not zoom out again.
            if (!zoomState) {
                zoomState = true;
                previousZoomDist = zoomDistance;
            }
            // The camera moves close only once the weapon is ready, and not for weapons with a
            // melee swing delay.
            if (weapon && now > weapons.switchTime + weapon->readyTime &&
                weapon->meleeSwingDelay == 0)
                zoomDistance = minZoom;
        } else {
            if (zoomState) {
                zoomState = false;
                zoomDistance = previousZoomDist;
            }
            // The wheel zooms only while the toggle is held: an axis value of 0.1 brings the
            // camera 0.5 nearer, within the limits.
            if (rotating)
                zoomDistance = std::clamp(zoomDistance - 5.f * in.get_axis("Mouse Scroll Wheel"),
                                          minZoom, maxZoom);
        }
    }

    // 9. The camera orbits alone while the toggle is held, or round an idle player.
    const Vec2 move = in.move();
    const bool moving_axes = move.x != 0 || move.y != 0;
    // Idle takes every condition together: no walking, attacking or throwing, at least 0.1 s since
    // the weapon's last release, and no aim. Empty hands count as idle as well.
    const bool idle = !moving_axes && !in.held(InputButton::Fire) &&
                      !in.held(InputButton::Grenade) && !in.pressed(InputButton::Melee) &&
                      (!weapon || now >= weapon->releaseTime + 0.1) && !weapons.offhandThrowing &&
                      !constantLooking && !player.zoomed;
    // The part that gets the orbit position at the end: the rig by default, the camera when it
    // orbits alone.
    Object* placed = &rig;
    if (rotating || idle) {
        // 10. Only the camera turns; the rig keeps its direction.
        if (angleState) {
            // Done once as the orbit begins: the rig takes the view's direction and then keeps it
            // while the camera turns.
            rig.set_rotation(cam.rotation());
            angleState = false;
        }
        if (rotating && moving_axes) {
            rotated = true;
            idleRotating = false;
        } else {
            idleRotating = true;
        }
        look.idleOrbit = true;
        cam.set_rotation(camRotation);
        placed = &cam;
    } else {
        // 11. The whole rig turns with the orbit.
        if (!angleState) {
            // An orbit while walking was only a look around, so the yaw returns to the rig's
            // heading. horizontal was already read this frame; the view turns back from the next
            // one on, eased by camRotation.
            if (rotated) {
                look.yaw = yaw_of(rig.rotation());
                rotated = false;
            }
            // Puts the camera back on the rig, so that moving and turning the rig carries it
            // without the orbit's offset.
            cam.set_position(rig.position());
            cam.set_rotation(rig.rotation());
            angleState = true;
        }
        idleRotating = false;
        look.idleOrbit = false;
        rig.set_rotation(camRotation);
    }

    // 12. Never past the pivot: while the zoom still eases in, the correction measured against
    // the full zoom distance can outgrow it, and the camera would turn up in front of the player.
    const float reach = std::max(0.f, currentDistance + smoothedDistance);
    placed->set_position(camPos + direction * reach + body.up() * offsetAmt.y);

    // 13. A player standing still holds the gun steady.
    if (!walker.moving) {
        Ironsights& aim = *IronsightsComponent;
        aim.sideOffset = 0;
        aim.raiseOffset = 0;
    }
}

void CameraControl::landing_dip(float dt, double now) {
    const FPSWalker& walker = *FPSWalkerComponent;
    const float t = static_cast<float>(now);
    // The timer starts when the player is found on the ground after being off it.
    if (walker.fallingDistance < 1.25f && !walker.jumping) {
        if (!landState) {
            landStartTime = t;
            landState = true;
        }
    } else if (landState && t > landStartTime + landTime) {
        // The landing is forgotten only after its dip has run out; leaving the ground again during
        // the dip does not restart the timer.
        landState = false;
    }
    if (t < landStartTime + landTime) {
        // The frame time is capped at 0.1 s, so one long frame cannot throw the view far down.
        const float step = landAmt * std::min(0.1f, dt);
        // Down for the first half of landTime, up for the second. With a landAmt of 2, a landTime
        // of 0.4 and frames of 0.05 s, it goes to about -0.4 and back.
        landValue += t < landStartTime + landTime * 0.5f ? -step : step;
    } else {
        // The halves rarely hold equal frame times, so the remainder is cleared instead of adding
        // up over landings.
        landValue = 0;
    }
    // Aiming cuts the dip to a third, and a comfort setting of 0 removes it.
    gunDown = landValue * (FPSPlayerComponent->zoomed ? 0.1f : 0.3f) *
              host().service<ComfortSettings>().landing_dip();
    IronsightsComponent->jumpOffset = now > movingTime + 0.75 ? gunDown : 0.f;
}

void CameraControl::reflect(TypeBuilder<CameraControl>& t) {
    using C = CameraControl;
    // Being listed does not make a value an input: start() overwrites zoomDistance,
    // currentDistance and mainCameraTransform whatever they held, and weaponObj when the player
    // names its own.
    t.field("gun", &C::gun, "not read")
        .field("playerObj", &C::playerObj,
               "the player object; the NPC brain finds the player through it")
        .field("weaponObj", &C::weaponObj,
               "the player's weapon object (the framework player's, set at start)")
        .state("myTransform", &C::myTransform, "this camera's object")
        .field("FPSWalkerComponent", &C::FPSWalkerComponent, "the player's walker (set at start)")
        .state("IronsightsComponent", &C::IronsightsComponent, "the player's aiming component")
        .field("MouseLookComponent", &C::MouseLookComponent, "mouse-look on the camera's parent")
        .state("WorldRecenterComponent", &C::WorldRecenterComponent,
               "world recentring on the player, when there is one")
        .field("FPSPlayerComponent", &C::FPSPlayerComponent, "the player component")
        .property("InputComponent", &C::InputComponentName,
                  "the input it reads: the InputState service")
        .field("GunSwayComponent", &C::GunSwayComponent, "gun sway on the weapon object")
        .field("CamAndWeapAnimsComponent", &C::CamAndWeapAnimsComponent,
               "camera animation on the camera's parent")
        .state("AnimationComponent", &C::AnimationComponent, "not read")
        .state("AnimatorComponent", &C::AnimatorComponent, "the camera's animation controller")
        .state("PlayerWeaponsComponent", &C::PlayerWeaponsComponent, "the weapon set")
        .state("CurrentWeaponBehaviorComponent", &C::CurrentWeaponBehaviorComponent,
               "the weapon in hand")
        .field("PlayerCharacterObj", &C::PlayerCharacterObj, "the third-person body")
        .field("PlayerCharacterComponent", &C::PlayerCharacterComponent,
               "third-person character told of each switch to first person")
        .field("constantLooking", &C::constantLooking, "no idle orbit")
        .field("CameraAnglesAnim", &C::CameraAnglesAnim, "animated angle offsets (x, y, z)")
        .field("bobAngles", &C::bobAngles, "not read")
        .state("tempCamAngles", &C::tempCamAngles, "last first-person local rotation")
        .state("deltaAmt", &C::deltaAmt, "75 x frame delta, within [0, 1]")
        .state("returnSpeedAmt", &C::returnSpeedAmt, "rate the roll levels out")
        .state("landState", &C::landState, "on the ground, landing timer started")
        .state("landStartTime", &C::landStartTime, "game time of the last landing")
        .state("landTime", &C::landTime, "seconds of the landing dip")
        .state("landAmt", &C::landAmt, "speed of the landing dip")
        .state("landValue", &C::landValue, "current landing dip")
        .state("gunDown", &C::gunDown, "dip handed to the aiming component")
        .field("dampOriginX", &C::dampOriginX, "not read")
        .field("dampOriginY", &C::dampOriginY, "not read")
        .field("allowThirdPerson", &C::allowThirdPerson, "the player may go third person")
        .field("allowFirstPerson", &C::allowFirstPerson, "the player may come back")
        .field("thirdPersonActive", &C::thirdPersonActive, "third person is on")
        .state("dampVel", &C::dampVel, "velocity of the follow smoothing")
        .field("camSmoothSpeed", &C::camSmoothSpeed, "follow smoothing time, seconds")
        .field("lerpSpeedAmt", &C::lerpSpeedAmt, "current follow smoothing time")
        .state("playerObjTransform", &C::playerObjTransform, "the player's object")
        .field("mainCameraTransform", &C::mainCameraTransform, "the main camera's object")
        .field("movingTime", &C::movingTime, "game time of the player's last forced move")
        .field("targetPos", &C::targetPos, "follow target of this frame")
        .state("targetPos2", &C::targetPos2, "third-person pivot")
        .field("camPos", &C::camPos, "the view's base position this frame")
        .field("tempLerpPos", &C::tempLerpPos, "smoothed follow point")
        .state("rollAmt", &C::rollAmt, "strafe roll factor")
        .state("lookRollAmt", &C::lookRollAmt, "look roll factor")
        .field("horizontalRotateSpeed", &C::horizontalRotateSpeed, "not read")
        .field("verticalRotateSpeed", &C::verticalRotateSpeed, "not read")
        .field("offset", &C::offset, "shoulder offset: x sideways (+ left), y up")
        .state("offsetAmt", &C::offsetAmt, "smoothed shoulder offset")
        .field("minZoom", &C::minZoom, "nearest third-person distance")
        .field("maxZoom", &C::maxZoom, "farthest third-person distance")
        .state("vertical", &C::vertical, "third-person pitch")
        .state("horizontal", &C::horizontal, "third-person yaw")
        .field("verticalMin", &C::verticalMin, "lowest third-person pitch")
        .field("verticalMax", &C::verticalMax, "highest third-person pitch")
        .state("angleState", &C::angleState, "the camera was re-seated on its parent")
        .state("tpState", &C::tpState, "third-person set-up done")
        .field("tpPressTime", &C::tpPressTime, "game time of the last toggle press")
        .state("tpPressState", &C::tpPressState, "the press was handled")
        .field("rotating", &C::rotating, "orbiting while the toggle is held")
        .state("idleRotating", &C::idleRotating, "orbiting an idle player")
        .state("rotated", &C::rotated, "orbited while walking")
        .field("zoomDistance", &C::zoomDistance, "wanted third-person distance")
        .state("previousZoomDist", &C::previousZoomDist, "distance before aiming")
        .state("zoomState", &C::zoomState, "aiming zoom in effect")
        .field("sphereSizeTpCol", &C::sphereSizeTpCol, "line-of-sight sphere radius (> 0)")
        .field("rayTestPadding", &C::rayTestPadding, "added to the line-of-sight correction")
        .state("smoothedDistance", &C::smoothedDistance, "eased zoom distance")
        .state("targetDistance", &C::targetDistance, "line-of-sight correction wanted")
        .field("currentDistance", &C::currentDistance, "line-of-sight correction in use")
        .state("hit", &C::hit, "last line-of-sight hit")
        .state("direction", &C::direction, "from the pivot towards the camera")
        .state("camRotation", &C::camRotation, "smoothed orbit rotation")
        .state("tpSwitching", &C::tpSwitching, "switching to first person")
        .state("tpScopeState", &C::tpScopeState, "left third person to aim")
        .field("fpZoomHeadHeight", &C::fpZoomHeadHeight, "pivot height reached when switching")
        .field("tpModeSwitchZoomDist", &C::tpModeSwitchZoomDist, "distance used when switching")
        .state("distanceVelocity", &C::distanceVelocity, "velocity of the correction")
        .state("dampVelocity", &C::dampVelocity, "velocity of the head height")
        .state("dampOrg", &C::dampOrg, "smoothed head height")
        .state("stancePos", &C::stancePos, "stance offset wanted")
        .state("stancePosAmt", &C::stancePosAmt, "stance offset applied")
        .field("viewUnderwater", &C::viewUnderwater, "the view is under water")
        .field("clipMask", &C::clipMask, "layers that block the third-person camera")
        .op("ClampAngle", &C::ClampAngle)
        .op("AdjustLineOfSight", &C::AdjustLineOfSight)
        .property("mode", &C::mode, "first person, third person or switching");
}

}  // namespace gw
