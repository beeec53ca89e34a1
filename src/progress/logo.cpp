#include "progress/logo.hpp"

#include "platform/host/host.hpp"
#include "platform/tween/tween_service.hpp"
#include "progress/scene_names.hpp"

namespace gw {

void Logo::start() {
    start_routine("ShowLogo", ShowLogo());
}

Routine Logo::ShowLogo() {
    co_await seconds(kPopDelay);
    // The pop is not waited for: the home screen comes three seconds after the start whatever
    // the tween does.
    if (Object* logo = LogoBgimg.get())
        host().service<TweenService>().scale(
            *logo, {size, size, 0.f}, TweenDef{.seconds = kPopSeconds, .easing = Easing::backOut});
    else
        host().log().error("Logo on '" + object().path() + "' has no LogoBgimg to show");
    co_await seconds(kHoldSeconds);
    host().load_scene(std::string(scenes::HomeScreen));
}

void Logo::reflect(TypeBuilder<Logo>& t) {
    t.field("LogoBgimg", &Logo::LogoBgimg, "the logo picture; its scale pops up to (size, size, 0)")
        .field("size", &Logo::size, "the logo's final scale in x and y");
}

}  // namespace gw
