/*
 * Finds a zombie's animated body, gives it one relay, and passes each blow up to the parent's
 * Mutent.
 */
#include "level/animation_events.hpp"

#include "level/mutent.hpp"
#include "platform/anim/animator.hpp"
#include "platform/host/object.hpp"

namespace gw {

Animator* find_body_animator(const Object& root) {
    for (Object* c : root.children())
        if (auto* a = c->get_component<Animator>()) return a;
    // A second pass, so a direct child's animator wins over a deeper one under an earlier sibling.
    for (Object* c : root.children())
        if (auto* a = c->get_component_in_children<Animator>(true)) return a;
    return nullptr;
}

void attach_animation_events(Animator& body) {
    if (!body.object().get_component<AnimationEvents>())
        body.object().add_component<AnimationEvents>();
}

void AnimationEvents::Attack() {
    Object* parent = object().parent();
    // Without a parent, or a Mutent on it, the blow is dropped.
    if (Mutent* m = parent ? parent->get_component<Mutent>() : nullptr) m->Attack();
}

void AnimationEvents::reflect(TypeBuilder<AnimationEvents>& t) {
    t.op("Attack", &AnimationEvents::Attack);
}

}  // namespace gw
