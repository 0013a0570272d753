/*
 * Scores how far apart two RGBA pictures are and turns that score into a gtest result. The drawn
 * picture either overwrites the stored PNG, in which case nothing is compared, or is measured
 * against it through differingShare.
 */
#include "support/ImageCompare.h"

#include <cstdlib>
#include <filesystem>

#include "render/Screenshot.h"
#include "ui/Picture.h"

namespace testing_support {

double differingShare(const Image& a, const Image& b, int tolerance) {
    // Equal buffer sizes also keep the loop below from indexing past the end of b.
    if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) return 1.0;
    if (a.rgba.empty()) return 0.0;
    std::size_t differing = 0;
    for (std::size_t pixel = 0; pixel < a.rgba.size(); pixel += 4) {
        for (std::size_t channel = pixel; channel < pixel + 4; ++channel) {
            // A difference equal to the tolerance still passes: with 8, 100 against 108 is
            // accepted and 100 against 109 counts.
            if (std::abs(int{a.rgba[channel]} - int{b.rgba[channel]}) <= tolerance) continue;
            ++differing;
            // One channel is enough, so a pixel is counted once however many of its channels
            // differ.
            break;
        }
    }
    return static_cast<double>(differing) / static_cast<double>(a.rgba.size() / 4);
}

testing::AssertionResult matchesReference(const std::string& name, const Image& actual,
                                          int tolerance, double allowedShare) {
    const std::filesystem::path reference =
        std::filesystem::path(STUNTCAR_TEST_CONTENT_DIR) / "reference" / (name + ".png");
    // Being set is what counts, even to an empty value.
    if (std::getenv("STUNTCAR_UPDATE_REFERENCES")) {
        if (!render::writePng(reference, actual.rgba, actual.width, actual.height))
            return testing::AssertionFailure() << "cannot write " << reference;
        return testing::AssertionSuccess() << "wrote " << reference;
    }
    Image expected;
    try {
        const auto picture = ui::Picture::load(reference);
        expected = {picture->width(), picture->height(), picture->pixels()};
    } catch (const std::exception& e) {
        return testing::AssertionFailure() << e.what();
    }
    const double share = differingShare(expected, actual, tolerance);
    // The limit is inclusive: at 0.005, a 100 x 100 picture may have 50 differing pixels.
    if (share <= allowedShare) return testing::AssertionSuccess();
    const std::string written = name + ".actual.png";
    render::writePng(written, actual.rgba, actual.width, actual.height);
    return testing::AssertionFailure()
           << share * 100.0 << "% of the pixels differ from " << reference << " by more than "
           << tolerance << " (allowed " << allowedShare * 100.0 << "%); the drawn picture is "
           << std::filesystem::absolute(written);
}

}  // namespace testing_support
