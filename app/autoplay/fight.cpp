// The fight: what the level's outcome says (kills, head shots, the win, the death), the way out
// after it, and the state machine in between (fight.hpp).
#include "autoplay/fight.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>

#include "autoplay/bot.hpp"
#include "level/chapter_goal.hpp"
#include "level/head.hpp"
#include "level/level_manager.hpp"
#include "level/mutent.hpp"
#include "npc/ai.hpp"
#include "platform/audio/audio_service.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/device/camera.hpp"
#include "platform/device/input_state.hpp"
#include "platform/fps/aim.hpp"
#include "platform/fps/fps_hooks.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/fps/mouse_look.hpp"
#include "platform/fps/weapon.hpp"
#include "platform/fps/weapon_hit_test.hpp"
#include "platform/fps/weapon_set.hpp"
#include "platform/nav/nav_mesh_service.hpp"
#include "platform/persist/storage.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "progress/progress_keys.hpp"
#include "store/select_weapon.hpp"

namespace gw::autoplay {

std::string_view to_string(FightState s) {
    switch (s) {
        case FightState::Seek:
            return "Seek";
        case FightState::Chase:
            return "Chase";
        case FightState::Shoot:
            return "Shoot";
        case FightState::Reload:
            return "Reload";
        case FightState::BackOff:
            return "BackOff";
        case FightState::Resupply:
            return "Resupply";
        case FightState::Command:
            return "Command";
    }
    return "?";
}

void Bot::enter(FightState to, std::string_view reason) {
    const FightState from = f_.state;
    if (to == from) return;
    f_.state = to;
    if (Log& log = host_.log(); log.wants(LogLevel::Debug))
        log.debug("autoplay fight: " + std::string(to_string(from)) + " -> " +
                  std::string(to_string(to)) + ": " + std::string(reason));
    // The states a player would notice get an event line.
    if (to == FightState::BackOff)
        if (const FPSPlayer* p = host_.find_first<FPSPlayer>())
            event("backing off (" + std::to_string(static_cast<int>(p->hitPoints)) +
                  " hit points)");
    if (to == FightState::Resupply) event("off to the store for rounds");
}

void Bot::game_play() {
    LevelManager* lm = host_.find_first<LevelManager>();
    FPSPlayer* player = host_.find_first<FPSPlayer>();
    if (!lm || !player) {
        if (now() - opened_at_ > 2) stop(false, "the level has no level run or no player");
        return;
    }
    count_outcomes(*lm, *player);
    if (f_.won || f_.dead) {
        leave_level(*lm);
        return;
    }
    if (left_) return;
    const double dt = 1.0 / o_.fps;
    t_.alive_seconds += dt;
    t_.life += dt;
    t_.longest_life = std::max(t_.longest_life, t_.life);
    fight(*lm, *player);
}

void Bot::count_outcomes(LevelManager& lm, FPSPlayer& player) {
    InputState& in = input();
    const int kills = lm.total_zombie_killed();
    // Coins an ad paid here are the ads' (the watcher counted them), not the next kill's.
    f_.money_seen += t_.ad_coins - f_.ad_coins_seen;
    f_.ad_coins_seen = t_.ad_coins;
    const bool won_now = lm.isLevelClaar && !f_.won;
    int bonus = 0;
    if (won_now)
        if (Text* b = lm.BounusTxt.get()) {
            const std::string& text = b->text();
            bonus = std::atoi(text.c_str() + (text.size() > 0 && text[0] == '+' ? 1 : 0));
        }
    // Head shots: the head-shot voice is heard (the skull may still be up from the last one).
    int head_shots = 0;
    const AudioService& audio = host_.service<AudioService>();
    const auto& heard = audio.played();
    if (AudioSource* voice = lm.headShowVoice.get()) {
        const std::string path = voice->object().path();
        for (std::size_t i = audio.new_since(sounds_seen_); i < heard.size(); ++i)
            if (heard[i].source == path) ++head_shots;
    } else if (Object* skull = lm.HeadShotSkullImage.get()) {
        const bool on = skull->active_in_hierarchy();
        if (on && !f_.head_shot_on) ++head_shots;
        f_.head_shot_on = on;
    }
    sounds_seen_ = audio.played_total();
    t_.head_shots += head_shots;
    if (kills > f_.kills_seen) {
        const int dk = kills - f_.kills_seen;
        const int coins = lm.money - f_.money_seen - bonus;
        t_.kills += dk;
        t_.coins_from_kills += coins;
        std::string text =
            dk == 1 ? "kill " + std::to_string(kills)
                    : std::to_string(dk) + " kills, " + std::to_string(kills) + " so far";
        if (!f_.endless && !f_.story) text += " (" + std::to_string(lm.kill_target()) + " to win)";
        text += ": +" + std::to_string(coins) + " coins (" + std::to_string(lm.money - bonus) + ")";
        if (head_shots > 0) text += head_shots == 1 ? ", head shot" : ", head shots";
        event(text);
        f_.kills_seen = kills;
        f_.money_seen = lm.money - bonus;
        deaths_in_a_row_ = 0;
        progress();
    }
    if (won_now) {
        f_.won = true;
        f_.ended_at = now();
        ++t_.wins;
        t_.bonus_coins += bonus;
        f_.money_seen = lm.money;
        ++leg_wins_;
        persist::ProgressStore& prefs = host_.service<persist::Storage>().prefs();
        const std::string took = " in " + seconds_text(host_.time() - lm.level_time());
        if (f_.story) {
            ++t_.chapters;
            const bool last = prefs.get_int(keys::StoryIndex_complete, 0) == 1;
            event("win: story chapter " + std::to_string(f_.level + 1) + took + ", bonus +" +
                  std::to_string(bonus) + " coins (" + std::to_string(lm.money) + ")" +
                  (last ? "; the story is complete, the next start is chapter 1 again" : ""));
            if (last) finishing_ = true;
        } else {
            const int stars = prefs.get_int(keys::levelStart(f_.level), 0);
            t_.stars.emplace_back(f_.level + 1, stars);
            event("win: level " + std::to_string(f_.level + 1) + took + ", " +
                  std::to_string(stars) + (stars == 1 ? " star" : " stars") + ", bonus +" +
                  std::to_string(bonus) + " coins (" + std::to_string(lm.money) + ")");
            if (levels_wanted_ > 0 && leg_wins_ >= levels_wanted_) finishing_ = true;
        }
        in.release_all();
        progress();
    }
    if (!f_.won && !f_.dead && player.dead()) {
        f_.dead = true;
        f_.ended_at = now();
        ++t_.deaths;
        ++deaths_in_a_row_;
        std::string text = "death: ";
        text += f_.endless ? "free play"
                : f_.story ? "story chapter " + std::to_string(f_.level + 1)
                           : "level " + std::to_string(f_.level + 1);
        text += " after " + seconds_text(now() - f_.started_at) + ", " + std::to_string(kills);
        text += kills == 1 ? " kill" : " kills";
        if (!f_.endless && !f_.story) text += " (" + std::to_string(lm.kill_target()) + " to win)";
        event(text);
        in.release_all();
        progress();
        if (f_.endless) finishing_ = true;
    }
}

void Bot::leave_level(LevelManager& lm) {
    if (left_ || now() - f_.ended_at < (f_.won ? 3.5 : 2.0)) return;  // stars, the fall
    if (f_.dead && !f_.endless && deaths_in_a_row_ >= kMaxDeathsInARow) {
        stop(false, std::string(f_.story ? "story chapter " : "level ") +
                        std::to_string(f_.level + 1) + " lost " + std::to_string(deaths_in_a_row_) +
                        " times in a row");
        return;
    }
    Object* panel = f_.won ? lm.SccessPanel.get() : lm.GameOverPanel.get();
    const char* op = finishing_ ? "Home_btn_click" : f_.won ? "NextBtnclick" : "Restart_btn_click";
    const char* name = finishing_ ? "Home" : f_.won ? "Next" : "Restart";
    Button* b = button_for(op, panel);
    if (!b && finishing_) {
        // The panel offers no way home: the run is over all the same.
        event("no Home button on the panel: the run ends here");
        stop(true, "");
        return;
    }
    if (tap(b, name)) left_ = true;
}

void Bot::fight(LevelManager& lm, FPSPlayer& player) {
    if (f_.camera_tapped) {
        input().hold(InputButton::CameraToggle, false);
        f_.camera_tapped = false;
    }
    InputState& in = input();
    MouseLook* look = player.mouse_look();
    WeaponSet* set = player.weaponObj ? player.weaponObj->get_component<WeaponSet>() : nullptr;
    if (!look || !set) {
        stop(false, "the player has no view or no weapons");
        return;
    }
    Weapon* weapon = set->current();
    const float dt = static_cast<float>(1.0 / o_.fps);
    const float max_turn = skill_.turn_degrees_per_second * dt;
    const Vec3 eye = look->object().position();
    const Vec3 feet = player.object().position();
    PhysicsWorld& physics = host_.service<PhysicsWorld>();
    const uint32_t sight_mask = kAllLayers & ~(1u << kPlayerLayer);

    // --- the zombies: the nearest one in sight, and the nearest one at all ---
    // The zombies and NPCs of the scene, looked up again when components came or went (and once
    // a second, for a frame where as many went as came).
    if (host_.components().size() != components_seen_ || now() - mutents_at_ >= 1.0) {
        components_seen_ = host_.components().size();
        mutents_at_ = now();
        mutents_.clear();
        npcs_.clear();
        for (Component* c : host_.components()) {
            if (auto* m = dynamic_cast<Mutent*>(c); m && !m->destroyed()) mutents_.emplace_back(m);
            if (auto* n = dynamic_cast<AI*>(c); n && !n->destroyed()) npcs_.emplace_back(n);
        }
    }
    zombies_.clear();
    for (const Ref<Mutent>& r : mutents_) {
        Mutent* m = r.get();
        if (!m || !m->is_active_and_enabled() || m->is_dead()) continue;
        zombies_.push_back({flat_distance(feet, m->object().position()), &m->object(), m});
    }
    live_zombies_ = zombies_.size();
    // NPCs against the player are taken like zombies, nearest first with them.
    for (const Ref<AI>& r : npcs_)
        if (AI* n = r.get(); n && is_hostile_npc(*n))
            zombies_.push_back({flat_distance(feet, n->object().position()), &n->object()});
    // A player checks the closest few; the rest are behind them or far off.
    const std::size_t looked_at = std::min<std::size_t>(zombies_.size(), skill_.zombies_looked_at);
    std::partial_sort(zombies_.begin(), zombies_.begin() + static_cast<std::ptrdiff_t>(looked_at),
                      zombies_.end(),
                      [](const Foe& a, const Foe& b) { return a.distance < b.distance; });
    Object* nearest = zombies_.empty() ? nullptr : zombies_.front().root;
    const float nearest_distance = zombies_.empty() ? 1e9f : zombies_.front().distance;
    Object* target = nullptr;
    Vec3 target_point{};
    float target_distance = 1e9f;
    const bool moving_last = in.move().x != 0 || in.move().y != 0;
    // The sight lines see the colliders where this frame's own sync put them (a frame behind
    // the zombies' last step, as a player's eyes are): the bot takes no sync work off the frame.
    const bool auto_sync = physics.auto_sync();
    physics.set_auto_sync(false);
    // A person acts on what is on screen (or was a moment ago), once it has reacted to it.
    const bool person = skill_.person();
    if (person) {
        hands_.forget(now());
        if (const Camera* cam = host_.find_first<Camera>())
            hands_.set_field_of_view(cam->fieldOfView);
    }
    // Sight lines cost about as much as the crowd is big (every zombie's notice volume lies
    // across them): a few a frame, the nearest zombies first.
    int sight_lines = 0;
    for (std::size_t i = 0; i < looked_at && !target && sight_lines < skill_.sight_lines; ++i) {
        Object& root = *zombies_[i].root;
        const bool on_screen =
            !person || hands_.in_view(eye, look->yaw, look->pitch, aim_point_of(root));
        if (person && !on_screen && !hands_.followed(&root, now())) continue;
        // Standing still it goes for the head; on the move (or when the head is hidden) the body
        // is the surer shot.
        Head* head = zombies_[i].zombie ? root.get_component_in_children<Head>() : nullptr;
        const bool for_head = head && !moving_last;
        const Vec3 points[2] = {for_head ? aim_point_of(head->object()) : aim_point_of(root),
                                aim_point_of(root)};
        for (int k = 0; k < (for_head && i == 0 ? 2 : 1) && sight_lines < skill_.sight_lines; ++k) {
            const Vec3& pt = points[k];
            ++sight_lines;
            RaycastHit hit;
            if (physics.linecast(eye, pt, sight_mask, QueryTriggers::Ignore, &hit) &&
                !(hit.object && within(*hit.object.get(), root)))
                continue;
            if (person && on_screen) hands_.seen(&root, now());
            if (!hands_.noticed(&root, now())) break;
            target = &root;
            target_point = pt;
            target_distance = zombies_[i].distance;
            break;
        }
    }
    physics.set_auto_sync(auto_sync);

    // --- weapon in hand: the best owned gun that still has rounds ---
    auto score = [](const Weapon& w) {
        return static_cast<float>(w.damage) / std::max(w.fireRate, 0.05f);
    };
    Weapon* best = nullptr;
    bool any_rounds = false;
    for (int i = 0; i < static_cast<int>(set->weaponOrder.size()); ++i) {
        Weapon* w = set->weapon_at(i);
        if (!w || !w->haveWeapon || w->ammo + w->bulletsLeft <= 0) continue;
        any_rounds = true;
        if (!best || score(*w) > score(*best)) best = w;
    }
    if (best && best != weapon && f_.switch_taps < 12 && now() >= f_.next_switch_at) {
        if (auto* sw = host_.find_first<SelectWeapon>()) {
            Object* holder = sw->changeButton.get();
            if (Button* right = holder ? button_for("RightBtnClick", holder) : nullptr) {
                if (f_.switch_taps == 0) event("switching to " + best->object().name());
                tap(right, "weapon switch", false);
                ++f_.switch_taps;
                f_.next_switch_at = now() + 0.5;
            }
        }
    }
    if (!any_rounds && !f_.out_of_ammo) {
        f_.out_of_ammo = true;
        event("out of ammunition");
    }

    // --- the Outpost: the road's waves down, the run is over ---
    if (f_.outpost && !f_.waves_down && waves_down()) {
        f_.waves_down = true;
        t_.npcs.waves_down = true;
        finishing_ = true;
        event("the waves are down after " + seconds_text(now() - f_.started_at));
        progress();
    }
    if (f_.waves_down) {
        pause_and_go_home(lm, "Home (the waves are down)");
        return;
    }

    // --- Resupply: pause, then home, a moment apart ---
    // Not in a chapter (home would end the story) nor in the Outpost (the store leads to the
    // zombie yard).
    const bool resupply = f_.out_of_ammo && !f_.story && !f_.outpost && !store_was_futile_;
    if (resupply) enter(FightState::Resupply, "out of rounds everywhere");
    if (resupply && now() >= next_action_) {
        need_ammo_ = true;
        pause_and_go_home(lm, "Home (to buy rounds)");
        return;
    }

    // --- looking: at the zombie in sight, else around (after a second) ---
    const float sens_x = std::max(look->sensitivityX, 1e-3f);
    const float sens_y = std::max(look->sensitivityY, 1e-3f);
    float yaw_err = 0, pitch_err = -look->pitch;
    if (target) {
        const Vec3 d = target_point - eye;
        const Vec2 off = hands_.aim_offset(target);
        yaw_err = wrap180(std::atan2(d.x, d.z) * kRad2Deg + off.x - look->yaw);
        pitch_err =
            std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kRad2Deg + off.y - look->pitch;
        f_.last_seen_at = now();
        f_.scanned = 0;
    } else if (now() - f_.last_seen_at > 1.0) {
        yaw_err = skill_.scan_degrees_per_second * dt;
        f_.scanned += yaw_err;
    }
    // After this frame's turn the view is on the target when the whole error fits in one turn.
    const bool on_target = target && hands_.on_aim(yaw_err, pitch_err, dt, sens_x);
    const bool in_range = weapon && target && target_distance <= weapon->range * 0.95f;
    const bool can_fire = weapon && weapon->bulletsLeft > 0 && !weapon->reloading;
    // An empty clip, or a half-empty one while nobody is in sight.
    const bool reload_wanted =
        weapon && !weapon->reloading && weapon->ammo > 0 &&
        weapon->bulletsLeft < weapon->bulletsPerClip &&
        (weapon->bulletsLeft == 0 || (!target && now() - f_.last_seen_at > 1.5 &&
                                      weapon->bulletsLeft * 2 < weapon->bulletsPerClip));
    const bool full_turn = !target && f_.scanned >= 360.f && nearest;
    // An ally close by that has not been used yet: at once when it is within reach, else once
    // nobody is in sight.
    AI* ally = ally_to_use(feet);
    const bool ally_in_reach =
        ally && flat_distance(feet, ally->object().position()) <= kAllyInReach;

    // --- the state: the first that holds ---
    FightState fighting = FightState::Seek;
    const char* why = "nobody in sight";
    if (nearest && player.hitPoints < kHurtHitPoints && nearest_distance < kBackOffDistance) {
        fighting = FightState::BackOff;
        why = "hurt, and a zombie close";
    } else if (reload_wanted || (weapon && weapon->reloading)) {
        fighting = FightState::Reload;
        why = reload_wanted ? "the clip wants rounds" : "the weapon reloads";
    } else if (ally_in_reach) {
        fighting = FightState::Command;
        why = "an ally within reach, not used yet";
    } else if (target && in_range) {
        fighting = FightState::Shoot;
        why = "a zombie in sight and in range";
    } else if (target) {
        fighting = FightState::Chase;
        why = "a zombie in sight, out of range";
    } else if (ally) {
        fighting = FightState::Command;
        why = "an ally close by, not used yet";
    } else if (full_turn) {
        fighting = FightState::Chase;
        why = "nobody in sight after a full turn: the nearest";
    }
    // Waiting for the pause panel, Resupply fights on as it would otherwise.
    if (!resupply) enter(fighting, why);

    // --- what the state does with the trigger, the reload key and the feet ---
    bool fire = false, reload = false, sprint = false;
    Object* goal = nullptr;  // the zombie it walks to
    switch (fighting) {
        case FightState::BackOff:
            fire = on_target && in_range && can_fire;
            reload = reload_wanted;
            sprint = true;
            break;
        case FightState::Reload:
            reload = reload_wanted;
            goal = target ? (in_range ? nullptr : target) : (full_turn ? nearest : nullptr);
            break;
        case FightState::Shoot:
            fire = on_target && can_fire;
            break;
        case FightState::Chase:
            goal = target ? target : nearest;
            break;
        case FightState::Command:
        case FightState::Seek:
        case FightState::Resupply:
            break;
    }
    // Never a shot with an ally near the line of fire. A shot goes through characters, so an
    // ally behind the zombie counts too, up to the first wall: along the gun's aim now and
    // towards the target (where the view will be after this frame's turn).
    const Object* in_the_way = nullptr;  // the ally the shot was held for
    if (fire && weapon) {
        physics.set_auto_sync(false);
        Vec3 origin, direction;
        weapon->aim_ray(origin, direction);
        const Vec3 rays[2] = {direction, target_point - origin};
        for (const Vec3& ray : rays) {
            const std::size_t n = trace_shot(physics, origin, ray, weapon->range, shot_hits_);
            float reach = weapon->range;
            if (n > 0)
                if (const Object* o = shot_hits_[n - 1].object.get();
                    o && o->layer() != kDamageableLayer)
                    reach = shot_hits_[n - 1].distance;
            if (const AI* a = ally_in_line(origin, ray, reach)) {
                fire = false;
                in_the_way = &a->object();
            }
        }
        physics.set_auto_sync(auto_sync);
    }
    // Command: up to the ally, face it, press use once it is in reach.
    bool use = false;
    if (fighting == FightState::Command) {
        const Vec3 pt = aim_point_of(ally->object());
        const Vec3 d = pt - eye;
        yaw_err = wrap180(std::atan2(d.x, d.z) * kRad2Deg - look->yaw);
        pitch_err = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kRad2Deg - look->pitch;
        f_.scanned = 0;
        const bool facing = std::fabs(yaw_err) <= max_turn && std::fabs(pitch_err) <= max_turn;
        use = press_use(*ally, facing, flat_distance(feet, ally->object().position()));
        if (flat_distance(feet, ally->object().position()) > 1.6f) goal = &ally->object();
    }
    if (f_.outpost) order_followers();
    reload = reload && !f_.reload_down;  // a press, then let go
    f_.reload_down = reload;

    auto move_towards = [&](const Vec3& world_dir, float yaw_after) {
        Vec3 d = flat(world_dir);
        const float len = std::sqrt(dot(d, d));
        if (len < 1e-4f) return Vec2{0, 0};
        d = d * (1.f / len);
        const float r = yaw_after / kRad2Deg;
        const Vec3 fwd{std::sin(r), 0, std::cos(r)};
        const Vec3 right{std::cos(r), 0, -std::sin(r)};
        return Vec2{dot(d, right), dot(d, fwd)};
    };
    Vec2 move{0, 0};
    if (fighting == FightState::BackOff) {
        const float yaw_after = look->yaw + std::clamp(yaw_err, -max_turn, max_turn);
        move = move_towards(feet - nearest->position(), yaw_after);
    } else {
        // A chapter won by reaching a place: go there, shooting what comes in sight on the way.
        std::optional<Vec3> dest;
        if (f_.story)
            if (ChapterGoal* g = host_.find_first<ChapterGoal>();
                g && g->kind == ChapterGoalKind::ReachPlace && !g->met())
                dest = g->target_position();
        if (!dest && goal) dest = goal->position();
        if (dest) {
            // Walk the navigation mesh towards it, corner by corner.
            if (now() - f_.path_at > 0.5) {
                f_.path_at = now();
                NavPath p = host_.service<NavMeshService>().find_path(feet, *dest,
                                                                      std::span<Vec3>(f_.corners));
                f_.corner_count =
                    p.status == NavStatus::Ok || p.status == NavStatus::Partial ? p.count : 0;
            }
            Vec3 next = *dest;
            for (std::size_t i = 0; i < f_.corner_count; ++i)
                if (flat_distance(feet, f_.corners[i]) > 0.6f) {
                    next = f_.corners[i];
                    break;
                }
            if (!target) {
                // Nobody in sight: face the way it walks instead of looking around.
                const Vec3 d = next - feet;
                yaw_err = wrap180(std::atan2(d.x, d.z) * kRad2Deg - look->yaw);
                f_.scanned = 360.f;
            }
            const float yaw_after = look->yaw + std::clamp(yaw_err, -max_turn, max_turn);
            move = move_towards(next - feet, yaw_after);
        }
    }
    // An ally in the line of fire: a step to the side away from it, as a player would.
    if (in_the_way && move.x == 0 && move.y == 0) {
        const float r = look->yaw / kRad2Deg;
        const Vec3 right{std::cos(r), 0, -std::sin(r)};
        move.x = dot(flat(in_the_way->position() - feet), right) > 0 ? -1.f : 1.f;
    }

    in.hold({.move = hands_.move(move, now()),
             .look = hands_.look_input(yaw_err, pitch_err, dt, Vec2{sens_x, sens_y}, now()),
             .fire = hands_.trigger(fire && !o_.pacifist, now()),
             .reload = reload,
             .sprint = sprint && hands_.can_sprint(),
             .use = use});
}

}  // namespace gw::autoplay
