// The story cutscene of the "CutScenes" scene: plays the current chapter's cutscene, hands its
// conversation to the dialog box, cuts the chapter's camera to whoever speaks, and when the talk
// is over fades to black and moves on to the store (or the tutorial, never finished yet).
#pragma once

#include <vector>

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"
#include "platform/host/math.hpp"
#include "story/dialog.hpp"

namespace gw {

// One camera placement: where the camera stands to look at one character.
struct CameraPositionOnCharactor {
    CheractorType name = CheractorType::Mother;  // the character it looks at
    Vec3 position{};
    Vec3 raotation{};  // local Euler angles, degrees (z, then x, then y)

    static void reflect(TypeBuilder<CameraPositionOnCharactor>& t);
};

// The placements of one chapter; entries 0 and 1 are used.
struct CamPositions {
    std::vector<CameraPositionOnCharactor> cameraPositionOnCharactors;

    static void reflect(TypeBuilder<CamPositions>& t);
};

class CutScens : public Component {
  public:
    // Every list is indexed by the chapter number.
    std::vector<Ref<Object>> CutScenes;  // one cutscene (with a Timeline) per chapter
    std::vector<Dialogs> dialogs;
    Ref<Object> typeWriter;                      // the dialog box carrying the TypeWriterEffect
    Ref<Object> fadePanel;                       // full-screen Image for the fade to black
    int index = 0;                               // the chapter played; "StoryIndex" at start
    std::vector<gw::CamPositions> CamPositions;  // camera placements of each chapter
    std::vector<Ref<Object>> shiftingCams;       // the camera of each chapter's cutscene

    static constexpr double kFadeDelay = 2.0;   // seconds between the last line and the fade
    static constexpr float kFadeStep = 0.01f;   // alpha added per frame
    static constexpr float kFadeOpaque = 0.9f;  // the alpha at which the next scene loads

    void start() override;

    // Called by the chapter's cutscene timeline when the talking starts.
    void StartDialogs();
    // The camera cut for a line: to entry 0 if it names the speaker, otherwise to entry 1.
    void SwitchCamera(Dialog dialog);
    // The end of the conversation: the fade begins.
    void StopScene();
    Routine FadePanelTheScene();

    static void reflect(TypeBuilder<CutScens>& t);

  private:
    // Logs which of the per-chapter lists has no entry for `index`.
    void report_short_lists();
};

}  // namespace gw
