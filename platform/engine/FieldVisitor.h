#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Asset.h"
#include "Binding.h"
#include "Math.h"
#include "Ref.h"
#include "SceneObject.h"

namespace engine {

class Component;
class SceneObject;

/// A reference field to a component of some type, seen without its type.
struct ComponentSlot {
    const std::type_info& type;
    /// The component of the slot's type on an object, or none.
    std::function<Component*(SceneObject&)> findOn;
    std::function<Component*()> get;
    /// Stores a component already known to be of the slot's type (or none).
    std::function<void(Component*)> set;
};

/// An enum field, read and written by the names that scene files use.
struct EnumSlot {
    std::vector<std::pair<std::string, int>> names;
    std::function<int()> get;
    std::function<void(int)> set;
};

/// A field holding a shared asset of some type, seen without its type.
struct AssetSlot {
    std::type_index type;
    std::function<std::shared_ptr<Asset>()> get;
    /// Stores an asset already known to be of the slot's type (or none).
    std::function<void(std::shared_ptr<Asset>)> set;
};

class FieldVisitor;

/// A field holding a plain record of scene values (a struct with its own
/// `reflect(FieldVisitor&)`), seen without its type.
struct RecordSlot {
    std::function<void(FieldVisitor&)> visit;
};

/// An array field, seen without its element type.
struct ArraySlot {
    std::function<std::size_t()> size;
    std::function<void(std::size_t)> resize;
    /// Visits element `index` as a field named `name`.
    std::function<void(FieldVisitor&, const char* name, std::size_t index)> element;
};

/// Walks the scene values of a component (`Component::reflect`). One visitor reads scene files,
/// another copies components when an object is instantiated.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void field(const char* name, bool& value) = 0;
    virtual void field(const char* name, int& value) = 0;
    virtual void field(const char* name, float& value) = 0;
    virtual void field(const char* name, double& value) = 0;
    virtual void field(const char* name, std::string& value) = 0;
    virtual void field(const char* name, Vec2& value) = 0;
    virtual void field(const char* name, Vec3& value) = 0;
    virtual void field(const char* name, Color& value) = 0;
    virtual void field(const char* name, Ref<SceneObject>& value) = 0;
    virtual void field(const char* name, Binding& value) = 0;
    virtual void componentField(const char* name, const ComponentSlot& slot) = 0;
    virtual void enumField(const char* name, const EnumSlot& slot) = 0;
    virtual void arrayField(const char* name, const ArraySlot& slot) = 0;
    virtual void assetField(const char* name, const AssetSlot& slot) = 0;
    virtual void recordField(const char* name, const RecordSlot& slot) = 0;

    template <class T>
    requires std::is_base_of_v<Asset, T>
    void field(const char* name, std::shared_ptr<T>& asset) {
        assetField(name, AssetSlot{
                             std::type_index(typeid(T)),
                             [&asset]() -> std::shared_ptr<Asset> { return asset; },
                             [&asset](std::shared_ptr<Asset> a) {
                                 asset = std::static_pointer_cast<T>(std::move(a));
                             },
                         });
    }

    template <class T>
    requires std::is_base_of_v<Component, T>
    void field(const char* name, Ref<T>& ref) {
        componentField(name, ComponentSlot{
                                 typeid(T),
                                 [](SceneObject& o) -> Component* { return o.getComponent<T>(); },
                                 [&ref]() -> Component* { return ref.get(); },
                                 [&ref](Component* c) { ref = static_cast<T*>(c); },
                             });
    }

    /// A plain record: scene files give it as an object of its fields.
    template <class T>
    requires(!std::is_base_of_v<Component, T>) && requires(T& t, FieldVisitor& v) { t.reflect(v); }
    void field(const char* name, T& record) {
        recordField(name, RecordSlot{[&record](FieldVisitor& v) { record.reflect(v); }});
    }

    template <class E>
    requires std::is_enum_v<E>
    void field(const char* name, E& value, std::vector<std::pair<std::string, E>> names) {
        EnumSlot slot;
        for (auto& [text, e] : names) slot.names.emplace_back(std::move(text), static_cast<int>(e));
        slot.get = [&value] { return static_cast<int>(value); };
        slot.set = [&value](int v) { value = static_cast<E>(v); };
        enumField(name, slot);
    }

    template <class T>
    void field(const char* name, std::vector<T>& values) {
        arrayField(name, ArraySlot{
                             [&values] { return values.size(); },
                             [&values](std::size_t n) { values.resize(n); },
                             [&values](FieldVisitor& v, const char* n, std::size_t i) {
                                 v.field(n, values[i]);
                             },
                         });
    }
};

}  // namespace engine
