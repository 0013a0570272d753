/*
 * Lets a component's own `reflect` walk offer its fields one by one and keeps the first float
 * whose name matches.
 */
#include "FloatFieldReader.h"

#include "engine/Component.h"

namespace app {

std::optional<float> FloatFieldReader::read(engine::Component& component, const std::string& name) {
    FloatFieldReader reader(name);
    component.reflect(reader);
    return reader.found_;
}

void FloatFieldReader::field(const char* name, float& value) {
    if (!found_ && wanted_ == name) found_ = value;
}

}  // namespace app
