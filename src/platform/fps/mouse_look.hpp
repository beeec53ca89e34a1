// Mouse-look of the first-person framework, on the player's view object (a child of the player):
// the look input turns the player's body about y (yaw) and the view about x (pitch). Disabling it
// stops both; aim_at() turns both to face a point. For now the view also follows the walker's
// head height (the camera controller comes later).
#pragma once

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"
#include "platform/host/math.hpp"

namespace gw {

class FPSPlayer;
class FPSWalker;

class MouseLook : public Component {
  public:
    // --- settings ---
    Ref<Object> bodyObj;       // the body turned about y; empty: this object's parent
    float sensitivityX = 1.f;  // yaw degrees per degree of look input
    float sensitivityY = 1.f;  // pitch degrees per degree of look input
    float minimumY = -70.f;    // lowest pitch (looking down), degrees
    float maximumY = 70.f;     // highest pitch (looking up), degrees
    bool followHead = true;    // the view's height follows the walker's head height

    // --- state ---
    float yaw = 0;    // body's local rotation about y, 0..360
    float pitch = 0;  // view's pitch, up positive, within [minimumY, maximumY]

    // Takes yaw and pitch from the scene's placement of the body and the view.
    void on_enable() override;
    // Look input (when the player takes input), then the rotations and the head height.
    void update() override;

    // Turns the body and the view at once so that the view faces `point` (world space); the
    // pitch is clamped to its limits. Valid at any time; works while disabled too.
    void aim_at(const Vec3& point);
    // Sets both angles and applies them now (yaw wrapped into 0..360, pitch clamped).
    void set_angles(float yaw_degrees, float pitch_degrees);

    Object* body() const;

    static void reflect(TypeBuilder<MouseLook>& t);

  private:
    void apply();
};

}  // namespace gw
