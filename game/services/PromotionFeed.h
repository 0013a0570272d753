#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// One entry of the promotion feed. Its values are not found by name but by the position of
/// the entry's child nodes, each taken verbatim.
struct PromotionEntry {
    std::string link;       ///< 1: the promoted app's link
    std::string picture;    ///< 2: the address of its picture
    std::string show;       ///< 3: only exactly "1" shows the entry
    std::string rateLevel;  ///< 4: the level after which the rate prompt is offered
    std::string rateText;   ///< 5: the rate prompt's text
    std::string pages;      ///< 6: a value that is only stored
};

/// Reads the promotion feed `Apps.xml`: every `app` element whose parent is `apps`, anywhere in
/// the document, in document order.
class PromotionFeed {
public:
    /// Each entry, or none for one with fewer than six child nodes. None at all when the text
    /// is not well-formed XML, or when it nests nodes more than 64 deep.
    static std::optional<std::vector<std::optional<PromotionEntry>>> parse(std::string_view text);

    /// A decimal integer with an optional sign and white space around it; 0 for any other
    /// text, and for a number outside the int range.
    static int parseRateLevel(std::string_view text);
};

}  // namespace game
