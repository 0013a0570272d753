#pragma once

#include <string>

#include "Script.h"

namespace app {

/// Why a headless run stops early: its exit code and the one line of reason it prints.
struct Failure {
    int code;
    std::string reason;

    /// A failure of `step`: the reason is led by the step's number and what it is.
    static Failure of(const Step& step, int code, const std::string& why) {
        return {code, "step " + std::to_string(step.number) + " (" + step.describe() + "): " + why};
    }
};

}  // namespace app
