// The cutscene's Skip button: ends the conversation at once and leaves the way its end does
// (the sequencer's fade to black and the next scene). A line that waits for its next button
// holds the time scale at 0, so the skip first gives game time back and closes the dialog box.
#pragma once

#include "platform/data/refs.hpp"
#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"

namespace gw {

class CutScens;

class CutSceneSkip : public Component {
  public:
    Ref<CutScens> cutScenes;  // the scene's sequencer

    // Bound to the Skip button. A second press does nothing.
    void Skip();

    static void reflect(TypeBuilder<CutSceneSkip>& t);

  private:
    bool skipped_ = false;
};

}  // namespace gw
