// The journeys: the table of them, the whole tour's legs, and the menus that start them (the
// home screen, the level selection).
#include <iterator>

#include "autoplay/bot.hpp"
#include "menus/item.hpp"
#include "menus/level_selection.hpp"
#include "platform/ui/button.hpp"
#include "store/selectin_save.hpp"

namespace gw {

namespace {

using J = AutoplayOptions::Journey;

// home_screen looks up the row of phase_, the leg being played, and not of the journey asked for.
// That is why the row for All can leave its button fields null: phase_ must hold a real leg by the
// time the menu is driven.
constexpr JourneyInfo kJourneys[] = {
    {J::Level, "level", "play, level selection, store: the levels one after the other",
     "level journey", "Play_btn_click", "Play"},
    {J::Endless, "endless", "free play until death (or the time is up)", "free play until death",
     "Untold_btn_click", "Free Play"},
    {J::Tutorial, "tutorial", "its check points, dialogs and training zombie", "the tutorial",
     "Tutorial_btn_click", "Tutorial"},
    {J::Story, "story", "each chapter's cutscene, the store, the chapter, to the last",
     "story journey, every chapter", "Story_btn_click", "Story"},
    {J::All, "all", "the tutorial, the levels, the story and free play, in turn",
     "the whole game: the tutorial, the levels, the story, free play until death", nullptr,
     nullptr},
    {J::Npcs, "npcs",
     "the Outpost: the leader follows and is sent to the gate; fight until the waves are down",
     "the Outpost with its NPCs, until the waves are down or death", "Outpost_btn_click",
     "Outpost"},
};

// The whole tour's legs, in turn, and how the event line names each next one.
constexpr std::pair<J, const char*> kTour[] = {
    {J::Tutorial, "the tutorial"},
    {J::Level, "the levels"},
    {J::Story, "the story"},
    {J::Endless, "free play"},
};

}  // namespace

std::span<const JourneyInfo> autoplay_journeys() {
    return kJourneys;
}

// The reference points into the static table, so it stays valid for the whole run.
const JourneyInfo& journey_info(AutoplayOptions::Journey journey) {
    for (const JourneyInfo& j : kJourneys)
        if (j.journey == journey) return j;
    // A Journey value added without a row in kJourneys still compiles and ends up here at run
    // time.
    throw std::logic_error("a journey without a row in the journey table");
}

namespace autoplay {

// Moves phase_ one leg along kTour and clears what belonged to the leg before. False means there
// is nothing left to go on to: a single journey was asked for, or the tour is on its last leg.
bool Bot::next_leg() {
    if (o_.journey != Journey::All) return false;
    // Stops one short of the end so that kTour[i + 1] exists. With four legs i runs from 0 to 2:
    // the story matches at 2 and gives free play, while free play itself matches nothing and falls
    // through to false.
    for (std::size_t i = 0; i + 1 < std::size(kTour); ++i)
        if (kTour[i].first == phase_) {
            phase_ = kTour[i + 1].first;
            // Left set, this would make the next visit to the home screen skip the leg just begun.
            finishing_ = false;
            leg_wins_ = 0;
            deaths_in_a_row_ = 0;
            need_ammo_ = false;
            store_was_futile_ = false;
            event(std::string("next: ") + kTour[i + 1].second);
            return true;
        }
    return false;
}

// Makes one decision per call, and the order of the checks matters: consent, then the end of a
// leg, then ammunition, then the start button. Once a tap that leaves the screen succeeds, left_
// keeps later calls from tapping again.
void Bot::home_screen() {
    if (left_ || now() < next_action_) return;
    // A negative start_coins means not recorded yet, so later visits to the menu keep the first
    // figure.
    if (SelectinSave* ss = host_.find_first<SelectinSave>(); ss && t_.start_coins < 0)
        t_.start_coins = ss->money;

    // The consent panel covers the menu until the terms are agreed to.
    if (Button* agree = button_for("OnPPAgreeButtonClick")) {
        if (tap(agree, "Agree (the privacy terms)")) left_ = true;
        return;
    }
    // next_leg is called only when a leg is finishing. If it finds another, control falls through
    // and the new leg is started in this same call.
    if (finishing_ && !next_leg()) {
        stop(true, "");
        return;
    }
    if (on(Journey::Endless) && need_ammo_ && !store_was_futile_) {
        if (tap(button_for("Store_btn_click"), "Store")) left_ = true;
        return;
    }
    const JourneyInfo& j = journey_info(phase_);
    Button* start = button_for(j.home_op);
    if (!start)
        if (Button* opener = opener_for(j.home_op)) {
            // This tap only brings up the choice, so left_ stays false and a call after the pause
            // looks for the start button again.
            if (tap(opener, std::string(j.home_label) + " (the choice)"))
                next_action_ = now() + 0.3;
            return;
        }
    if (tap(start, j.home_label)) left_ = true;
}

void Bot::level_selection() {
    if (left_ || now() < next_action_) return;
    auto* ls = host_.find_first<LevelSelection::LevelSelection>();
    Object* pages = ls ? ls->pageParent.get() : nullptr;
    if (!pages) {
        stop(false, "the level selection has no pages");
        return;
    }
    // The open level: the one item of the grid showing the open-level button.
    int page = 0, level = 0, found_page = -1, found_level = -1;
    Button* open = nullptr;
    // Walks pages, rows and items in child order. The level count runs on across pages, so
    // found_level is a position in the whole grid and found_page the page holding it.
    for (Object* p : pages->children()) {
        for (Object* row : p->children())
            for (Object* item : row->children()) {
                auto* it = item->get_component<LevelSelection::Item>();
                Object* bg = it ? it->info.levelActiveBg.get() : nullptr;
                // The first match wins; later items are still counted but no longer change the
                // result.
                if (bg && bg->active_in_hierarchy() && !open) {
                    open = bg->get_component<Button>();
                    found_page = page;
                    found_level = level;
                }
                ++level;
            }
        ++page;
    }
    if (!open) {
        stop(false, "the level selection shows no open level");
        return;
    }
    // Page to it first when another page is on show (the left arrow shows the next page).
    const int shown = int_state(reg_, *ls, "lstIndex");
    if (shown != found_page) {
        // Turns one page per call, then waits before the grid is searched afresh. If the tap fails
        // no wait is set, and the next call tries again.
        if (tap(ls->leftBtn.get(), "the page arrow")) next_action_ = now() + 0.8;
        return;
    }
    if (tap(open, "level " + std::to_string(found_level + 1) + " (the open level)")) left_ = true;
}

}  // namespace autoplay
}  // namespace gw
