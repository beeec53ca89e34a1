/*
 * Runs the training zombie's life: enabling the object resets health, pose, colliders and effect,
 * and damage that brings health to zero or below ends it. The death path starts the animation,
 * reports to the tutorial manager, then takes the colliders and the effect away. `isDie` guards
 * the damage path, so a kill is reported once per life, and enabling the object again begins a new
 * life.
 */
#include "level/tutorial_mutent.hpp"

#include "level/animation_events.hpp"
#include "level/tutorial_manager.hpp"
#include "platform/anim/animator.hpp"
#include "platform/host/host.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/sphere_collider.hpp"

namespace gw {

void TutorialMutent::set_colliders_enabled(bool on) {
    if (auto* body = object().get_component<CapsuleCollider>()) body->set_enabled(on);
    if (auto* sphere = object().get_component<SphereCollider>()) sphere->set_enabled(on);
}

void TutorialMutent::on_enable() {
    currentHealth = 1;
    isDie = false;
    anim = Ref<Animator>(find_body_animator(object()));
    if (Animator* a = anim.get()) a->play("Idle");
    set_colliders_enabled(true);
    if (Object* p = particle.get()) p->set_active(true);
    attackCount = host().random().range_inclusive(0, 2);
    if (Animator* a = anim.get()) attach_animation_events(*a);
}

void TutorialMutent::TakeDamage(int damage, Vec3 /*point*/) {
    if (isDie) return;
    currentHealth -= damage;
    // Health starts at 1, so a hit of 1 leaves 0 and kills, while a hit of 0 leaves 1 and returns
    // here.
    if (currentHealth > 0) return;

    // Set before the manager is told, so damage arriving during or after that call stops at the
    // first check.
    isDie = true;
    if (Animator* a = anim.get()) a->set_trigger("Die");
    if (TutorialManager* manager = tm.get())
        manager->MutentKilled();
    else
        host().log().error("TutorialMutent on '" + object().path() +
                           "' has no tutorial manager (tm) to tell of its death");
    set_colliders_enabled(false);
    if (Object* p = particle.get()) p->set_active(false);
}

void TutorialMutent::reflect(TypeBuilder<TutorialMutent>& t) {
    t.field("particle", &TutorialMutent::particle, "effect shown only while alive")
        .field("tm", &TutorialMutent::tm, "the tutorial, told of the kill")
        .state("currentHealth", &TutorialMutent::currentHealth, "hit points")
        .state("anim", &TutorialMutent::anim, "the animated body's controller")
        .state("isDie", &TutorialMutent::isDie, "dead")
        .state("attackCount", &TutorialMutent::attackCount, "attack pose 0..2, chosen at reset")
        .op("TakeDamage", &TutorialMutent::TakeDamage);
}

}  // namespace gw
