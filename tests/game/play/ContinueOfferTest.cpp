// The continue offer after an obstacle once a save point was passed: it runs out into the
// fail page after 7 s of game time while its fill counts 7 real seconds, or a continue puts
// the car back; and the skip of a level.
#include <gmock/gmock.h>

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "game/menu/lvlSelection.h"
#include "game/play/SavedProgress.h"
#include "game/play/failwatch.h"
#include "game/vehicle/CarHandler.h"
#include "physics/BoxCollider.h"
#include "physics/Rigidbody.h"
#include "play/LevelFixture.h"
#include "store/KeyValueStore.h"
#include "ui/Image.h"

namespace {

using game::CarHandler;
using game::failwatch;

class ContinueOffer : public level_test::LevelFixture {
protected:
    ContinueOffer() { startAfterASavePoint(); }

    /// The level started and its save point passed (objects made here belong to the level).
    void startAfterASavePoint() {
        startLevel(2, 1);
        frames(1);
        car_ = &find("Cars/Car1");
        engine::SceneObject& save = volume("Save", "savepoint");
        save.transform().setPosition({-3, 0.5f, 30});
        enter(save);
    }

    engine::SceneObject& volume(const std::string& name, const std::string& tag) {
        engine::SceneObject& v = object(name);
        v.setTag(tag);
        v.transform().setPosition({500, 50, 500});
        v.addComponent<physics::BoxCollider>().setTrigger(true);
        return v;
    }
    void enter(engine::SceneObject& v) {
        car_->getComponent<CarHandler>()->onTriggerEnter(*v.getComponent<physics::BoxCollider>());
    }
    /// Hits an obstacle volume; the continue page and its offer open in the next frame.
    void hitObstacle() {
        enter(volume("Spikes" + std::to_string(++hits_), "Obstacle"));
        frames(1);
    }
    float fill() { return find("Canvas/PreFail/Fill").getComponent<ui::Image>()->fillAmount(); }

    engine::SceneObject* car_ = nullptr;
    int hits_ = 0;
};

TEST_F(ContinueOffer, DoingNothingFillsTheBarAndShowsTheFailPageAfterSevenSeconds) {
    hitObstacle();
    ASSERT_TRUE(shown("Canvas/PreFail"));
    ASSERT_NE(failwatch::mee.get(), nullptr);
    frames(210);
    EXPECT_NEAR(fill(), 0.1f + 0.9f * 0.5f, 1e-4f);
    EXPECT_FALSE(shown("Canvas/Fail"));
    frames(209);
    EXPECT_FALSE(shown("Canvas/Fail"));
    frames(2);  // CallFail, then the fail sequence's one-frame wait
    EXPECT_FLOAT_EQ(fill(), 1.0f);
    EXPECT_FALSE(shown("Canvas/PreFail"));
    EXPECT_TRUE(shown("Canvas/Fail"));
    EXPECT_TRUE(controller().isLevelFail);
}

TEST_F(ContinueOffer, TheCountIsGameTimeAndTheFillRealTime) {
    struct Case {
        double timeScale;
        int failFrame;  // frames after the offer opened
    };
    for (const Case c : {Case{0.5, 840}, Case{0.0, -1}}) {
        startAfterASavePoint();
        hitObstacle();
        engine_.setTimeScale(c.timeScale);
        frames(420);
        EXPECT_FLOAT_EQ(fill(), 1.0f) << c.timeScale;
        EXPECT_FALSE(shown("Canvas/Fail")) << c.timeScale;
        if (c.failFrame < 0) continue;
        frames(c.failFrame - 420 + 2);
        EXPECT_TRUE(shown("Canvas/Fail")) << c.timeScale;
    }
}

TEST_F(ContinueOffer, AcceptingClosesTheOfferAndThePayoutPutsTheCarBackWithObstaclesActive) {
    hitObstacle();
    engine_.setTimeScale(0.5);
    failwatch& offer = *failwatch::mee;
    offer.CountinueSuccess();
    EXPECT_DOUBLE_EQ(engine_.timeScale(), 1.0);
    EXPECT_FALSE(shown("Canvas/PreFail"));
    EXPECT_TRUE(offer.resumegame);
    frames(60 * 10);  // no ad service here: the offer waits, it never fails
    EXPECT_FALSE(shown("Canvas/Fail"));
    EXPECT_TRUE(CarHandler::Infaill);

    offer.gameresume();
    EXPECT_FALSE(offer.resumegame);
    EXPECT_FALSE(CarHandler::Infaill);
    EXPECT_NEAR(glm::distance(car_->transform().position(), engine::Vec3(-3, 2.5f, 30)), 0.0f,
                1e-4f);

    frames(60);
    hitObstacle();  // a new offer, with a fresh fill from its first update on
    EXPECT_TRUE(shown("Canvas/PreFail"));
    frames(1);
    EXPECT_NEAR(fill(), 0.1f, 0.01f);
}

TEST_F(ContinueOffer, ASkipWithoutAnAdStaysPendingAndItsPayoutMovesOnToTheNextLevel) {
    engine_.service<store::KeyValueStore>().setInt(game::SavedProgress::kLevels, 2);
    controller().SkipLevel();
    EXPECT_TRUE(controller().skiplvlbool);
    frames(5);
    EXPECT_EQ(engine_.activeScene()->name(), "level_test");
    controller().skiplvlvideosuss();
    EXPECT_FALSE(controller().skiplvlbool);
    EXPECT_EQ(engine_.service<store::KeyValueStore>().getInt(game::SavedProgress::kLevels), 3);
    EXPECT_EQ(game::lvlSelection::lvnum, 3);
    frames(1);
    EXPECT_EQ(engine_.activeScene()->name(), "loading");
}

}  // namespace
