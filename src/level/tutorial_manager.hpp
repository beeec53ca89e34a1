// The tutorial level: a fixed sequence of steps. The narrator's boxes explain each step, hints
// point at the control to use, check points mark where to walk or look, and the last step asks
// the player to shoot the training zombie. Finishing stores "Is_GamePlayTutorial_Played".
//
// Step  entered by        player task                          on the end of its dialog
// 0     start             read, walk to check point 0          hint 0 on, darkening off
// 1     CheckPoint_1()    look around into the turning window  hint 0 off, hint 1 on
// 2     CkeckPoint_2()    walk to check point 2                hint 1 off, hint 0 on
// 3     CkeckPoint_3()    read (darkened, weapons shown)       step 4: left box, fire button
// 4     end of dialog 3   shoot the training zombie            step 5
// The kill ends the tutorial from any step.
#pragma once

#include <vector>

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"
#include "story/dialog.hpp"

namespace gw {

class TutorialManager : public Component {
  public:
    Ref<Object> Success;
    std::vector<Ref<Object>> CheckPoint;  // check points 0..3, shown one at a time
    std::vector<Dialogs> dialog;          // the list each step plays (5)
    Ref<Object> DialogGirlRight;          // the two narrator boxes, each with a Dialogos
    Ref<Object> DialogGirlLeft;
    Ref<Object> PlayerCamera;  // carries the camera look control (MouseLook)
    Ref<Object> Player;
    Ref<Object> GunSelectoinObject;
    Ref<Object> BlackOutPanel;
    Ref<Object> actionPointsParent;  // children 0 and 1: the two hints
    Ref<Object> FireButton;
    float MaxRotLimit = 210.f;  // the turning window, degrees of local yaw (0..360)
    float MinRotLimit = 150.f;

    static constexpr double kSuccessDelay = 1.0;  // from the kill to the success panel

    void start() override;
    // The turning check.
    void after_update() override;

    void CheckPoint_1();
    void CkeckPoint_2();
    void CkeckPoint_3();
    void DialogComplete();
    void MutentKilled();
    void ShowSccussPanel();
    void RestartButtonClick();
    void NextButtonClick();
    void HomeButtonClick();

    int step() const { return stepCount; }

    static void reflect(TypeBuilder<TutorialManager>& t);

  private:
    // Sets the box's list to dialog[dialogCount], shows the box and starts it.
    void play_dialog(const Ref<Object>& box);
    Object* checkpoint(int i) const;
    Object* hint(std::size_t i) const;
    void set_look_control(bool on);
    Routine ShowSuccessLater();

    int checkpointCount = 0;
    int dialogCount = 0;
    bool startRoationChecking = false;
    int stepCount = 0;
};

}  // namespace gw
