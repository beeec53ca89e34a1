// The tutorial (its check points, dialogs and training zombie) and the story's cutscenes (each
// typed line read, then next).
#include <algorithm>
#include <cmath>
#include <iterator>

#include "autoplay/bot.hpp"
#include "level/tutorial_manager.hpp"
#include "level/tutorial_mutent.hpp"
#include "platform/device/input_state.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/fps/mouse_look.hpp"
#include "platform/persist/storage.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "progress/progress_keys.hpp"
#include "story/type_writer_effect.hpp"

namespace gw::autoplay {

void Bot::tutorial() {
    TutorialManager* tm = host_.find_first<TutorialManager>();
    FPSPlayer* player = host_.find_first<FPSPlayer>();
    MouseLook* look = player ? player->mouse_look() : nullptr;
    if (!tm || !player || !look) {
        if (now() - opened_at_ > 2) stop(false, "the tutorial has no manager, player or view");
        return;
    }
    InputState& in = input();
    static constexpr const char* kTask[] = {
        "read, then walk to check point 1",     "read, then turn around",
        "read, then walk to check point 3",     "read (the weapons are shown)",
        "read, then shoot the training zombie", "shoot the training zombie"};
    const int step = tm->step();
    if (step != tut_.step) {
        if (step >= 0 && step < static_cast<int>(std::size(kTask)))
            event("tutorial step " + std::to_string(step) + ": " + kTask[step]);
        // Every step but the last starts with a dialog list: read it to its end first.
        tut_.reading = step <= 4 && !(tut_.step == 4 && step == 5);
        tut_.panel_seen = false;
        tut_.reading_since = now();
        tut_.step = step;
        progress();
    }

    // The success panel: the tutorial is done; next.
    if (Object* panel = tm->Success.get(); panel && panel->active_in_hierarchy()) {
        in.release_all();
        if (tut_.panel_at < 0) {
            tut_.panel_at = now();
            ++t_.tutorials;
            event("tutorial complete (" + std::string(keys::Is_GamePlayTutorial_Played) + " = " +
                  std::to_string(host_.service<persist::Storage>().prefs().get_int(
                      keys::Is_GamePlayTutorial_Played, 0)) +
                  ")");
            progress();
        }
        if (left_ || now() - tut_.panel_at < 1.0) return;
        if (tap(button_for("NextButtonClick", panel), "Next (tutorial)")) left_ = true;
        return;
    }
    if (tut_.killed) return;  // the panel comes a second after the kill

    // Reading: a narrator box's panel comes up (half a second after the list starts) and goes
    // down at the list's end.
    if (tut_.reading) {
        bool up = false;
        for (const Ref<Object>* box : {&tm->DialogGirlRight, &tm->DialogGirlLeft})
            if (Object* b = box->get(); b && b->active_in_hierarchy())
                if (Object* p = b->child(0); p && p->active_in_hierarchy()) up = true;
        if (up) tut_.panel_seen = true;
        if ((tut_.panel_seen && !up) || (!tut_.panel_seen && now() - tut_.reading_since > 3)) {
            tut_.reading = false;
            progress();
        }
        in.release_all();
        return;
    }

    const float dt = static_cast<float>(1.0 / o_.fps);
    const float max_turn = skill_.turn_degrees_per_second * dt;
    const Vec3 feet = player->object().position();
    const Vec3 eye = look->object().position();
    const float sens_x = std::max(look->sensitivityX, 1e-3f);
    const float sens_y = std::max(look->sensitivityY, 1e-3f);
    // Turns the view towards `at` and walks there when `walk`; true when the view is on it.
    auto go_to = [&](const Vec3& at, bool walk) {
        const Vec3 d = at - eye;
        const float yaw_err = wrap180(std::atan2(d.x, d.z) * kRad2Deg - look->yaw);
        const float pitch_err =
            std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kRad2Deg - look->pitch;
        const float yaw_step = look->enabled() ? std::clamp(yaw_err, -max_turn, max_turn) : 0.f;
        const float pitch_step = look->enabled() ? std::clamp(pitch_err, -max_turn, max_turn) : 0.f;
        Vec2 move{0, 0};
        if (walk) {
            // Straight there, whichever way the view faces (the view may not turn yet).
            const float r = (look->yaw + yaw_step) / kRad2Deg;
            Vec3 w = flat(at - feet);
            const float len = std::sqrt(dot(w, w));
            if (len > 1e-3f) w = w * (1.f / len);
            move = {w.x * std::cos(r) - w.z * std::sin(r), w.x * std::sin(r) + w.z * std::cos(r)};
        }
        in.hold({.move = move, .look = Vec2{yaw_step / sens_x, pitch_step / sens_y}});
        return std::fabs(yaw_err) <= max_turn && std::fabs(pitch_err) <= max_turn;
    };
    auto checkpoint = [&](std::size_t i) -> Object* {
        return i < tm->CheckPoint.size() ? tm->CheckPoint[i].get() : nullptr;
    };

    switch (step) {
        case 0:
        case 2: {
            Object* cp = checkpoint(static_cast<std::size_t>(step));
            if (!cp) {
                stop(false, "the tutorial shows no check point " + std::to_string(step + 1));
                return;
            }
            go_to(cp->position() + Vec3{0, 1.f, 0}, true);
            return;
        }
        case 1:
            // Look around until the turning window is met.
            in.hold({.move = Vec2{0, 0},
                     .look = Vec2{skill_.scan_degrees_per_second * dt / sens_x, 0}});
            return;
        case 5: {
            TutorialMutent* zombie = host_.find_first<TutorialMutent>();
            if (!zombie) {
                stop(false, "the tutorial has no training zombie");
                return;
            }
            if (zombie->dead()) {
                tut_.killed = true;
                in.release_all();
                event("the training zombie is down");
                progress();
                return;
            }
            const bool on_target = go_to(zombie->object().position() + Vec3{0, 1.f, 0}, false);
            in.hold({.fire = on_target && !in.held(InputButton::Fire)});  // pull, let go
            return;
        }
        default:
            in.release_all();
            return;
    }
}

void Bot::cutscene() {
    TypeWriterEffect* box = host_.find_first<TypeWriterEffect>();
    if (!box) {
        if (now() - opened_at_ > 2) stop(false, "the cutscene has no dialog box");
        return;
    }
    Object* next = box->button.get();
    Button* b = next ? next->get_component<Button>() : nullptr;
    if (!b || b->can_click() != ClickStatus::Clicked) {
        line_ready_at_ = -1;
        return;
    }
    // The line is typed and game time stands still: read it, then next.
    if (line_ready_at_ < 0) {
        line_ready_at_ = now();
        const Text* who = box->nameTextInUI.get();
        const Text* line = box->textInUI.get();
        event(std::string("  ") + (who ? who->text() : std::string("?")) + ": " +
              (line ? line->text() : std::string()));
        ++t_.lines_read;
        progress();
    }
    if (now() - line_ready_at_ < 0.4) return;
    tap(b, "next (dialog)", false);
    line_ready_at_ = -1;
}

}  // namespace gw::autoplay
