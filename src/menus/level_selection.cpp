/*
 * Builds the level grid from the stored count of cleared levels, then handles page changes and
 * level picks. start() copies the template page as often as needed, sets up each button and runs
 * SetCurrentPage(), the one routine that moves pages, for the opening view, the arrows and the
 * indicators. The arrow handlers change `index` before that routine runs, while `lstIndex` follows
 * once the slides have been started. Pages and indicators are paired by child position, so both
 * parents must keep the same order. A pick goes from OnLevelBtnClick() through GetSelectedLevel()
 * into the stored keys, and LoadAsinc() then leaves the scene.
 */
#include "menus/level_selection.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/host/host.hpp"
#include "platform/host/saturated.hpp"
#include "platform/persist/storage.hpp"
#include "platform/tween/tween_service.hpp"
#include "platform/ui/screen_rect.hpp"
#include "platform/ui/text.hpp"
#include "progress/progress_keys.hpp"
#include "progress/scene_loading.hpp"
#include "progress/scene_names.hpp"

namespace gw::LevelSelection {

namespace {

constexpr double kQuickSlide = 0.1;  // highlights, and the pages parked at the start
constexpr double kSlide = 0.5;       // a page change
constexpr double kArrowRest = 0.2;   // arrows stay blocked this long after a change

using persist::prefs;

// Null is accepted here and in component_of(), so a button or page that lacks a child is set up as
// far as its parts allow.
void set_active(Object* o, bool on) {
    if (o) o->set_active(on);
}

template <class T>
T* component_of(Object* o) {
    return o ? o->get_component<T>() : nullptr;
}

}  // namespace

TweenService& LevelSelection::tweens() {
    return host().service<TweenService>();
}

// Counted from the children at the time of the call, so the copies made by start() are included.
int LevelSelection::page_count() const {
    Object* p = pageParent.get();
    return p ? static_cast<int>(p->child_count()) : 0;
}

// Gives 0 until start() has set itemsPage, and also when the template has no Page, so check the
// result before dividing by it.
int LevelSelection::page_size() const {
    const Page* p = itemsPage.get();
    return p ? p->totalItems : 0;
}

// A negative k is stopped before the cast, which would turn -1 into a huge child number.
Object* LevelSelection::page(int k) const {
    Object* p = pageParent.get();
    return p && k >= 0 ? p->child(static_cast<std::size_t>(k)) : nullptr;
}

Object* LevelSelection::indicator(int k) const {
    Object* p = PageIndicators.get();
    return p && k >= 0 ? p->child(static_cast<std::size_t>(k)) : nullptr;
}

void LevelSelection::set_indicator_sprite(int k, const Sprite& sprite) {
    if (Image* img = component_of<Image>(indicator(k))) img->set_sprite(sprite);
}

// Moves only x. A duration of 0 is used to put a page at the edge it will slide in from.
void LevelSelection::slide_page(int k, float x, double seconds) {
    if (ScreenRect* r = component_of<ScreenRect>(page(k)))
        tweens().move_x(*r, x, TweenDef{.seconds = seconds});
}

void LevelSelection::set_arrows_interactable(bool on) {
    if (Button* b = leftBtn.get()) b->set_interactable(on);
    if (Button* b = RightBtn.get()) b->set_interactable(on);
}

// The handler holds a Ref instead of `this`, so a click after this component is gone does nothing.
// It is added to the button's listeners, not put in their place, so call this once per indicator.
void LevelSelection::give_indicator_handler(Object& ind, int i) {
    Button* button = ind.get_component<Button>();
    if (!button) return;
    Ref<LevelSelection> self(this);
    button->add_listener([self, i] {
        if (LevelSelection* s = self.get()) s->OnIndicatorBtnClick(i);
    });
}

void LevelSelection::start() {
    Object* pages = pageParent.get();
    Object* templatePage = page(0);
    if (!templatePage) {
        host().log().error("LevelSelection on '" + object().path() +
                           "': pageParent holds no template page");
        return;
    }
    itemsPage = Ref<Page>(templatePage->get_component<Page>());
    Object* indicators = PageIndicators.get();
    Object* templateIndicator = indicator(0);

    // This is a count, while levels are numbered from 0, so the same number is also the index of
    // the open level.
    const int cleared = prefs(host()).get_int(keys::ClearedLevel, 0);
    if (cleared > 0) {
        const int size = page_size();
        if (size <= 0) {
            // No page size to divide by: the grid keeps its one page.
            host().log().error("LevelSelection on '" + object().path() +
                               "': the template page holds no level buttons");
        } else {
            // The cap keeps a very large stored count from creating endless pages. It limits only
            // the copying; set_up_item() still gets the full count.
            const int shown = std::min(cleared, kMostLevels);
            const float ratio = static_cast<float>(shown) / static_cast<float>(size);
            index = static_cast<int>(ratio);
            // The template is page 0, so `extra` copies make extra + 1 pages. A further page is
            // added once more than half of the open level's page is cleared. With 14 buttons a
            // page, 20 cleared gives 1.43: index 1, one copy, two pages. 22 cleared gives 1.57:
            // index 1, two copies, three pages. Exactly half, as with 7 cleared, adds none.
            const int extra = index + (ratio - static_cast<float>(index) > 0.5f ? 1 : 0);
            for (int i = 0; i < extra; ++i) {
                // Copying comes before any set_up_item() call, so each copy starts from the
                // untouched template and not from a page already marked as cleared.
                host().instantiate(*templatePage, pages);
                if (templateIndicator) {
                    Object& copy = host().instantiate(*templateIndicator, indicators);
                    give_indicator_handler(copy, copy.sibling_index());
                }
            }
        }
    }
    // The template indicator gets its handler only after the copying, so no copy can carry along a
    // listener that opens page 0.
    if (templateIndicator) give_indicator_handler(*templateIndicator, 0);

    // The number runs on across items, rows and pages in child order. GetSelectedLevel() has to
    // reach the same number from a button's place alone, so a change to the row layout must be
    // made in both.
    int level = 0;
    for (Object* p : pages->children())
        for (Object* row : p->children())
            for (Object* item : row->children())
                set_up_item(*item, level++, cleared);

    const bool several = page_count() > 1;
    if (Button* b = leftBtn.get()) b->object().set_active(several);
    if (Button* b = RightBtn.get()) b->object().set_active(several);

    // No page has been left yet, so both numbers start equal; a tap on the opening page's own
    // indicator is then ignored.
    lstIndex = index;
    start_routine(SetCurrentPage(false, index, index, false, true));
}

// Puts one button into one of three states by comparing its zero-based level with the cleared
// count. With 3 cleared, levels 0 to 2 are cleared, level 3 is open and reads "4", and the rest
// are locked. The children are found by position, so their order in the template matters. Locked
// buttons get no pick listener.
void LevelSelection::set_up_item(Object& item, int level, int cleared) {
    Object* clearBg = item.child(0);
    Object* activeBg = item.child(1);
    Object* unActiveBg = item.child(2);
    Object* text = item.child(3);
    Object* lock = item.child(4);
    Object* stars = item.child(5);
    Ref<Item> target(item.get_component<Item>());
    Ref<LevelSelection> self(this);
    auto pick = [self, target] {
        if (LevelSelection* s = self.get()) s->OnLevelBtnClick(target);
    };

    if (level < cleared) {
        set_active(clearBg, true);
        set_active(activeBg, false);
        set_active(unActiveBg, false);
        set_active(lock, false);
        if (Image* img = component_of<Image>(stars)) {
            const int count = prefs(host()).get_int(keys::levelStart(level), 0);
            // Stored stars outside 0..2 take the nearest picture, so 3 uses entry 2. The size
            // check then covers a sprite list shorter than three, which leaves the picture as it
            // is.
            const std::size_t pick_index = static_cast<std::size_t>(std::clamp(count, 0, 2));
            if (pick_index < starsSprites.size()) img->set_sprite(starsSprites[pick_index]);
        }
        if (Text* t = component_of<Text>(text)) t->set_text(std::to_string(level + 1));
        if (Button* b = component_of<Button>(clearBg)) b->replace_listeners(pick);
    } else if (level == cleared) {
        set_active(clearBg, false);
        set_active(activeBg, true);
        set_active(unActiveBg, false);
        set_active(lock, false);
        set_active(stars, false);
        // There is one highlight for the whole grid, and it is moved under the open level's
        // background instead of being copied.
        if (Object* effect = btnEffect.get(); effect && activeBg) {
            effect->set_parent(activeBg);
            if (ScreenRect* r = effect->get_component<ScreenRect>())
                tweens().move(*r, {0.f, 0.f}, TweenDef{.seconds = kQuickSlide});
        }
        if (ScreenRect* r = component_of<ScreenRect>(text))
            tweens().move_y(*r, 11.f, TweenDef{.seconds = kQuickSlide});
        if (Text* t = component_of<Text>(text)) {
            t->set_text(std::to_string(add_saturated(cleared, 1)));
            t->set_color(Color::black());
        }
        if (Button* b = component_of<Button>(activeBg)) b->replace_listeners(pick);
    } else {
        set_active(clearBg, false);
        set_active(activeBg, false);
        set_active(unActiveBg, true);
        set_active(lock, true);
        set_active(stars, false);
        set_active(text, false);
    }
}

// The flags are tested in the order isFirst, isIndicatorBtn, isRight, and the first that applies
// decides the path. `lastPage` counts only on the indicator path; the arrow path works out the
// page being left from `page`, which is why the arrow handlers can pass 0.
Routine LevelSelection::SetCurrentPage(bool isRight, int lastPage, int page, bool isIndicatorBtn,
                                       bool isFirst) {
    co_await next_frame();

    if (Object* effect = indicatorEffect.get()) {
        if (Object* ind = indicator(page)) effect->set_parent(ind);
        if (ScreenRect* r = effect->get_component<ScreenRect>())
            tweens().move(*r, {0.f, 0.f}, TweenDef{.seconds = kQuickSlide});
    }

    // At the opening the current page stays where it is and only the others are parked off screen,
    // with no sound and no blocking of the arrows.
    if (isFirst) {
        set_indicator_sprite(page, onBtnSprite);
        for (int k = 0; k < page_count(); ++k)
            if (k != page) slide_page(k, kOffScreenX, kQuickSlide);
        co_return;
    }

    if (isIndicatorBtn) {
        // Whichever side the chosen page is on, it comes in from the left.
        slide_page(page, -kOffScreenX, 0);
        // The wait gives the zero-length move time to place the page before a second move of the
        // same page begins.
        co_await seconds(0.1);
        slide_page(page, kShownX, kSlide);
        slide_page(lastPage, kOffScreenX, kSlide);
        set_indicator_sprite(lastPage, offBtnSprite);
        set_indicator_sprite(page, onBtnSprite);
        lstIndex = page;
        co_return;
    }

    set_arrows_interactable(false);
    const int pages = page_count();
    // The page being left is a neighbour of the new one, with wrapping at both ends. With three
    // pages, the right arrow on page 0 opens page 2, and `next` becomes 3, then 0, the page just
    // left. The left arrow on page 2 opens page 0, and `previous` becomes -1, then 2.
    int previous = page - 1;
    if (previous < 0) previous = pages - 1;
    int next = page + 1;
    if (next == pages) next = 0;
    // The two branches mirror each other: after the right arrow both pages travel towards positive
    // x, after the left arrow towards negative x.
    if (isRight) {
        slide_page(page, -kOffScreenX, 0);
        co_await seconds(0.1);
        slide_page(page, kShownX, kSlide);
        slide_page(next, kOffScreenX, kSlide);
        set_indicator_sprite(next, offBtnSprite);
        set_indicator_sprite(page, onBtnSprite);
    } else {
        slide_page(page, kOffScreenX, 0);
        co_await seconds(0.1);
        slide_page(page, kShownX, kSlide);
        slide_page(previous, -kOffScreenX, kSlide);
        set_indicator_sprite(previous, offBtnSprite);
        set_indicator_sprite(page, onBtnSprite);
    }
    lstIndex = page;
    co_await seconds(kArrowRest);
    if (AudioSource* a = pageAudio.get()) a->play();
    set_arrows_interactable(true);
}

// The right arrow goes to the page before and the left arrow to the page after, each wrapping
// round. `index` changes at once, ahead of the slide.
void LevelSelection::RightBtnclick() {
    index = index - 1;
    if (index < 0) index = page_count() - 1;
    start_routine(SetCurrentPage(true, 0, index, false, false));
}

void LevelSelection::LeftBtnClick() {
    index = index + 1;
    if (index >= page_count()) index = 0;
    start_routine(SetCurrentPage(false, 0, index, false, false));
}

void LevelSelection::BackBtnClick() {
    host().load_scene(std::string(scenes::HomeScreen));
}

void LevelSelection::OnIndicatorBtnClick(int i) {
    // Without this check the page on show would be both the page coming in and the page leaving,
    // and its last move would take it off screen.
    if (i == lstIndex) return;
    host().log().info("indexc " + std::to_string(i));
    start_routine(SetCurrentPage(false, lstIndex, i, true, false));
}

// Works out the zero-based level from the button's place, the reverse of the numbering in start().
// With 14 buttons a page, item 3 in row 2 of page 1 gives 3 + 1 * 14 + 9 = 26. The page number is
// the page's position under its parent, so pages must not be reordered.
int LevelSelection::GetSelectedLevel(Ref<Item> item) {
    const Item* it = item.get();
    if (!it) throw std::invalid_argument("GetSelectedLevel: the level button is gone");
    const Object* row = it->object().parent();
    const Object* pageObject = row ? row->parent() : nullptr;
    const int pageNumber = pageObject ? pageObject->sibling_index() : 0;
    // Rows of 5 and 4: the third row starts at the tenth level of the page.
    int rowOffset = 0;
    if (it->info.parentIndex == 1) rowOffset = 5;
    if (it->info.parentIndex == 2) rowOffset = 9;
    return it->info.ItemIndex + pageNumber * page_size() + rowOffset;
}

void LevelSelection::OnLevelBtnClick(Ref<Item> level) {
    // Worked out first because it throws when the button is gone; in that case no key is written
    // and no load starts.
    const int selected = GetSelectedLevel(level);
    if (AudioSource* a = clickLvl.get()) a->play();
    persist::ProgressStore& store = prefs(host());
    // Marks the coming run as a level pick; HomeScreen::start() sets the key back to 0.
    store.set_int(keys::isLevelSelection, 1);
    store.set_int(keys::SelectedLevel, selected);
    set_active(loadingPanel.get(), true);
    start_routine(LoadAsinc());
}

Routine LevelSelection::LoadAsinc() {
    // The empty last argument is where HomeScreen passes its interstitial request; a level pick
    // asks for no ad.
    return LoadSceneWithBar(host(), scenes::tutorial_first(prefs(host()), scenes::GunSelection),
                            loadingBarFill, {});
}

void LevelSelection::reflect(TypeBuilder<LevelSelection>& t) {
    // The sprite order matters: the stored star count is used directly as the position in this
    // list.
    t.field("starsSprites", &LevelSelection::starsSprites,
            "star pictures of a cleared level, chosen by its stored stars limited to 0..2")
        .field("pageParent", &LevelSelection::pageParent,
               "parent of the pages; child 0 is the template page")
        .field("indicatorEffect", &LevelSelection::indicatorEffect,
               "highlight that sits on the current page's indicator")
        .field("loadingPanel", &LevelSelection::loadingPanel,
               "panel shown while the next scene loads")
        .field("PageIndicators", &LevelSelection::PageIndicators,
               "parent of the page indicator buttons; child 0 is the template indicator")
        .field("btnEffect", &LevelSelection::btnEffect, "highlight put on the open level")
        .field("offBtnSprite", &LevelSelection::offBtnSprite, "indicator picture, other pages")
        .field("onBtnSprite", &LevelSelection::onBtnSprite, "indicator picture, current page")
        .field("leftBtn", &LevelSelection::leftBtn, "arrow to the next page")
        .field("RightBtn", &LevelSelection::RightBtn, "arrow to the page before")
        .field("pageAudio", &LevelSelection::pageAudio, "played after an arrow page change")
        .field("clickLvl", &LevelSelection::clickLvl, "played on a level pick")
        .field("loadingBarFill", &LevelSelection::loadingBarFill, "loading bar, fill 0..1")
        .state("itemsPage", &LevelSelection::itemsPage, "the template page's Page")
        .state("index", &LevelSelection::index, "the page the arrows work from")
        .state("lstIndex", &LevelSelection::lstIndex, "the page on show")
        .op("RightBtnclick", &LevelSelection::RightBtnclick)
        .op("LeftBtnClick", &LevelSelection::LeftBtnClick)
        .op("BackBtnClick", &LevelSelection::BackBtnClick)
        .op("OnIndicatorBtnClick", &LevelSelection::OnIndicatorBtnClick)
        .op("OnLevelBtnClick", &LevelSelection::OnLevelBtnClick)
        .op("GetSelectedLevel", &LevelSelection::GetSelectedLevel)
        .op("SetCurrentPage", &LevelSelection::SetCurrentPage)
        .op("LoadAsinc", &LevelSelection::LoadAsinc);
}

}  // namespace gw::LevelSelection
