#include "story/types.hpp"

#include "story/coustom_scale_effect.hpp"
#include "story/dialog.hpp"

namespace gw {

void register_story_types(TypeRegistry& r) {
    register_dialog_types(r);
    r.reflect_component<CoustomScaleEffect>("CoustomScaleEffect");
}

}  // namespace gw
