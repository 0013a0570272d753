#pragma once

#include <string>
#include <vector>

#include "engine/SceneObject.h"
#include "support/EngineFixture.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/PointerRouter.h"
#include "ui/RectTransform.h"
#include "ui/UiModule.h"

namespace ui_testing {

/// An engine with the UI installed and helpers that build a canvas and its elements in code
/// (screen 1280 x 720, reference resolution 1280 x 720 unless a test changes them).
class UiFixture : public testing_support::EngineFixture {
protected:
    UiFixture() { ui::installUi(engine_); }

    ui::Canvas& canvas(const std::string& name, int sortOrder = 0) {
        auto& c = object(name).addComponent<ui::Canvas>();
        c.setSortOrder(sortOrder);
        return c;
    }

    /// A child of `parent` anchored at its centre: `size` and `offset` in reference units.
    ui::RectTransform& element(engine::SceneObject& parent, const std::string& name,
                               engine::Vec2 size, engine::Vec2 offset = {0.0f, 0.0f}) {
        auto& rect = engine_.createObject(name, &parent).addComponent<ui::RectTransform>();
        rect.setSize(size);
        rect.setOffset(offset);
        return rect;
    }

    /// A button with an image, counting its completed presses in `presses`.
    ui::Button& button(engine::SceneObject& parent, const std::string& name, int& presses,
                       engine::Vec2 size = {200.0f, 100.0f}, engine::Vec2 offset = {0.0f, 0.0f}) {
        engine::SceneObject& o = element(parent, name, size, offset).object();
        o.addComponent<ui::Image>();
        auto& b = o.addComponent<ui::Button>();
        b.addListener([&presses] { ++presses; });
        return b;
    }

    /// Destroys every object the previous case of a table built.
    void clearScene() {
        std::vector<engine::SceneObject*> roots;
        for (const auto& root : engine_.persistentScene().roots()) roots.push_back(root.get());
        for (engine::SceneObject* root : roots) engine_.destroy(*root);
        frames(1);
    }

    ui::PointerRouter& router() { return engine_.service<ui::PointerRouter>(); }

    void tap(engine::Vec2 at, int pointerId = 0) {
        router().pointerDown(pointerId, at);
        router().pointerUp(pointerId, at);
    }
};

}  // namespace ui_testing
