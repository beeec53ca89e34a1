#include "story/types.hpp"

#include "story/coustom_scale_effect.hpp"

namespace gw {

void register_story_types(TypeRegistry& r) {
    r.reflect_component<CoustomScaleEffect>("CoustomScaleEffect");
}

}  // namespace gw
