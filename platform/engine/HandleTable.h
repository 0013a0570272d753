#pragma once

#include <cstdint>
#include <vector>

namespace engine {

/// Identity of a scene object or component. Index 0 is reserved so that a default handle is none.
struct HandleId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    friend bool operator==(const HandleId&, const HandleId&) = default;
};

/// Process-wide table of live identities. Releasing a handle bumps its generation, so every
/// `Ref` holding the old generation reads none from then on. Main thread only.
class HandleTable {
public:
    // Inline: every read of a Ref asks for the table.
    static HandleTable& instance() {
        static HandleTable table;
        return table;
    }

    HandleId acquire();
    void release(HandleId id);
    bool alive(HandleId id) const {
        return id.index != 0 && id.index < generations_.size() &&
               generations_[id.index] == id.generation;
    }

private:
    HandleTable();

    std::vector<std::uint32_t> generations_;
    std::vector<std::uint32_t> free_;
};

}  // namespace engine
