/*
 * Finds widgets in the running scene and presses them for scripted clicks and for the pause and
 * weapon shortcuts. Each request collects the scene's widgets anew, picks one by object path or
 * bound operation, and hands it to frontend::press(), whose empty result means the press ran.
 * Picking a weapon by number is worked out as a series of single steps, so it goes through the
 * same button search.
 */
#include "play_actions.hpp"

#include "frontend/scene_view.hpp"
#include "platform/host/host.hpp"
#include "platform/ui/button.hpp"
#include "store/select_weapon.hpp"

namespace gw::play {

namespace {

bool within(const Object& o, const Object& root) {
    for (const Object* p = &o; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

}  // namespace

std::string press_target(Host& host, const std::string& target) {
    const auto ws = frontend::collect_widgets(host);
    if (!target.starts_with('/')) {
        const frontend::WidgetView* w = frontend::bound_to(ws, target);
        if (!w)
            return "no button bound to " + target + " can be pressed in scene " +
                   host.active_scene();
        return frontend::press(*w);
    }
    Object* o = host.find_path(target);
    if (!o) return "no object " + target + " in scene " + host.active_scene();
    for (std::size_t i = 0; i < ws.size(); ++i) {
        // The index is kept because obscured() needs the widget's place in the whole list.
        if (ws[i].object != o) continue;
        if (!ws[i].button && !ws[i].toggle) return target + " has no button or toggle";
        if (frontend::obscured(ws, i)) return target + " is covered by a panel";
        const std::string why = frontend::press(ws[i]);
        return why.empty() ? why : target + ": " + why;
    }
    return target + " is not on screen (not active in the hierarchy, or no screen element)";
}

bool press_pause_or_resume(Host& host) {
    const auto ws = frontend::collect_widgets(host);
    // The first operation with a bound widget decides the result; a failed resume press does not
    // go on to pause.
    for (const char* op : {"Resume_btn_click", "Pause_btn_click"})
        if (const frontend::WidgetView* w = frontend::bound_to(ws, op))
            return frontend::press(*w).empty();
    return false;
}

bool select_weapon_icon(Host& host, int n) {
    SelectWeapon* sw = host.find_first<SelectWeapon>();
    Object* icons = sw ? sw->WeaponParent.get() : nullptr;
    if (!icons || n < 0) return false;
    const int count = static_cast<int>(icons->child_count());
    if (n >= count) return false;
    const int forward = ((n - sw->selected()) % count + count) % count;
    // With 5 icons, selected 1 and n 4, forward is 3, more than the 2 steps back, so steps is -2.
    // A tie goes forward.
    const int steps = forward <= count - forward ? forward : -(count - forward);
    for (int i = 0; i < (steps < 0 ? -steps : steps); ++i)
        if (!step_weapon(host, steps < 0 ? -1 : 1)) return false;
    return true;
}

bool step_weapon(Host& host, int step) {
    // Only the switcher's own buttons: the store and the level selection bind the same names.
    SelectWeapon* sw = host.find_first<SelectWeapon>();
    if (!sw) return false;
    const std::string_view op = step < 0 ? "LeftBtnClick" : "RightBtnClick";
    const auto ws = frontend::collect_widgets(host);
    for (const frontend::WidgetView* w : frontend::pressable(ws)) {
        if (!w->button || !within(*w->object, sw->object())) continue;
        for (const Binding& b : w->button->bindings())
            if (b.op == op) return frontend::press(*w).empty();
    }
    return false;
}

}  // namespace gw::play
