#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tween {

/// Easing curves, named in scene files as "linear", "spring" and "easeIn" / "easeOut" /
/// "easeInOut" followed by the family ("easeOutBack", "easeInOutSine"). Every curve maps
/// progress 0 to 0 and 1 to 1 exactly; Back, Elastic and Spring overshoot in between.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    /// (sin(t·π·(0.2 + 2.5·t³))·(1 − t)^2.2 + t)·(1 + 1.2·(1 − t)): overshoots, settles on 1.
    Spring,
};

/// Every curve with its scene-file name, as `FieldVisitor::field(name, value, easeNames())`
/// takes them.
std::vector<std::pair<std::string, Ease>> easeNames();

/// The curve of that scene-file name, or none.
std::optional<Ease> easeFromName(std::string_view name);

/// The eased fraction at progress `t`; `t` outside [0, 1] is clamped to it.
float easeAt(Ease curve, float t);

}  // namespace tween
