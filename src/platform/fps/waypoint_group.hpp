// A patrol route for NPCs: the ordered waypoint nodes, of which only the positions are used.
#pragma once

#include <vector>

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"

namespace gw {

class WaypointGroup : public Component {
  public:
    std::vector<Ref<Object>> wayPoints;

    // Zero-based index of `node` in wayPoints; -1 when it is not there.
    int index_of(const Object* node) const {
        for (std::size_t i = 0; i < wayPoints.size(); ++i)
            if (node && wayPoints[i].get() == node) return static_cast<int>(i);
        return -1;
    }

    static void reflect(TypeBuilder<WaypointGroup>& t) {
        t.field("wayPoints", &WaypointGroup::wayPoints, "route nodes in walking order");
    }
};

}  // namespace gw
