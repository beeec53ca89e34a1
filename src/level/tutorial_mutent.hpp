// The tutorial's training zombie: stands idle until one shot kills it, then tells the tutorial.
// It has no navigation, does not move or attack, bleeds no blood and pays no coins.
#pragma once

#include "platform/data/registry.hpp"
#include "platform/device/figure_source.hpp"
#include "platform/host/component.hpp"
#include "platform/host/math.hpp"

namespace gw {

class Animator;
class TutorialManager;

class TutorialMutent : public Component, public FigureSource {
  public:
    Ref<Object> particle;     // alive-only effect
    Ref<TutorialManager> tm;  // told of the kill

    // Reset: alive with 1 hit point, idle, colliders on.
    void on_enable() override;
    void TakeDamage(int damage, Vec3 point);

    bool dead() const { return isDie; }

    FigureFacts figure_facts() const override {
        return {FigureKind::TrainingZombie, isDie ? 0.f : 1.f, isDie, {}, {}};
    }

    static void reflect(TypeBuilder<TutorialMutent>& t);

  private:
    void set_colliders_enabled(bool on);

    int currentHealth = 1;
    Ref<Animator> anim;
    bool isDie = false;
    int attackCount = 0;
};

}  // namespace gw
