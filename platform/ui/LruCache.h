#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace ui {

/// A map that keeps at most `capacity` entries: storing one more drops the entry used least
/// recently (found or stored), so a stream of distinct keys never grows it past its bound.
template <class Key, class Value, class Hash = std::hash<Key>>
class LruCache {
public:
    /// A capacity of 0 reads as 1.
    explicit LruCache(std::size_t capacity) : capacity_(capacity > 0 ? capacity : 1) {}

    /// The value stored under `key`, which becomes the most recently used; none when absent.
    /// The pointer holds until the entry is dropped.
    Value* find(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        entries_.splice(entries_.begin(), entries_, it->second);
        return &it->second->second;
    }

    /// Stores `value` under `key` (replacing an earlier one) as the most recently used.
    Value& insert(const Key& key, Value value) {
        if (Value* existing = find(key)) {
            *existing = std::move(value);
            return *existing;
        }
        entries_.emplace_front(key, std::move(value));
        index_.emplace(key, entries_.begin());
        if (entries_.size() > capacity_) {
            index_.erase(entries_.back().first);
            entries_.pop_back();
        }
        return entries_.front().second;
    }

    std::size_t size() const { return entries_.size(); }
    std::size_t capacity() const { return capacity_; }

private:
    using Entry = std::pair<Key, Value>;

    std::size_t capacity_;
    /// Most recently used first.
    std::list<Entry> entries_;
    std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index_;
};

}  // namespace ui
