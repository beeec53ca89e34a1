/*
 * Both directions start a tween on the host's TweenService and return at once, so the size changes
 * over the following frames. The enable and disable hooks use the same two methods as the
 * bindings, and resolve_target() supplies the object for all of them.
 */
#include "story/coustom_scale_effect.hpp"

#include "platform/host/host.hpp"
#include "platform/host/object.hpp"
#include "platform/tween/tween_service.hpp"

namespace gw {

// An empty target is replaced by the component's own object and kept, so later calls and the
// registered field refer to the same one.
Object& CoustomScaleEffect::resolve_target() {
    if (!target) target = Ref<Object>(&object());
    return *target.get();
}

void CoustomScaleEffect::on_enable() {
    if (!isScaleUpAndDownOnToggle) return;
    // The scale is zeroed before the tween starts, so the pop begins from nothing even if an
    // earlier shrink ended at another size.
    resolve_target().set_local_scale(Vec3::zero());
    ScaleUp();
}

void CoustomScaleEffect::on_disable() {
    // Only starts the shrink, without waiting for it. With the toggle off, enabling and disabling
    // leave the scale alone.
    if (isScaleUpAndDownOnToggle) ScaleDown();
}

// A tween still running on the target is left alone: the newer one writes last each frame.
void CoustomScaleEffect::ScaleUp() {
    host().service<TweenService>().scale(resolve_target(), maxScaleUp,
                                         TweenDef{.seconds = upTime, .easing = easeType});
}

void CoustomScaleEffect::ScaleDown() {
    host().service<TweenService>().scale(resolve_target(), minScaleDown,
                                         TweenDef{.seconds = downTime, .easing = easeType});
}

void CoustomScaleEffect::reflect(TypeBuilder<CoustomScaleEffect>& t) {
    t.field("isScaleUpAndDownOnToggle", &CoustomScaleEffect::isScaleUpAndDownOnToggle,
            "pop in from scale 0 when enabled, shrink when disabled")
        .field("easeType", &CoustomScaleEffect::easeType, "easing of both tweens")
        .field("loopType", &CoustomScaleEffect::loopType,
               "an easing name or null; not used by the tweens")
        .field("maxScaleUp", &CoustomScaleEffect::maxScaleUp, "scale reached by ScaleUp [x, y, z]")
        .field("minScaleDown", &CoustomScaleEffect::minScaleDown,
               "scale reached by ScaleDown [x, y, z]")
        .field("upTime", &CoustomScaleEffect::upTime, "seconds of ScaleUp, 0 or more")
        .field("downTime", &CoustomScaleEffect::downTime, "seconds of ScaleDown, 0 or more")
        .field("target", &CoustomScaleEffect::target,
               "the object to scale; null: this component's own object")
        .op("ScaleUp", &CoustomScaleEffect::ScaleUp)
        .op("ScaleDown", &CoustomScaleEffect::ScaleDown);
}

}  // namespace gw
