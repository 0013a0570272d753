#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Sequence.h"

namespace animation {
class Animator;
}
namespace physics {
class Rigidbody;
}
namespace render {
class Camera;
}
namespace ui {
class Image;
class Sprite;
class Text;
}  // namespace ui
namespace vehicle {
class VehicleCamera;
}

namespace game {

class LookAtObj;

/// The hub of a level: holds the level's pages, cameras, cars and templates, sets the chosen
/// car and level up, runs the intro and counts the level time. Every level component reaches
/// it through `Instance()`.
class GameController : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::SceneObject>;

    /// Shots of the intro tour; each lasts `kIntroShotLead` + `kIntroShotHold` seconds.
    static constexpr int kIntroShots = 4;
    static constexpr double kIntroShotLead = 0.1;
    static constexpr double kIntroShotHold = 1.5;
    static constexpr double kIntroTail = 0.5;
    /// Level 1's help overlay shows this long after the intro.
    static constexpr double kHelpDelay = 0.5;
    /// The rate prompt is offered this long after the complete page shows.
    static constexpr double kRateOfferDelay = 0.5;

    /// The level's controller; set when it is created, found again when its scene is gone.
    static inline engine::Ref<GameController> _instance;
    /// None when no level controller exists (as in the menu).
    static GameController* Instance();

    /// A skip-level request through a rewarded ad is pending.
    bool skiplvlbool = false;
    engine::Ref<render::Camera> mainCam;
    ObjectRef levelCompletePage;
    ObjectRef PreLevelCompletePage;
    ObjectRef levelFailPage;
    ObjectRef pausePage;
    ObjectRef settingspage;
    ObjectRef preLevelFailPage;
    ObjectRef HelpObj;
    /// Shown while the car is put back at the last save point.
    ObjectRef Chnacepopup;
    /// The level caption; its parent is the caption panel.
    engine::Ref<ui::Text> CurntlvlTxt;
    bool isLevelComplete = false;
    bool isLevelFail = false;
    /// Entry k is car number k + 1.
    std::vector<ObjectRef> allCars;
    /// Level templates; entry k is level number k + 1. They are copied, never played.
    std::vector<ObjectRef> allLevels;
    int currentCarNumber = 0;
    int currentLevelNumber = 0;
    ObjectRef currentCar;
    engine::Ref<ui::Text> timerText;
    engine::Ref<vehicle::VehicleCamera> vehicleCamera;
    ObjectRef canvusObj;
    std::vector<engine::Ref<ui::Image>> stars;
    std::shared_ptr<ui::Sprite> starSprite;
    int collectedCoins = 0;
    engine::Ref<ui::Text> collectedCoinsTxt;
    ObjectRef starsParent;
    ObjectRef coinsParent;
    /// Its trigger "fadeinout" plays one fade out and in.
    engine::Ref<animation::Animator> screenFader;
    /// The save points' fader.
    engine::Ref<animation::Animator> screenFader2;
    ObjectRef pauseBtn;
    ObjectRef settingsBtn;
    /// One overlay child per intro shot.
    ObjectRef introNums;
    engine::Ref<LookAtObj> IntroCam;
    /// Where the intro camera stands for each shot.
    std::vector<ObjectRef> IntroCamPos;
    /// The level is running: the timer counts and the car's coasting slow-down applies.
    static inline bool IsGameStarted = false;
    /// The last save point passed; none until one is.
    ObjectRef LastSavePointTransform;

    void reflect(engine::FieldVisitor& v) override;
    void onCreate() override;
    void onFirstFrame() override;
    void onUpdate() override;

    /// One shot of the intro tour; the last run ends the intro.
    engine::Sequence StartIntro();
    /// Advances the level time by the real frame time and shows it.
    void StartLevelTimer();
    /// Dismisses level 1's help overlay, which starts the level.
    void HideHelp();
    void EnableCanvus();

    /// The outcome sequences; the caller starts them on this controller.
    engine::Sequence ShowCompletePage(float waitTime);
    engine::Sequence ShowFailPage(float waitTime);
    engine::Sequence ShowPreLevelFailPage(float waitTime);
    /// The pause and settings pages stop game time; resume closes both and restarts it.
    void ShowPausePage();
    void ShowSettingsPage();
    void ResumeClick();
    /// Every way out goes through the loading scene to the menu, at normal speed.
    void HomeClick();
    void RetryClick();
    /// Leaves for the menu with the next level chosen.
    void NextClick();
    void RemoveKinematic();
    /// Asks for a rewarded ad; no action waits for its reward.
    void ResetPlayerCar();
    /// Offers the rate prompt after the remotely chosen level, until the player has rated.
    void callratepopup();
    /// Asks for a rewarded ad and records the skip it pays for.
    void SkipLevel();
    /// The skip's payout: the next level unlocks and the level is left.
    void skiplvlvideosuss();

    /// Shows star `starIndex` of the complete page as filled.
    void AddStarAnim(int starIndex);
    /// Puts the car back, at rest, 2 units above the last save point.
    void SuccessEvent();
    /// Gravity back on for the car after its put-back.
    void ResetCarProperties();

    /// The text of the level timer after `seconds` of real time: "m:ss", minutes modulo 60.
    static std::string timerCaption(double seconds);

private:
    /// The whole seconds that timerCaption shows.
    static long long captionSecondsOf(double seconds);
    bool setUpLevel();
    /// The car chosen to drive, built now if the scene holds it deferred; none when there is
    /// no such car or it cannot be built.
    engine::SceneObject* drivenCar();
    /// Activates a copy of the level template beside it; false when it cannot be built.
    bool playCopyOf(const engine::SceneObject& level);
    void placeCarAtStart();
    void hideLevelChrome();
    engine::Sequence endIntro();
    /// Every way out of a level, the player's or a level that cannot be set up: through the
    /// loading scene to the menu.
    void leaveThroughLoading();
    static void clickSound();

    int IntroNumm = 0;
    double Ltimer = 0.0;
    /// The whole seconds and the caption last shown: the caption changes once a second, so it
    /// is made again only when they change (or the text was changed by something else).
    long long captionSeconds_ = -1;
    std::string caption_;
    engine::Ref<physics::Rigidbody> carRgb;
};

}  // namespace game
