/*
 * Tells which reflected field of a component refers to a given asset or component, by running the
 * holder's reflect with a visitor that compares addresses. Each search sets one of the two targets
 * and leaves the other null. Records and arrays are searched inside; plain values, enums, bindings
 * and object references are ignored.
 */
#include "FieldFinder.h"

#include "FieldVisitor.h"

namespace engine {

namespace {

/// Walks every field, looking for the first one that holds the target.
class Finder final : public FieldVisitor {
public:
    Finder(const Asset* asset, const Component* component) : asset_(asset), component_(component) {}

    std::optional<std::string> found;

    void field(const char*, bool&) override {}
    void field(const char*, int&) override {}
    void field(const char*, float&) override {}
    void field(const char*, double&) override {}
    void field(const char*, std::string&) override {}
    void field(const char*, Vec2&) override {}
    void field(const char*, Vec3&) override {}
    void field(const char*, Color&) override {}
    void field(const char*, Ref<SceneObject>&) override {}
    void field(const char*, Binding&) override {}
    void enumField(const char*, const EnumSlot&) override {}
    void componentField(const char* name, const ComponentSlot& slot) override {
        // Without the null check, an empty reference would match the unset target of an asset
        // search.
        if (component_ && slot.get() == component_) take(name);
    }
    void assetField(const char* name, const AssetSlot& slot) override {
        if (asset_ && slot.get().get() == asset_) take(name);
    }
    // The record's own name is not passed on, so a match inside it is reported by the inner
    // field's name alone.
    void recordField(const char*, const RecordSlot& slot) override { slot.visit(*this); }
    void arrayField(const char* name, const ArraySlot& slot) override {
        for (std::size_t i = 0; i < slot.size() && !found; ++i) {
            const std::string element = std::string(name) + "[" + std::to_string(i) + "]";
            // Names build up through nested arrays, as in "grid[0][1]".
            slot.element(*this, element.c_str(), i);
        }
    }

private:
    void take(const char* name) {
        // The holder's reflect runs to its end even after a match, so later matches must not
        // replace the first.
        if (!found) found = name;
    }

    const Asset* asset_;
    const Component* component_;
};

}  // namespace

std::optional<std::string> fieldHolding(Component& holder, const Asset& target) {
    Finder finder(&target, nullptr);
    holder.reflect(finder);
    return finder.found;
}

std::optional<std::string> fieldHolding(Component& holder, const Component& target) {
    Finder finder(nullptr, &target);
    holder.reflect(finder);
    return finder.found;
}

}  // namespace engine
