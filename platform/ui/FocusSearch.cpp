#include "ui/FocusSearch.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace ui {

namespace {

/// A rectangle seen along the direction of travel: its edges along it, in the order the focus
/// meets them (coordinates grow the way it moves), and its edges across it.
struct Span {
    float nearEdge;
    float farEdge;
    float low;
    float high;
    /// The middle along the way.
    float centre() const { return (nearEdge + farEdge) * 0.5f; }
    /// The middle across it.
    float middle() const { return (low + high) * 0.5f; }
};

Span along(const Rect& r, Direction direction) {
    switch (direction) {
        case Direction::Right:
            return {r.x, r.x + r.width, r.y, r.y + r.height};
        case Direction::Left:
            return {-(r.x + r.width), -r.x, r.y, r.y + r.height};
        case Direction::Up:
            return {r.y, r.y + r.height, r.x, r.x + r.width};
        case Direction::Down:
            return {-(r.y + r.height), -r.y, r.x, r.x + r.width};
    }
    return {};
}

/// Beyond the source: it starts past the source's start and ends past its end, so a wide
/// button under a narrow one is not "to the left" of it.
bool liesBeyond(const Span& source, const Span& candidate) {
    return candidate.nearEdge > source.nearEdge && candidate.farEdge > source.farEdge;
}

bool sharesBeam(const Span& source, const Span& candidate) {
    return candidate.high > source.low && candidate.low < source.high;
}

}  // namespace

std::optional<std::size_t> nextInDirection(std::span<const Rect> rects, std::size_t from,
                                           Direction direction) {
    if (from >= rects.size()) return std::nullopt;
    const Span source = along(rects[from], direction);
    std::optional<std::size_t> best;
    // Lower is better: out of the beam, then the weighted distance.
    std::tuple<bool, float> bestScore{};
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const Span candidate = along(rects[i], direction);
        if (i == from || !liesBeyond(source, candidate)) continue;
        const bool inBeam = sharesBeam(source, candidate);
        const float offset = std::abs(candidate.middle() - source.middle());
        // Out of the row or column, only what lies more that way than across it.
        if (!inBeam && candidate.centre() - source.centre() < offset) continue;
        const float gap = std::max(0.0f, candidate.nearEdge - source.farEdge);
        // A step along the way weighs as much as about 3.6 across it.
        const std::tuple<bool, float> score{!inBeam, 13.0f * gap * gap + offset * offset};
        if (!best || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace ui
