// The zombie's head hit zone: a shot that lands here damages the zombie it belongs to and shows
// the level's head-shot indicator, also on a zombie that is already dead.
#pragma once

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"
#include "platform/host/math.hpp"

namespace gw {

class Head : public Component {
  public:
    void TakeDamage(int damage, Vec3 point);

    static void reflect(TypeBuilder<Head>& t);
};

}  // namespace gw
