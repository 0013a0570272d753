/*
 * Splits the text at commas, expands each item into the numbers it covers, then sorts them and
 * drops repeats. One bad item rejects the whole list; an empty text or a trailing comma fails as
 * an empty number.
 */
#include "NumberList.h"

#include <algorithm>
#include <charconv>

namespace app {

std::optional<std::vector<int>> NumberList::parse(std::string_view text) {
    std::vector<int> numbers;
    for (;;) {
        const std::size_t comma = text.find(',');
        if (!parseItem(text.substr(0, comma), numbers)) return std::nullopt;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

bool NumberList::parseItem(std::string_view item, std::vector<int>& numbers) {
    const std::size_t dash = item.find('-');
    const std::optional<int> first = parseNumber(item.substr(0, dash));
    const std::optional<int> last =
        dash == std::string_view::npos ? first : parseNumber(item.substr(dash + 1));
    if (!first || !last || *last < *first) return false;
    // A range adds last - first + 1 numbers, hence >=: with 99998 held, 5-6 gives 1 >= 2 and fits,
    // while 5-7 gives 2 >= 2 and is refused. Repeats count too, as they are dropped only
    // afterwards.
    if (static_cast<std::size_t>(*last - *first) >= kMostNumbers - numbers.size()) return false;
    for (int n = *first;; ++n) {
        numbers.push_back(n);
        if (n == *last) return true;  // before the increment: LAST may be the largest int
    }
}

std::optional<int> NumberList::parseNumber(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < 1) return std::nullopt;
    return value;
}

}  // namespace app
