#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

namespace testing_support {

/// A fresh directory per test, removed after it. List it as a base class before an engine
/// fixture, so that every file the engine keeps open is closed before its directory goes.
class TemporaryDirectory {
protected:
    TemporaryDirectory() {
        std::string pattern = ::testing::TempDir() + "stuntcar-XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
    }
    ~TemporaryDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::filesystem::path dir_;
};

}  // namespace testing_support
