// The view's comfort settings on the home screen: one button per setting, labelled with its
// value; a press steps it to the next of a few choices and stores the player's choice.
#pragma once

#include <vector>

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"
#include "platform/ui/text.hpp"

namespace gw {

class ComfortPanel : public Component {
  public:
    // The buttons' labels in the settings' order: head bob, camera roll, landing dip, look
    // sensitivity, aim sensitivity, invert look, field of view. An empty entry is skipped.
    std::vector<Ref<Text>> labels;

    // Shows the values in force (the stored ones, else the settings file's).
    void on_enable() override;
    // Steps setting number `setting` (0 to 6, in the labels' order) to its next choice, stores
    // it and shows it. Another number logs an error and changes nothing.
    void Cycle_btn_click(int setting);

    static void reflect(TypeBuilder<ComfortPanel>& t);

  private:
    void show();
};

}  // namespace gw
