/*
 * Turns linear progress into an eased fraction and looks curves up by their scene-file names.
 * Progress at or beyond either end is answered directly, and only values strictly between 0 and 1
 * reach the switch that picks a library curve or the local spring. One static table serves both
 * the full list of names and the lookup.
 */
#include "Ease.h"

#include <cmath>
#include <numbers>

// Only the curves: the rest of the library (its tween objects with integer durations) is not used.
#include <tweeny/easing.h>

namespace tween {

namespace {

using Curves = tweeny::easing;

// Built on the first call and kept until the program ends, so handing out a reference is fine. A
// new curve needs a row here as well as a case in curveAt; without the row no scene file can name
// it.
const std::vector<std::pair<std::string, Ease>>& nameTable() {
    static const std::vector<std::pair<std::string, Ease>> table{
        {"linear", Ease::Linear},
        {"easeInQuad", Ease::InQuad},
        {"easeOutQuad", Ease::OutQuad},
        {"easeInOutQuad", Ease::InOutQuad},
        {"easeInCubic", Ease::InCubic},
        {"easeOutCubic", Ease::OutCubic},
        {"easeInOutCubic", Ease::InOutCubic},
        {"easeInQuart", Ease::InQuart},
        {"easeOutQuart", Ease::OutQuart},
        {"easeInOutQuart", Ease::InOutQuart},
        {"easeInQuint", Ease::InQuint},
        {"easeOutQuint", Ease::OutQuint},
        {"easeInOutQuint", Ease::InOutQuint},
        {"easeInSine", Ease::InSine},
        {"easeOutSine", Ease::OutSine},
        {"easeInOutSine", Ease::InOutSine},
        {"easeInExpo", Ease::InExpo},
        {"easeOutExpo", Ease::OutExpo},
        {"easeInOutExpo", Ease::InOutExpo},
        {"easeInCirc", Ease::InCirc},
        {"easeOutCirc", Ease::OutCirc},
        {"easeInOutCirc", Ease::InOutCirc},
        {"easeInBack", Ease::InBack},
        {"easeOutBack", Ease::OutBack},
        {"easeInOutBack", Ease::InOutBack},
        {"easeInElastic", Ease::InElastic},
        {"easeOutElastic", Ease::OutElastic},
        {"easeInOutElastic", Ease::InOutElastic},
        {"easeInBounce", Ease::InBounce},
        {"easeOutBounce", Ease::OutBounce},
        {"easeInOutBounce", Ease::InOutBounce},
        {"spring", Ease::Spring},
    };
    return table;
}

// Needs t of at most 1: beyond that rest is negative, and std::pow of a negative base with the
// exponent 2.2 gives NaN. easeAt keeps to this. At t = 0.5 the swing is about 0.157, and (0.157 +
// 0.5) * 1.6 gives about 1.05, already past the target.
float spring(float t) {
    const double x = t;
    const double rest = 1.0 - x;
    // The sine's angle grows from 0 to 2.7π and ever faster, while the power of rest shrinks the
    // swing to nothing at the end.
    const double swing =
        std::sin(x * std::numbers::pi * (0.2 + 2.5 * x * x * x)) * std::pow(rest, 2.2);
    // The second factor falls from 2.2 at the start to 1 at the end, which hurries the early part
    // without moving the final value.
    return static_cast<float>((swing + x) * (1.0 + 1.2 * rest));
}

// The standard curves come from the library, each run from 0 to 1.
template <class Curve>
float run(float t) {
    // With ends 0 and 1 the library's result is the fraction itself. The ends are floats because
    // the library takes its result type from them, and integers would lose the part after the
    // point.
    return Curve::run(t, 0.0f, 1.0f);
}

float curveAt(Ease curve, float t) {
    // There is no default case, so a compiler that checks switches over enums can point out a
    // curve that was added without a case.
    switch (curve) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return run<Curves::quadraticInEasing>(t);
        case Ease::OutQuad:
            return run<Curves::quadraticOutEasing>(t);
        case Ease::InOutQuad:
            return run<Curves::quadraticInOutEasing>(t);
        case Ease::InCubic:
            return run<Curves::cubicInEasing>(t);
        case Ease::OutCubic:
            return run<Curves::cubicOutEasing>(t);
        case Ease::InOutCubic:
            return run<Curves::cubicInOutEasing>(t);
        case Ease::InQuart:
            return run<Curves::quarticInEasing>(t);
        case Ease::OutQuart:
            return run<Curves::quarticOutEasing>(t);
        case Ease::InOutQuart:
            return run<Curves::quarticInOutEasing>(t);
        case Ease::InQuint:
            return run<Curves::quinticInEasing>(t);
        case Ease::OutQuint:
            return run<Curves::quinticOutEasing>(t);
        case Ease::InOutQuint:
            return run<Curves::quinticInOutEasing>(t);
        case Ease::InSine:
            return run<Curves::sinusoidalInEasing>(t);
        case Ease::OutSine:
            return run<Curves::sinusoidalOutEasing>(t);
        case Ease::InOutSine:
            return run<Curves::sinusoidalInOutEasing>(t);
        case Ease::InExpo:
            return run<Curves::exponentialInEasing>(t);
        case Ease::OutExpo:
            return run<Curves::exponentialOutEasing>(t);
        case Ease::InOutExpo:
            return run<Curves::exponentialInOutEasing>(t);
        case Ease::InCirc:
            return run<Curves::circularInEasing>(t);
        case Ease::OutCirc:
            return run<Curves::circularOutEasing>(t);
        case Ease::InOutCirc:
            return run<Curves::circularInOutEasing>(t);
        case Ease::InBack:
            return run<Curves::backInEasing>(t);
        case Ease::OutBack:
            return run<Curves::backOutEasing>(t);
        case Ease::InOutBack:
            return run<Curves::backInOutEasing>(t);
        case Ease::InElastic:
            return run<Curves::elasticInEasing>(t);
        case Ease::OutElastic:
            return run<Curves::elasticOutEasing>(t);
        case Ease::InOutElastic:
            return run<Curves::elasticInOutEasing>(t);
        case Ease::InBounce:
            return run<Curves::bounceInEasing>(t);
        case Ease::OutBounce:
            return run<Curves::bounceOutEasing>(t);
        case Ease::InOutBounce:
            return run<Curves::bounceInOutEasing>(t);
        case Ease::Spring:
            return spring(t);
    }
    // Reached only by a value that is none of the enumerators, such as a bad cast; it then moves
    // linearly.
    return t;
}

}  // namespace

std::vector<std::pair<std::string, Ease>> easeNames() {
    // The caller gets its own copy, so changing it leaves the shared table as it was.
    return nameTable();
}

// Compares exactly, including case: "easeOutBack" is found, "easeoutback" gives none.
std::optional<Ease> easeFromName(std::string_view name) {
    for (const auto& [text, curve] : nameTable())
        if (text == name) return curve;
    return std::nullopt;
}

// The first test is written as a negation so that NaN, which fails every comparison, also gives 0
// instead of reaching a curve. Progress of -0.5 gives 0 and 1.5 gives 1.
float easeAt(Ease curve, float t) {
    // The library's exponential curves stop 2^-10 short of their ends and work in floats:
    // the ends are pinned here so every tween lands exactly on its start and target.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return curveAt(curve, t);
}

}  // namespace tween
