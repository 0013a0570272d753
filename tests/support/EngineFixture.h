#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"

namespace testing_support {

/// A small world for engine tests: an engine over the test content, a fixed frame time, and the
/// log lines written so far.
class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() : engine_(settings()) {
        engine_.log().setEchoToStderr(false);
        engine_.log().addSink([this](std::string_view line) { lines_.emplace_back(line); });
    }

    static engine::EngineSettings settings() {
        engine::EngineSettings s;
        s.contentDir = STUNTCAR_TEST_CONTENT_DIR;
        return s;
    }

    /// Steps `n` frames of `dt` real seconds.
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) engine_.runFrame(dt);
    }

    /// A root object of a running scene (the persistent one: no scene file needed).
    engine::SceneObject& object(const std::string& name) { return engine_.createObject(name); }

    // Declared first: the engine's shutdown steps may still log into it.
    std::vector<std::string> lines_;
    engine::Engine engine_;
};

}  // namespace testing_support
