// Relay on the zombie's animated body: the attack animation calls Attack() at the moment of the
// blow, and the relay hands it to the zombie of the parent object. A body keeps one relay.
#pragma once

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"

namespace gw {

class Animator;

// The animated body of a zombie: the first direct child with an animator, else the first one
// deeper down (inactive ones included).
Animator* find_body_animator(const Object& root);
// Puts one AnimationEvents relay on the body's object, however often the zombie is revived, so
// that each blow hits once.
void attach_animation_events(Animator& body);

class AnimationEvents : public Component {
  public:
    void Attack();

    static void reflect(TypeBuilder<AnimationEvents>& t);
};

}  // namespace gw
