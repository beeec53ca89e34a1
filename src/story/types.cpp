/*
 * Enters the story's dialog records, components and camera records in the type registry under
 * fixed string names; the records go in ahead of CutScens, whose fields are lists of them.
 */
#include "story/types.hpp"

#include "story/coustom_scale_effect.hpp"
#include "story/cut_scene_skip.hpp"
#include "story/cut_scens.hpp"
#include "story/dialog.hpp"
#include "story/type_writer_effect.hpp"

namespace gw {

void register_story_types(TypeRegistry& r) {
    register_dialog_types(r);
    r.reflect_component<CoustomScaleEffect>("CoustomScaleEffect");
    r.reflect_component<TypeWriterEffect>("TypeWriterEffect");
    r.reflect_record<CameraPositionOnCharactor>("CameraPositionOnCharactor");
    r.reflect_record<CamPositions>("CamPositions");
    r.reflect_component<CutScens>("CutScens");
    r.reflect_component<CutSceneSkip>("CutSceneSkip");
}

}  // namespace gw
