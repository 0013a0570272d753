#pragma once

namespace engine {

/// A part of the platform that lives as long as its engine and is reached through it
/// (`Engine::service<T>()`): the tween engine, audio, UI input routing. A service type has a
/// constructor taking `Engine&`; one that is also an EngineSystem takes its turn in the frame.
/// Services outlive every component, so components may use them in their destroyed step.
class EngineService {
public:
    virtual ~EngineService() = default;
};

}  // namespace engine
