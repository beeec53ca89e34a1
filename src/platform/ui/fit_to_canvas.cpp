/*
 * Polls the UI service's canvas size on enable and on update, and copies it into the object's
 * ScreenRect.
 */
#include "platform/ui/fit_to_canvas.hpp"

#include "platform/host/host.hpp"
#include "platform/ui/screen_rect.hpp"
#include "platform/ui/ui_service.hpp"

namespace gw {

void FitToCanvas::fit() {
    ScreenRect* rect = object().get_component<ScreenRect>();
    if (!rect) return;
    const Vec2 canvas = host().service<UiService>().canvas_size();
    // Compared first, so frames with an unchanged canvas skip set_size().
    if (!(rect->size() == canvas)) rect->set_size(canvas);
}

void FitToCanvas::reflect(TypeBuilder<FitToCanvas>&) {}

}  // namespace gw
