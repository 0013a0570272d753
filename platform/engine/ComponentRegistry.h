/*
 * Lets code that knows only names and Argument values call typed component methods. add() records
 * a type under its name and its C++ type, and operation() wraps a method in a callable that checks
 * the argument count, converts each argument and makes the call. A misfit throws OperationError
 * before the method runs. The registry owns the ComponentType records; its maps, the builder and
 * the lookups use plain pointers or references to them, so none of these may outlive it.
 */
#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "Argument.h"
#include "Component.h"
#include "SceneObject.h"
#include "Sequence.h"

namespace engine {

/// An operation was called with arguments that do not fit it.
class OperationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// An operation of a component type that scenes bind and the runner calls by name.
struct Operation {
    std::size_t arity = 0;
    /// Runs the operation; a returned sequence is started on the component.
    std::function<void(Component&, std::span<const Argument>)> invoke;
};

/// What the engine knows of one component type.
struct ComponentType {
    std::string name;
    // A type_index has no default constructor, so void fills the place until add() sets the real
    // type.
    std::type_index type{typeid(void)};
    std::function<Component&(SceneObject&)> create;
    std::function<bool(const Component&)> isInstance;
    // std::less<> allows a search by string_view without building a string.
    std::map<std::string, Operation, std::less<>> operations;

    const Operation* operation(std::string_view op) const {
        auto it = operations.find(op);
        return it == operations.end() ? nullptr : &it->second;
    }
};

namespace detail {

// Declared ahead because invokeMember uses it; the body is at the end.
template <class P>
P convertArgument(const Argument& argument);

template <class F>
struct MemberTraits;
template <class R, class C, class... Args>
struct MemberTraits<R (C::*)(Args...)> {
    using Result = R;
    static constexpr std::size_t arity = sizeof...(Args);
};

template <class T, class R, class... Args, std::size_t... I>
void invokeMember(R (T::*method)(Args...), T& self, std::span<const Argument> args,
                  std::index_sequence<I...>) {
    // A returned sequence has to be handed to start(), or it would be dropped with the rest of the
    // call's result.
    if constexpr (std::is_same_v<R, Sequence>) {
        // The indexes pair each parameter with its argument. Decaying turns a const std::string&
        // parameter into std::string, a temporary that lives until the call returns.
        self.start((self.*method)(convertArgument<std::decay_t<Args>>(args[I])...));
    } else {
        (self.*method)(convertArgument<std::decay_t<Args>>(args[I])...);
    }
}

}  // namespace detail

/// Builder returned by `ComponentRegistry::add`, to list a type's operations.
template <class T>
class TypeRegistration {
public:
    explicit TypeRegistration(ComponentType& type) : type_(type) {}

    template <class R, class... Args>
    TypeRegistration& operation(const std::string& name, R (T::*method)(Args...)) {
        Operation op;
        op.arity = sizeof...(Args);
        op.invoke = [method, name](Component& c, std::span<const Argument> args) {
            if (args.size() != sizeof...(Args))
                throw OperationError(name + " takes " + std::to_string(sizeof...(Args)) +
                                     " argument(s), got " + std::to_string(args.size()));
            // args[I] is not bounds-checked, so the count has to be tested first. The static_cast
            // relies on the caller passing a component that is a T.
            detail::invokeMember(method, static_cast<T&>(c), args,
                                 std::index_sequence_for<Args...>{});
        };
        // A name registered twice keeps the later method, so overloads need names of their own.
        type_.operations[name] = std::move(op);
        return *this;
    }

private:
    ComponentType& type_;
};

/// The component types scene files may name: a factory, and the operations by name.
class ComponentRegistry {
public:
    template <class T>
    TypeRegistration<T> add(std::string name) {
        // Each record is allocated on its own so that its address holds while types_ grows; the
        // maps and the builder point at it.
        auto type = std::make_unique<ComponentType>();
        type->name = std::move(name);
        type->type = std::type_index(typeid(T));
        type->create = [](SceneObject& o) -> Component& { return o.addComponent<T>(); };
        type->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        ComponentType& added = *type;
        byName_[added.name] = &added;
        byType_[added.type] = &added;
        types_.push_back(std::move(type));
        return TypeRegistration<T>(added);
    }

    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index type) const;
    /// The registered type of a component, or none.
    const ComponentType* typeOf(const Component& component) const;
    /// Splits "Class.Operation" and finds both; none when either is unknown.
    const Operation* findOperation(std::string_view qualified,
                                   const ComponentType** type = nullptr) const;

private:
    std::vector<std::unique_ptr<ComponentType>> types_;
    std::map<std::string, const ComponentType*, std::less<>> byName_;
    std::map<std::type_index, const ComponentType*> byType_;
};

namespace detail {

const char* argumentKind(const Argument& argument);

template <class P>
P convertArgument(const Argument& argument) {
    // Builds the error and leaves the throw to the caller, so each failing branch visibly ends
    // there.
    const auto fail = [&argument](const char* wanted) -> OperationError {
        return OperationError(std::string("expected ") + wanted + ", got " +
                              argumentKind(argument));
    };
    // bool counts as an integral type too, so it must be tested before the integer branch.
    if constexpr (std::is_same_v<P, bool>) {
        if (auto* b = std::get_if<bool>(&argument)) return *b;
        throw fail("a bool");
    } else if constexpr (std::is_integral_v<P>) {
        const auto* d = std::get_if<double>(&argument);
        // 2.5 fails because its truncation is 2, and NaN fails because it never equals itself.
        // Infinity passes here and is stopped by the range test.
        if (!d || std::trunc(*d) != *d) throw fail("an integer");
        // 2^digits is the first value past the top: the top itself may not be a double.
        if (*d < static_cast<double>(std::numeric_limits<P>::min()) ||
            *d >= std::ldexp(1.0, std::numeric_limits<P>::digits))
            throw fail("an integer within the parameter's range");
        // For a 32-bit int, 2147483647 gets this far while 2147483648 was refused, so the cast
        // cannot overflow.
        return static_cast<P>(*d);
    } else if constexpr (std::is_floating_point_v<P>) {
        const auto* d = std::get_if<double>(&argument);
        if (!d) throw fail("a number");
        // Written as a negated comparison so that NaN fails as well; for a float parameter 1e39 is
        // refused.
        if (!(std::fabs(*d) <= std::numeric_limits<P>::max()))
            throw fail("a number within the parameter's range");
        return static_cast<P>(*d);
    } else if constexpr (std::is_same_v<P, std::string>) {
        if (auto* s = std::get_if<std::string>(&argument)) return *s;
        throw fail("a text");
    } else if constexpr (std::is_pointer_v<P>) {
        using Target = std::remove_pointer_t<P>;
        // "Nothing" is a valid value for a pointer parameter, so a bound method must be ready for
        // null.
        if (std::holds_alternative<std::monostate>(argument)) return nullptr;
        const auto* ref = std::get_if<Ref<SceneObject>>(&argument);
        if (!ref) throw fail("an object");
        SceneObject* object = ref->get();
        if constexpr (std::is_same_v<std::remove_const_t<Target>, SceneObject>) {
            return object;
        } else {
            // A reference that yields no object is passed on as null, but an object lacking the
            // component is an error.
            if (!object) return nullptr;
            auto* component = object->getComponent<std::remove_const_t<Target>>();
            if (!component) throw fail("an object with the wanted component");
            return component;
        }
    } else {
        // The condition depends on P, so it fails only when a method with such a parameter is
        // registered.
        static_assert(sizeof(P) == 0, "unsupported operation parameter type");
    }
}

}  // namespace detail

}  // namespace engine
