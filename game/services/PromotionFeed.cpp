#include "game/services/PromotionFeed.h"

#include <array>
#include <charconv>

#include <pugixml.hpp>

namespace game {

namespace {

constexpr std::size_t kValueCount = 6;

// Comments and processing instructions become child nodes and so take positions; text made
// only of white space is dropped, so an indented feed counts its elements. Read as a fragment,
// text outside the top-level element is kept, so that it can be refused.
constexpr unsigned kParseFlags =
    pugi::parse_default | pugi::parse_comments | pugi::parse_pi | pugi::parse_fragment;

/// Deeper feeds are refused: an entry nested in another entry's value repeats all of that
/// value's text, so nesting multiplies a small feed's memory.
constexpr int kMaxDepth = 64;

/// The node after `node` in document order, staying inside `root`'s subtree; none at its end.
/// Walked without recursion: a feed decides how deep the tree goes.
pugi::xml_node nextInside(const pugi::xml_node& node, const pugi::xml_node& root) {
    if (node.first_child()) return node.first_child();
    for (pugi::xml_node at = node; at && at != root; at = at.parent())
        if (at.next_sibling()) return at.next_sibling();
    return {};
}

/// All text and CDATA below an element, joined in document order.
void appendDescendantText(const pugi::xml_node& element, std::string& out) {
    for (pugi::xml_node node = element.first_child(); node; node = nextInside(node, element))
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            out += node.value();
}

/// Whether any node lies more than kMaxDepth levels below the document.
bool tooDeep(const pugi::xml_document& document) {
    int depth = 1;
    pugi::xml_node node = document.first_child();
    while (node) {
        if (depth > kMaxDepth) return true;
        if (node.first_child()) {
            node = node.first_child();
            ++depth;
            continue;
        }
        while (node && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (node) node = node.next_sibling();
    }
    return false;
}

/// An element's full text content; any other node's own text.
std::string valueOf(const pugi::xml_node& node) {
    if (node.type() != pugi::node_element) return node.value();
    std::string text;
    appendDescendantText(node, text);
    return text;
}

std::optional<PromotionEntry> entryOf(const pugi::xml_node& app) {
    std::array<std::string, kValueCount> values;
    pugi::xml_node node = app.first_child();
    for (std::string& value : values) {
        if (!node) return std::nullopt;
        value = valueOf(node);
        node = node.next_sibling();
    }
    return PromotionEntry{values[0], values[1], values[2], values[3], values[4], values[5]};
}

/// A well-formed document has one top-level element and no text beside it.
bool hasOneRoot(const pugi::xml_document& document) {
    int elements = 0;
    for (const pugi::xml_node& node : document.children()) {
        if (node.type() == pugi::node_element) ++elements;
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) return false;
    }
    return elements == 1;
}

bool isWhiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

std::optional<std::vector<std::optional<PromotionEntry>>> PromotionFeed::parse(
    std::string_view text) {
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size(), kParseFlags) || !hasOneRoot(document) ||
        tooDeep(document))
        return std::nullopt;
    pugi::xpath_node_set apps = document.select_nodes("//apps/app");
    apps.sort();
    std::vector<std::optional<PromotionEntry>> entries;
    entries.reserve(apps.size());
    for (const pugi::xpath_node& app : apps) entries.push_back(entryOf(app.node()));
    return entries;
}

int PromotionFeed::parseRateLevel(std::string_view text) {
    while (!text.empty() && isWhiteSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isWhiteSpace(text.back())) text.remove_suffix(1);
    // from_chars takes a minus but no plus.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return 0;
    return value;
}

}  // namespace game
