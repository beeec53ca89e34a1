// Keeps its object's screen rectangle the size of the whole canvas, so a turn of the screen
// resizes it (and fires on_rect_resized of the object's components). For root elements.
#pragma once

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"

namespace gw {

class FitToCanvas : public Component {
  public:
    void on_enable() override { fit(); }
    void update() override { fit(); }

    static void reflect(TypeBuilder<FitToCanvas>& t);

  private:
    void fit();
};

}  // namespace gw
