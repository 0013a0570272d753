#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace ui {
class Text;
}  // namespace ui

namespace game {

/// A handler of the rate prompt's success: no arguments, no result.
using RateSuccessCheck = std::function<void()>;

/// The rate prompt: drops into view, lets the player pick one to five stars, and offers the
/// store page for four or five stars and a thank-you otherwise. Either answer stores that the
/// player has rated and raises `RateSuccessCallBack`.
class RatePopHandler : public engine::Component {
public:
    /// Subscribers of the success event. Subscribing and unsubscribing swap in a new list
    /// (compare-and-swap until no other change intervened), so any thread may do either while
    /// the main thread raises the event; raising reads the list once.
    class SuccessEvent {
    public:
        /// Names one subscription for `unsubscribe`; 0 names none.
        using Handle = std::uint64_t;

        Handle subscribe(RateSuccessCheck handler);
        /// Removes that subscription; an unknown or removed handle changes nothing.
        void unsubscribe(Handle handle);
        bool hasSubscribers() const;
        /// Calls every subscriber of the list as it is now, in subscription order.
        void raise() const;

    private:
        struct Subscriber {
            Handle handle;
            RateSuccessCheck handler;
        };
        using List = std::vector<Subscriber>;

        /// The list as it is now, read once.
        std::shared_ptr<const List> snapshot() const;

        /// Never holds none. Mutable: `snapshot` reads it through a compare-exchange.
        mutable std::atomic<std::shared_ptr<const List>> list_{std::make_shared<const List>()};
        std::atomic<Handle> nextHandle_{1};
    };

    /// The prompt; set when it is created.
    static inline engine::Ref<RatePopHandler> instance;
    static SuccessEvent RateSuccessCallBack;

    /// Height in local units above its resting place from which the panel drops.
    static constexpr float kDropHeight = 1000.0f;
    /// Seconds of game time the drop takes.
    static constexpr double kDropSeconds = 0.4;

    engine::Ref<engine::SceneObject> PopUp;
    /// The lit star images, entry 0 for the first star.
    std::vector<engine::Ref<engine::SceneObject>> FillStars;
    engine::Ref<engine::SceneObject> RateBtn;
    engine::Ref<engine::SceneObject> ThankYouBtn;
    engine::Ref<ui::Text> Desc;

    void reflect(engine::FieldVisitor& v) override;
    void onCreate() override;

    /// Resets the prompt (no star lit, neither button), shows the remote text and drops the panel.
    void Open();
    void Close();
    /// Lights the first `StarCount` stars and offers the rate button above three stars, the
    /// thank-you button otherwise.
    void StarClick(int StarCount);
    void ThankYouClick();
    /// Also opens the store app's page of this app.
    void RateClick();

private:
    void storeAnswer();
};

}  // namespace game
