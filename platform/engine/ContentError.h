#pragma once

#include <stdexcept>

namespace engine {

/// A scene or prefab file could not be loaded; the message names the file, the object and the
/// field. Nothing of the file is left loaded.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
