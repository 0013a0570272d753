/*
 * Runs one clip at a time on a scene object. play records the start frame and time and resolves
 * the tracks to targets; advance, called by Animations, writes the sampled values, fires due
 * events and stops at the end. Writes and events can hide this object or start another clip, so
 * play and stop both raise playCount_, and the loops compare it after each step and give up when
 * it changed. targets_ runs parallel to the clip's tracks.
 */
#include "animation/Animator.h"

#include <algorithm>
#include <span>
#include <utility>

#include "animation/AnimationClip.h"
#include "animation/Animations.h"
#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

namespace animation {

namespace {

engine::Vec3 vec3(const Value& v) {
    return {v[0], v[1], v[2]};
}

}  // namespace

void Animator::reflect(engine::FieldVisitor& visitor) {
    visitor.field("triggers", triggers_);
    visitor.field("clips", clips_);
    visitor.field("defaultClip", defaultClip_);
}

void Animator::onCreate() {
    engine().service<Animations>().add(*this);
    if (triggers_.size() != clips_.size())
        report(std::to_string(triggers_.size()) + " triggers but " + std::to_string(clips_.size()) +
               " clips; the unpaired ones are ignored");
}

void Animator::onEnable() {
    if (defaultClip_) play(defaultClip_);
}

void Animator::onDisable() {
    stop();
}

void Animator::SetTrigger(std::string_view trigger) {
    if (!isActiveAndEnabled()) return;
    // With 3 triggers and 2 clips, the third trigger is not looked at. An empty clip slot is
    // passed over, so a later entry with the same trigger can still match.
    const std::size_t bound = std::min(triggers_.size(), clips_.size());
    for (std::size_t i = 0; i < bound; ++i)
        if (triggers_[i] == trigger && clips_[i]) return play(clips_[i]);
}

void Animator::play(std::shared_ptr<AnimationClip> clip) {
    clip_ = std::move(clip);
    // The new clip may be the one already playing, so a loop further up the stack cannot tell a
    // restart from the clip pointer; the count shows it.
    ++playCount_;
    nextEvent_ = 0;
    startFrame_ = engine().frameCount();
    startTime_ = engine().gameTime();
    targets_.clear();
    // One target per track, also for tracks that found nothing, as apply uses the same index for
    // both. resolve names clip_ in its messages, so clip_ must be set by now.
    for (const Track& track : clip_->tracks()) targets_.push_back(resolve(track));
}

void Animator::stop() {
    clip_.reset();
    targets_.clear();
    ++playCount_;
}

Animator::Target Animator::resolve(const Track& track) const {
    Target target;
    engine::SceneObject* found = object().find(track.path);
    if (!found) {
        report(clip_->path() + ": no object '" + track.path + "'");
        return target;
    }
    target.object = found;
    if (track.property == Property::ImageColor || track.property == Property::ImageAlpha) {
        target.image = found->getComponent<ui::Image>();
        if (!target.image) report(clip_->path() + ": no Image on '" + found->path() + "'");
    }
    if (track.property == Property::RectOffset) {
        target.rect = found->getComponent<ui::RectTransform>();
        if (!target.rect) report(clip_->path() + ": no RectTransform on '" + found->path() + "'");
    }
    return target;
}

void Animator::advance(std::uint64_t frame) {
    if (!clip_ || frame == startFrame_) return;
    // Held here: an event may replace or drop the clip while its lists are being walked.
    const std::shared_ptr<AnimationClip> clip = clip_;
    const double elapsed = engine().gameTime() - startTime_;
    const bool ended = engine::isReached(elapsed, clip->length());
    // Clamped so the last write lands on the end values: length 1.0 and elapsed 1.02 give 1.0, and
    // an event at 1.0 is still due.
    const double time = ended ? clip->length() : elapsed;
    // False means that another play or a stop took over, so going on to stop() could end a clip
    // that has just begun.
    if (!apply(*clip, time) || !fireEventsUpTo(*clip, time)) return;
    if (ended) stop();
}

bool Animator::apply(const AnimationClip& clip, double time) {
    const std::uint64_t play = playCount_;
    const auto& tracks = clip.tracks();
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        // The target is copied because a write can hide this object, and onDisable then clears
        // targets_ while write is still using it.
        write(tracks[i], Target(targets_[i]), tracks[i].sample(time));
        if (playCount_ != play || !isAlive()) return false;
    }
    return true;
}

void Animator::write(const Track& track, const Target& target, const Value& v) {
    engine::SceneObject* o = target.object.get();
    if (!o) return;
    switch (track.property) {
        case Property::ImageColor:
            if (ui::Image* image = target.image.get()) image->setColor({v[0], v[1], v[2], v[3]});
            return;
        case Property::ImageAlpha:
            if (ui::Image* image = target.image.get()) {
                // Read back on each write, so red, green and blue keep what other code or an
                // earlier track set.
                engine::Color color = image->color();
                color.a = v[0];
                image->setColor(color);
            }
            return;
        case Property::LocalPosition:
            return o->transform().setLocalPosition(vec3(v));
        case Property::LocalScale:
            return o->transform().setLocalScale(vec3(v));
        case Property::RectOffset:
            if (ui::RectTransform* rect = target.rect.get()) rect->setOffset({v[0], v[1]});
            return;
        case Property::Active:
            return o->setActive(v[0] != 0.0f);
    }
}

bool Animator::fireEventsUpTo(const AnimationClip& clip, double time) {
    const std::uint64_t play = playCount_;
    const auto& events = clip.events();
    while (nextEvent_ < events.size() && engine::isReached(time, events[nextEvent_].time)) {
        // The index moves on before the call: an event that starts a clip resets it to 0, and a
        // later increment would skip that clip's first event.
        fire(clip, events[nextEvent_++]);
        if (playCount_ != play || !isAlive()) return false;
    }
    return true;
}

void Animator::fire(const AnimationClip& clip, const ClipEvent& event) {
    const std::string what = "event " + event.operation + " of " + clip.path() + ": ";
    const engine::ComponentType* type = nullptr;
    const engine::Operation* op = engine().registry().findOperation(event.operation, &type);
    if (!op) return report(what + "no such operation");
    engine::Component* target = eventTarget(*type);
    if (!target) return report(what + "no " + type->name + " to call");
    try {
        if (event.argument) {
            op->invoke(*target, std::span<const engine::Argument>(&*event.argument, 1));
        } else {
            op->invoke(*target, {});
        }
    } catch (const engine::OperationError& e) {
        report(what + e.what());
    }
}

// Searches this object and then its ancestors, nearest first, without asking whether they are
// active; the fallback over the created components takes the first match on an active object.
engine::Component* Animator::eventTarget(const engine::ComponentType& type) const {
    for (engine::SceneObject* o = &object(); o; o = o->parent())
        for (const auto& c : o->components())
            if (c->isAlive() && type.isInstance(*c)) return c.get();
    for (engine::Component* c : engine().lifecycle().created())
        if (c->isAlive() && c->object().activeInHierarchy() && type.isInstance(*c)) return c;
    return nullptr;
}

void Animator::report(const std::string& what) const {
    engine::log("animator " + object().path() + ": " + what);
}

}  // namespace animation
