#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "Transcript.h"
#include "engine/EngineSystem.h"

namespace ads {
enum class AdEvent;
}  // namespace ads
namespace audio {
class AudioClip;
class AudioSource;
struct PlayRecord;
}  // namespace audio
namespace engine {
class Component;
class Engine;
}  // namespace engine

namespace app {

class StateReport;

/// Writes the transcript of a run as things happen: the scenes that become active, the log,
/// the sounds played, the ads and the URLs opened, and the state lines. Listens from its
/// construction until `finish` (or its end), so that what the engine says while shutting down
/// is not part of the run. Also counts what the waiting steps wait for.
class TranscriptRecorder final : public engine::EngineSystem {
public:
    TranscriptRecorder(engine::Engine& engine, const StateReport& report, std::ostream& out,
                       double frameTime);
    ~TranscriptRecorder() override;
    TranscriptRecorder(const TranscriptRecorder&) = delete;
    TranscriptRecorder& operator=(const TranscriptRecorder&) = delete;

    void printState();
    /// Prints the final state line and stops listening.
    void finish();

    /// Counts the log lines equal to `line` from now on, until `stopCounting`.
    void countLines(std::string line);
    int counted() const { return counted_; }
    void stopCounting() { countedLine_.reset(); }

    /// Forgets the scenes that became active so far.
    void forgetScenes() { startedScenes_.clear(); }
    /// Whether a scene of that name became active since `forgetScenes`.
    bool sceneHasStarted(std::string_view name) const;

    void sceneStarted(engine::Scene& scene) override;

private:
    void stopListening();
    void write(const nlohmann::ordered_json& fields);
    void logged(std::string_view line);
    void adEvent(ads::AdEvent event);
    void urlRequested(const std::string& url, bool opened);
    void played(const audio::PlayRecord& record);
    std::string clipField(const audio::PlayRecord& record, engine::Component* soundManager) const;
    engine::Component* firstLive(std::string_view typeName) const;

    engine::Engine& engine_;
    const StateReport& report_;
    Transcript transcript_;
    bool listening_ = true;
    int sink_ = 0;
    int hearing_ = 0;
    int watching_ = 0;
    int following_ = 0;
    std::optional<std::string> countedLine_;
    int counted_ = 0;
    std::vector<std::string> startedScenes_;
};

}  // namespace app
