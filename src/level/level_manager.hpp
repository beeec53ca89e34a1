// The level run of the "GamePlay" scene: reads the way of play from the progress keys, derives how
// hard the zombies hit and how many kills win, keeps zombies coming, counts kills, pays coins,
// decides the win with its stars and progress, and drives the HUD, pause and rewarded videos.
// The scene's single instance is reached as `LevelManager::Instance(host)`.
#pragma once

#include <vector>

#include "platform/data/refs.hpp"
#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"
#include "platform/host/math.hpp"
#include "platform/ui/color_gradient.hpp"
#include "platform/ui/text.hpp"
#include "progress/singlton.hpp"
#include "store/selectin_save.hpp"

namespace gw {

class AudioSource;
class FPSPlayer;

class LevelManager : public Singlton<LevelManager> {
  public:
    // --- settings (scene) ---
    ColorGradient gradient;
    Ref<Object> wavePointParent;  // children: the zombies' spawn and patrol points
    Ref<Object> FpsPlayer;        // the player object (FPSPlayer)
    Ref<Object> FpsWeapon;        // the weapon holder carrying SelectinSave and the weapon set
    Ref<Object> blood;
    std::vector<Template> mutentsPrefabs;
    int currentdamageAmt = 5;
    int money = 0;
    float zombieSpeed = 2;      // speed for zombies enabled from now on
    bool isLevelClaar = false;  // won: zombies switch themselves off
    Ref<Object> GameOverPanel;
    Ref<Object> GamePausePanel;
    Ref<Object> VideoAdBtn;
    Ref<Object> moneyVideoAdBtn;
    Ref<Object> healthSlider;  // health bars: objects carrying a fill Image
    Ref<Object> healthSliderBotom;
    Ref<Object> SccessPanel;
    Ref<Object> storyModeParent;  // children: one chapter object per story chapter
    Ref<Object> map;
    Ref<Object> rvPopUp;
    Ref<Object> HeadShotSkullImage;
    Ref<Object> crossHere;
    Ref<Text> moneyTxt;
    Ref<Text> BounusTxt;
    Ref<Object> starsParent;  // first three children: the stars
    Ref<AudioSource> headShowVoice;

    static constexpr int kMoneyReward = 150;
    static constexpr float kHealthReward = 20.0f;

    // --- hooks ---
    void start() override;         // starts the start routine
    void after_update() override;  // the reward poll
    // Lands a save still waiting, then stops the routines (the host stops them after this).
    void on_disable() override;

    // --- level run ---
    Routine StartRoutine();  // the start steps by way of play (run once before the first frame)
    void ApplyStory();
    void UpdateMoney(int amount);  // adds coins (0 only refreshes), shows, schedules a save
    Routine SaveData(int wait);
    void MutentKilled(Ref<Object> go);  // kill report from a zombie; go: its root object
    Routine GenrateMutent(int n);
    Routine MakeMutentLive(Ref<Object> go);
    void Win();
    Routine WinEffect(int stars);
    void GameOver();
    void PlayerDie();
    void NextBtnclick();

    // --- HUD, pause, rewards ---
    void ChangeHealth();
    Routine Change_Health();
    void MutentHeadShot();
    void HideSkullImage();
    void Pause_btn_click();
    void Resume_btn_click();
    void Restart_btn_click();
    void Home_btn_click();
    Routine CheckForVideoAd();
    void ViewVideoAdBtnClick();
    void ViewVideoMoneyBtnClick();
    void RvYesButonClick();
    void GiveReward();

    // Read-only views for tests and queries.
    int total_zombie_killed() const { return totalZombieKilled; }
    int kill_target() const { return killTarget; }
    bool saving_in_process() const { return isSavingInProcess; }
    float level_time() const { return levelTime; }
    float last_health() const { return lastHealth; }
    bool is_money() const { return isMoney; }
    SelectinSave* save_loader() const { return ss.get(); }
    // The spawn and patrol points: the children of wavePointParent. A level without any logs an
    // error once (the first time the count is read as 0); zombies then stay where they are put.
    std::size_t waypoint_count();
    Object* waypoint(std::size_t i) const;  // null outside 0..count-1

    static void reflect(TypeBuilder<LevelManager>& t);

  private:
    FPSPlayer* the_player() const;
    float player_hit_points() const;
    void save_now();  // SaveGunsData with the failure caught and logged

    Ref<SelectinSave> ss;
    bool isMoney = false;
    float lastHealth = 0;
    bool isSavingInProcess = false;
    int totalZombieKilled = 0;
    int killTarget = 0;
    float levelTime = 0;

    bool warned_no_waypoints_ = false;
    bool warned_no_templates_ = false;
};

}  // namespace gw
