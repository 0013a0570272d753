/*
 * Exposes a text's content, font size, colour and alignment to a field visitor under fixed names.
 */
#include "ui/Text.h"

#include "engine/FieldVisitor.h"

namespace ui {

void Text::reflect(engine::FieldVisitor& visitor) {
    visitor.field("text", text_);
    visitor.field("size", size_);
    visitor.field("color", color_);
    // The names are what scene files hold, so renaming one here breaks the files that use it; a
    // new alignment needs its own entry.
    visitor.field("alignment", alignment_,
                  {{"TopLeft", Alignment::TopLeft},
                   {"Top", Alignment::Top},
                   {"TopRight", Alignment::TopRight},
                   {"Left", Alignment::Left},
                   {"Center", Alignment::Center},
                   {"Right", Alignment::Right},
                   {"BottomLeft", Alignment::BottomLeft},
                   {"Bottom", Alignment::Bottom},
                   {"BottomRight", Alignment::BottomRight}});
}

}  // namespace ui
