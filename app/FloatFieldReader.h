#pragma once

#include <optional>
#include <string>

#include "engine/FieldVisitor.h"

namespace engine {
class Component;
}

namespace app {

/// Reads one number scene value of a component by its field name, through the same `reflect`
/// walk that scene files use; for tuning that a component keeps to itself.
class FloatFieldReader : public engine::FieldVisitor {
public:
    /// The value of the float field `name` of `component`; none when it has no such field.
    static std::optional<float> read(engine::Component& component, const std::string& name);

    void field(const char* name, float& value) override;
    void field(const char*, bool&) override {}
    void field(const char*, int&) override {}
    void field(const char*, double&) override {}
    void field(const char*, std::string&) override {}
    void field(const char*, engine::Vec2&) override {}
    void field(const char*, engine::Vec3&) override {}
    void field(const char*, engine::Color&) override {}
    void field(const char*, engine::Ref<engine::SceneObject>&) override {}
    void field(const char*, engine::Binding&) override {}
    void componentField(const char*, const engine::ComponentSlot&) override {}
    void enumField(const char*, const engine::EnumSlot&) override {}
    void arrayField(const char*, const engine::ArraySlot&) override {}
    void assetField(const char*, const engine::AssetSlot&) override {}
    void recordField(const char*, const engine::RecordSlot&) override {}

private:
    explicit FloatFieldReader(std::string name) : wanted_(std::move(name)) {}

    std::string wanted_;
    std::optional<float> found_;
};

}  // namespace app
