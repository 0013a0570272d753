/*
 * Turns engine events into transcript lines. The constructor registers callbacks with the log,
 * audio, ad and URL services and joins the engine as a system; the callbacks build ordered fields
 * and hand them to write, which stamps them with the engine's current frame and game time. Log
 * lines and scene starts also feed the counter and the list that waiting steps poll. The ids kept
 * at registration are needed again to unregister, so the engine and its services must outlive the
 * listening.
 */
#include "TranscriptRecorder.h"

#include <algorithm>
#include <utility>

#include "ComponentWalk.h"
#include "StateReport.h"
#include "ads/AdNetwork.h"
#include "audio/Audio.h"
#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "audio/PlayRecord.h"
#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/FieldFinder.h"
#include "system/UrlOpener.h"

namespace app {

namespace {

using ordered = nlohmann::ordered_json;

// Without a sound manager there is no name, so callers may pass null and simply try their next
// place.
std::optional<std::string> onSoundManager(engine::Component* soundManager,
                                          const audio::AudioClip& clip) {
    return soundManager ? engine::fieldHolding(*soundManager, clip) : std::nullopt;
}

// Climbs from the source's object to the root, nearest object first, and returns the first field
// that holds the clip. The source itself is skipped, since its own clip field could otherwise
// match before a field elsewhere on the chain.
std::optional<std::string> onChain(audio::AudioSource& source, const audio::AudioClip& clip) {
    for (engine::SceneObject* o = &source.object(); o; o = o->parent())
        for (const auto& c : o->components())
            if (c.get() != &source)
                if (auto name = engine::fieldHolding(*c, clip)) return name;
    return std::nullopt;
}

}  // namespace

TranscriptRecorder::TranscriptRecorder(engine::Engine& engine, const StateReport& report,
                                       std::ostream& out, double frameTime)
    : engine_(engine), report_(report), transcript_(out, frameTime) {
    // These callbacks capture this, so each registration has to be undone before the recorder is
    // gone.
    sink_ = engine_.log().addSink([this](std::string_view line) { logged(line); });
    hearing_ = engine_.service<audio::Audio>().addPlayListener(
        [this](const audio::PlayRecord& r) { played(r); });
    watching_ = engine_.service<ads::AdNetwork>().addListener(
        [this](ads::AdEvent event) { adEvent(event); });
    following_ = engine_.service<sys::UrlOpener>().addListener(
        [this](const std::string& url, bool opened) { urlRequested(url, opened); });
    engine_.addSystem(*this);
}

// Covers a run that ends without finish; after finish this does nothing.
TranscriptRecorder::~TranscriptRecorder() {
    stopListening();
}

void TranscriptRecorder::stopListening() {
    // The exchange clears the flag as it reads it, so the listeners are removed once even when
    // both finish and the destructor come here.
    if (!std::exchange(listening_, false)) return;
    engine_.removeSystem(*this);
    engine_.log().removeSink(sink_);
    engine_.service<audio::Audio>().removePlayListener(hearing_);
    engine_.service<ads::AdNetwork>().removeListener(watching_);
    engine_.service<sys::UrlOpener>().removeListener(following_);
}

void TranscriptRecorder::printState() {
    write(ordered{{"state", report_.state()}});
}

void TranscriptRecorder::finish() {
    printState();
    stopListening();
}

void TranscriptRecorder::countLines(std::string line) {
    countedLine_ = std::move(line);
    // The count restarts here, not in stopCounting, which drops only the line and leaves the last
    // count readable.
    counted_ = 0;
}

bool TranscriptRecorder::sceneHasStarted(std::string_view name) const {
    return std::find(startedScenes_.begin(), startedScenes_.end(), name) != startedScenes_.end();
}

// The engine calls this because the recorder was added as a system. The name is also kept for
// sceneHasStarted until forgetScenes clears the list.
void TranscriptRecorder::sceneStarted(engine::Scene& scene) {
    write(ordered{{"scene", scene.name()}, {"index", scene.buildIndex()}});
    startedScenes_.push_back(scene.name());
}

void TranscriptRecorder::write(const ordered& fields) {
    transcript_.write(engine_.frameCount(), engine_.gameTime(), fields);
}

void TranscriptRecorder::logged(std::string_view line) {
    write(ordered{{"log", line}});
    // The match is exact and covers the whole line: while "Win" is counted, "Win!" is written but
    // not counted.
    if (countedLine_ && *countedLine_ == line) ++counted_;
}

void TranscriptRecorder::adEvent(ads::AdEvent event) {
    write(ordered{{"ad", ads::adEventName(event)}});
}

void TranscriptRecorder::urlRequested(const std::string& url, bool opened) {
    // The key tells the outcome, so a refused URL still leaves a line.
    write(ordered{{opened ? "open_url" : "refused_url", url}});
}

/// A sound line names the field that holds the clip and the sound manager's field that holds
/// the source (else the source object's name).
void TranscriptRecorder::played(const audio::PlayRecord& record) {
    audio::AudioSource* source = record.source.get();
    // A record whose source or clip is null leaves no line. clipField dereferences both and relies
    // on this check.
    if (!source || !record.clip) return;
    engine::Component* soundManager = firstLive("SoundManager");
    std::optional<std::string> sourceName;
    if (soundManager) sourceName = engine::fieldHolding(*soundManager, *source);
    write(ordered{{"sound", clipField(record, soundManager)},
                  {"source", sourceName.value_or(source->object().name())}});
}

/// The clip's field. A one-shot is looked up on the sound manager first, then on the source's
/// object and its ancestors (a car's crash clips), then on any live component. A source's own
/// clip is looked up on its object and ancestors (other than the source), then the sound
/// manager, then the source's own "clip". Else the clip's path.
std::string TranscriptRecorder::clipField(const audio::PlayRecord& record,
                                          engine::Component* soundManager) const {
    const audio::AudioClip& clip = *record.clip;
    audio::AudioSource& source = *record.source;
    // The order matters when several fields hold the same clip, as the first match names the sound
    // in the transcript.
    if (record.oneShot) {
        if (auto name = onSoundManager(soundManager, clip)) return *name;
        if (auto name = onChain(source, clip)) return *name;
    } else {
        if (auto name = onChain(source, clip)) return *name;
        if (auto name = onSoundManager(soundManager, clip)) return *name;
        if (auto name = engine::fieldHolding(source, clip)) return *name;
    }
    std::optional<std::string> found;
    // The walk goes on after a match; the guard keeps the first name found and spares further
    // lookups.
    forEachComponent(engine_, [&](engine::Component& c) {
        if (!found) found = engine::fieldHolding(c, clip);
    });
    return found.value_or(clip.path());
}

// Returns null both for a type the registry does not know and for one with no live instance. With
// several live instances, the first in the order of created() is taken.
engine::Component* TranscriptRecorder::firstLive(std::string_view typeName) const {
    const engine::ComponentType* type = engine_.registry().find(typeName);
    if (!type) return nullptr;
    for (engine::Component* c : engine_.lifecycle().created())
        if (c->isAlive() && type->isInstance(*c)) return c;
    return nullptr;
}

}  // namespace app
