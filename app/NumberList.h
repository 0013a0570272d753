#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace app {

/// Whole numbers from 1 up written as a list for the command line: "7", "1-12" or
/// "1,3,5-10", items separated by commas, each a number or a range FIRST-LAST with
/// FIRST <= LAST.
class NumberList {
public:
    /// At most this many numbers in a list, so a slip of the keyboard cannot ask for billions.
    static constexpr std::size_t kMostNumbers = 100000;

    /// The numbers in ascending order, each once; none when the text is not such a list.
    static std::optional<std::vector<int>> parse(std::string_view text);

private:
    /// One item, "N" or "FIRST-LAST", appended to `numbers`; false when it is neither.
    static bool parseItem(std::string_view item, std::vector<int>& numbers);
    static std::optional<int> parseNumber(std::string_view text);
};

}  // namespace app
