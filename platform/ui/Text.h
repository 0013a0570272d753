#pragma once

#include <string>
#include <utility>

#include "engine/Component.h"
#include "engine/Math.h"

namespace ui {

/// A line or block of UTF-8 text on the UI (the game's texts are Chinese). It is drawn within
/// its rectangle: lines wrap at its width (between characters where there is no space), and a
/// text too long even so is drawn smaller, so that a text from outside never runs off a panel.
class Text : public engine::Component {
public:
    /// Where the text sits in its rectangle; scene files name these.
    enum class Alignment {
        TopLeft,
        Top,
        TopRight,
        Left,
        Center,
        Right,
        BottomLeft,
        Bottom,
        BottomRight,
    };

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    /// Font size in the canvas's reference units.
    int size() const { return size_; }
    void setSize(int size) { size_ = size; }
    engine::Color color() const { return color_; }
    void setColor(engine::Color color) { color_ = color; }
    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment alignment) { alignment_ = alignment; }

    void reflect(engine::FieldVisitor& visitor) override;

private:
    std::string text_;
    int size_ = 24;
    engine::Color color_{0.0f, 0.0f, 0.0f, 1.0f};
    Alignment alignment_ = Alignment::Center;
};

}  // namespace ui
