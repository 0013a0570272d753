#pragma once

#include <cstddef>

#include "HandleTable.h"

namespace engine {

/// Base of everything a `Ref` can point at: owns one identity in the handle table.
class Identity {
public:
    Identity() : handle_(HandleTable::instance().acquire()) {}
    Identity(const Identity&) = delete;
    Identity& operator=(const Identity&) = delete;

    HandleId handle() const { return handle_; }
    bool isAlive() const { return HandleTable::instance().alive(handle_); }

protected:
    ~Identity() { HandleTable::instance().release(handle_); }
    /// Makes every `Ref` to this read none at once; memory stays until the owner frees it.
    void releaseIdentity() { HandleTable::instance().release(handle_); }

private:
    HandleId handle_;
};

/// Weak reference to a scene object or component: reads none once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : target_(target), id_(target ? target->handle() : HandleId{}) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return HandleTable::instance().alive(id_) ? target_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* target_ = nullptr;
    HandleId id_;
};

}  // namespace engine
