#include "level/animation_events.hpp"

#include "level/mutent.hpp"
#include "platform/host/object.hpp"

namespace gw {

void AnimationEvents::Attack() {
    Object* parent = object().parent();
    if (Mutent* m = parent ? parent->get_component<Mutent>() : nullptr) m->Attack();
}

void AnimationEvents::reflect(TypeBuilder<AnimationEvents>& t) {
    t.op("Attack", &AnimationEvents::Attack);
}

}  // namespace gw
