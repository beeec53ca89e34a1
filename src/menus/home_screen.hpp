// The main menu: shows the coins (saved on every change), clears the way-of-play keys so every
// journey starts clean, offers a rewarded video for coins, labels the story button by story
// progress, starts the five journeys behind a loading bar and opens the store page for a rating.
#pragma once

#include <string>

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "store/selectin_save.hpp"

namespace gw {

class HomeScreen : public Component {
  public:
    Ref<Image> loadingBarFill;  // the loading bar; its parent object is the loading panel
    Ref<Object> videoBtn;       // the rewarded-video offer
    Ref<Text> moneyText;        // coin counter
    Ref<Text> StoryButtonText;

    static constexpr int kVideoReward = 100;  // coins per rewarded video watched here
    static constexpr const char* kStoreDetailsPath = "/store/apps/details?id=";

    void start() override;
    // The reward poll: collects a pending rewarded-video reward after every frame.
    void after_update() override;

    // --- buttons ---
    void Play_btn_click();      // level selection
    void Untold_btn_click();    // free play (the tutorial first until it was played)
    void Tutorial_btn_click();  // the tutorial
    void Store_btn_click();     // the weapon store
    void Story_btn_click();     // the story from its current chapter (replay after the last)
    void ViewVideoAdBtnClick();
    void RateUs();

    // --- other operations ---
    // Shows `money` on the counter, hands it to the save loader and saves at once.
    void UpdateMoney();
    void GiveReward();
    // Forever: the video offer is shown exactly while a rewarded video is ready; once a second.
    Routine CheckForVideoAd();
    // The scene loading routine with the loading bar, then scene `i` takes over.
    Routine LoadAsinc(std::string i);
    // The one interstitial of this visit; later calls do nothing.
    void ShowAd();

    static void reflect(TypeBuilder<HomeScreen>& t);

  private:
    void start_journey(std::string scene);

    Ref<SelectinSave> ss;
    int money = 0;
    bool isAdShown = false;
};

}  // namespace gw
