// The "LevelSelection" screen: the paged grid of level buttons (cleared with their stars, the
// open level, locked ones), pages added as the player clears levels, page arrows and
// indicators that slide the pages, and the level pick that stores the choice and loads the
// next scene behind a loading bar.
#pragma once

#include <vector>

#include "menus/item.hpp"
#include "menus/page.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/data/registry.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/sprite.hpp"

namespace gw {
class ScreenRect;
class TweenService;
}  // namespace gw

namespace gw::LevelSelection {

class LevelSelection : public Component {
  public:
    // Pages slide along x: the shown page rests at kShownX, the others wait off screen.
    static constexpr float kShownX = 60.f;
    static constexpr float kOffScreenX = 2500.f;
    // The grid never lays out more levels than this, whatever "ClearedLevel" says: a stored
    // value near the int limit would otherwise ask for a hundred million pages.
    static constexpr int kMostLevels = 999;

    std::vector<Sprite> starsSprites;  // stars of a cleared level, by stored stars 0..2
    Ref<Object> pageParent;
    Ref<Object> indicatorEffect;  // highlight on the current page's indicator
    Ref<Object> loadingPanel;     // shown while the next scene loads
    Ref<Object> PageIndicators;   // one indicator button per page; child 0 the template
    Ref<Object> btnEffect;        // highlight put on the open level's button
    Sprite offBtnSprite;          // indicator picture of the other pages
    Sprite onBtnSprite;           // indicator picture of the current page
    Ref<Button> leftBtn;
    Ref<Button> RightBtn;
    Ref<AudioSource> pageAudio;  // after an arrow page change
    Ref<AudioSource> clickLvl;   // on a level pick
    Ref<Image> loadingBarFill;

    void start() override;

    // Page arrows: the right arrow goes to the page before, the left arrow to the next one,
    // both wrapping around.
    void RightBtnclick();
    void LeftBtnClick();
    // Back to the home screen at once.
    void BackBtnClick();
    // The indicator of page `index`: slides it in unless it is already shown.
    void OnIndicatorBtnClick(int index);
    // A cleared or open level button: stores the pick and loads the next scene.
    void OnLevelBtnClick(Ref<Item> level);
    // The level index of a button: its place in its row, its row's offset and its page.
    // Throws std::invalid_argument when the item is gone.
    int GetSelectedLevel(Ref<Item> item);

    // Slides page `page` in; `lastPage` is the page an indicator click sends out.
    Routine SetCurrentPage(bool isRight, int lastPage, int page, bool isIndicatorBtn, bool isFirst);
    // The scene loading routine with the loading bar, without any ad: the store, or the
    // tutorial while it was never finished.
    Routine LoadAsinc();

    static void reflect(TypeBuilder<LevelSelection>& t);

  private:
    int page_count() const;
    int page_size() const;
    Object* page(int k) const;
    Object* indicator(int k) const;
    void set_indicator_sprite(int k, const Sprite& sprite);
    void slide_page(int k, float x, double seconds);
    void set_arrows_interactable(bool on);
    void give_indicator_handler(Object& indicator, int index);
    void set_up_item(Object& item, int level, int cleared);
    TweenService& tweens();

    Ref<Page> itemsPage;  // the template page's Page: its totalItems is the page size
    int index = 0;
    int lstIndex = 0;
};

}  // namespace gw::LevelSelection
