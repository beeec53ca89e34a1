#include "story/cut_scene_skip.hpp"

#include "platform/host/host.hpp"
#include "platform/host/object.hpp"
#include "story/cut_scens.hpp"

namespace gw {

void CutSceneSkip::Skip() {
    CutScens* seq = cutScenes.get();
    if (skipped_ || !seq) return;
    skipped_ = true;
    host().log().info("cutscene skipped");
    // The dialog box's routines end with its object; the fade needs game time to run.
    if (Object* box = seq->typeWriter.get()) box->set_active(false);
    host().set_time_scale(1);
    seq->StopScene();
    object().set_active(false);
}

void CutSceneSkip::reflect(TypeBuilder<CutSceneSkip>& t) {
    t.field("cutScenes", &CutSceneSkip::cutScenes, "the scene's sequencer")
        .state("skipped", &CutSceneSkip::skipped_, "Skip was pressed")
        .op("Skip", &CutSceneSkip::Skip);
}

}  // namespace gw
