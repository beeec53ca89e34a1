// The tutorial's narrator box: plays a list of lines one after another, typing one character
// every 0.06 s of game time, holding each finished line for 3 s, skipping blank lines, and tells
// the tutorial when the list is done. There is no button; the box's holder stays as it is at the
// end (the tutorial hides it).
#pragma once

#include <string>

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"
#include "story/dialog.hpp"

namespace gw {

class Text;
class TutorialManager;

class Dialogos : public Component {
  public:
    Dialogs dialog;  // the lines to play; the tutorial sets it before each play
    Ref<Text> text;  // the line being typed; its parent object is the box
    Ref<TutorialManager> tutorialManager;  // told when all lines are done

    static constexpr double kCharSeconds = 0.06;  // typing speed
    static constexpr double kPollSeconds = 0.5;   // how often a running line is looked at
    static constexpr double kHoldSeconds = 3.0;   // a finished line stays this long

    // Plays `dialog` from its first line.
    void PlayTextEffect();

    static void reflect(TypeBuilder<Dialogos>& t);

  private:
    Routine PlayDialogs();
    Routine PlayText(std::string line);

    bool isWriterIsRunning = false;
};

}  // namespace gw
