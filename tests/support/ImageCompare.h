#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testing_support {

/// RGBA pixels with rows from the bottom, as ui::Picture and render::readPixels keep them.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

/// The share of pixels of which some channel differs by more than `tolerance`; 1 when the sizes
/// differ.
double differingShare(const Image& a, const Image& b, int tolerance);

/// Whether `actual` matches the reference picture tests/content/reference/<name>.png: at most
/// `allowedShare` of its pixels differ by more than `tolerance` in some channel (drivers and
/// compilers move a few pixels). On a mismatch the actual picture is written beside the test
/// as <name>.actual.png for a look. With STUNTCAR_UPDATE_REFERENCES set in the environment the
/// actual picture replaces the reference instead: look at every one so written.
testing::AssertionResult matchesReference(const std::string& name, const Image& actual,
                                          int tolerance = 8, double allowedShare = 0.005);

}  // namespace testing_support
