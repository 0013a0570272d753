/*
 * Looks up component types and their operations in the registry's maps, giving null for a miss.
 */
#include "ComponentRegistry.h"

namespace engine {

const ComponentType* ComponentRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::typeOf(const Component& component) const {
    // typeid gives the object's concrete type, so a subclass that is not registered is not found
    // through its base.
    return find(std::type_index(typeid(component)));
}

const Operation* ComponentRegistry::findOperation(std::string_view qualified,
                                                  const ComponentType** type) const {
    const auto dot = qualified.find('.');
    if (dot == std::string_view::npos) return nullptr;
    const ComponentType* found = find(qualified.substr(0, dot));
    if (!found) return nullptr;
    // Set before the operation is looked up, so the caller learns the type even when the operation
    // is unknown.
    if (type) *type = found;
    return found->operation(qualified.substr(dot + 1));
}

namespace detail {

const char* argumentKind(const Argument& argument) {
    // The cases follow the order of the alternatives in Argument and must change with it.
    switch (argument.index()) {
        case 0:
            return "nothing";
        case 1:
            return "a number";
        case 2:
            return "a bool";
        case 3:
            return "a text";
        default:
            return "an object";
    }
}

}  // namespace detail

}  // namespace engine
