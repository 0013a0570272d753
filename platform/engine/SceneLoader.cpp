/*
 * Builds trees of scene objects from JSON scene and prefab files, and copies trees that already
 * exist. FileBuild walks a parsed file depth first, creating objects and components, while
 * JsonFieldReader fills the fields each component shows through reflect. References to objects are
 * only queued on the way and are resolved when the whole file stands, so a path may name something
 * further down. A prefab inside a file gets its own nested FileBuild, which resolves its
 * references before the outer one goes on. Copying also takes two passes: first the new tree, then
 * the values, through FieldCapture and FieldApply.
 */
#include "SceneLoader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <typeindex>
#include <unordered_map>

#include "Asset.h"
#include "Binding.h"
#include "ComponentRegistry.h"
#include "ContentError.h"
#include "Engine.h"
#include "FieldVisitor.h"
#include "JsonText.h"
#include "Scene.h"
#include "SceneObject.h"

namespace engine {

namespace {

using json = nlohmann::json;

/// Where in the content something went wrong, for the one-line message.
struct Where {
    std::string file;
    std::string object;
    std::string component;

    // Leaves out the parts that are empty, so a full message reads: level.json: object
    // 'Root/Door': component 'Hinge': unknown field 'angle'. It never returns, so the code after a
    // failed check can rely on what was checked.
    [[noreturn]] void fail(const std::string& what) const {
        std::string message = file;
        if (!object.empty()) message += ": object '" + object + "'";
        if (!component.empty()) message += ": component '" + component + "'";
        throw ContentError(message + ": " + what);
    }
};

/// What follows the first name of a path.
std::string_view rest(std::string_view path) {
    // "A/B/C" gives "B/C", and a lone "A" gives an empty path, which is what ends the walk in
    // Scope::find.
    const auto slash = path.find('/');
    return slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
}

/// The objects a file's paths start from.
struct Scope {
    // In file order; when two roots share a name, paths lead to the first.
    std::vector<SceneObject*> roots;
    // True for a prefab, which has a single root that its paths leave unnamed; false for a scene,
    // whose paths begin with a root's name.
    bool prefab = false;

    /// The object at `path`, or none. A path that runs on into a placeholder sets
    /// `placeholder` to it: what the path names there is not built yet.
    SceneObject* find(std::string_view path, const SceneObject*& placeholder) const {
        // For "Canvas/Page/Title" in a scene, start returns Canvas and leaves "Page/Title", and
        // the loop then goes down one name at a time. A name that is not found makes `at` null and
        // ends the loop.
        SceneObject* at = start(path);
        while (at && !path.empty()) {
            // Tested only while names are left, so a path that ends at a placeholder finds it,
            // while one that continues below it is reported.
            if (at->deferredPrefab()) {
                placeholder = at;
                return nullptr;
            }
            at = at->find(path.substr(0, path.find('/')));
            path = rest(path);
        }
        return at;
    }

private:
    /// The object a path starts from; leaves in `path` the names still to follow from it.
    SceneObject* start(std::string_view& path) const {
        if (roots.empty()) return nullptr;
        if (prefab) {
            // In a prefab "." and an empty path both mean the root, and "Body/Eye" starts among
            // the root's children. Because the root's name is not part of the path, an instance
            // can be renamed without touching the prefab's references.
            if (path == ".") path = {};
            return roots.front();
        }
        const std::string_view first = path.substr(0, path.find('/'));
        path = rest(path);
        for (SceneObject* root : roots)
            if (root->name() == first) return root;
        return nullptr;
    }
};

/// A reference field waiting for the whole file to be built.
struct PendingRef {
    std::string path;
    // A copy, because the Where of the component being read is gone by the time references are
    // resolved.
    Where where;
    std::string field;
    // Writes the found object into the field. It holds the address of the field, or a slot that
    // leads to it, so the component and its arrays must stay where they are until resolve has run.
    std::function<void(SceneObject&, const Where&, const std::string& field)> assign;
    std::function<void()> clear;
};

/// The message for a reference to an object without the component the field needs.
std::string lacking(const std::string& field, const SceneObject& o, const std::string& type) {
    std::string message = "field '" + field + "': object '" + o.path() + "' has no " + type;
    if (o.deferredPrefab())
        message +=
            " (it is a deferred prefab instance, whose components are built only when it "
            "is copied)";
    return message;
}

/// Objects nested deeper than this, across prefab files too, are bad content: building,
/// activating and destroying a hierarchy recurse once per level. Our content nests under 10.
constexpr int kMaxObjectDepth = 64;

/// A number a float field can hold: 1e300 would not survive the conversion.
bool isFloat(const json& v) {
    if (!v.is_number()) return false;
    // Whole numbers pass without a range test: the largest 64-bit integer is far below the largest
    // float, though digits may be lost.
    if (!v.is_number_float()) return true;
    const double d = v.get<double>();
    return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}

/// A number an int field can hold; an unsigned value above the signed range would read back
/// negative.
bool isInt(const json& v) {
    constexpr int kMax = std::numeric_limits<int>::max();
    // The parser stores numbers without a minus sign as unsigned, so 3000000000 is refused here,
    // while -5 goes on to the signed test below. 2.0 fails both, because it is stored as a float.
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax);
    return v.is_number_integer() && v.get<long long>() >= std::numeric_limits<int>::min() &&
           v.get<long long>() <= kMax;
}

std::string describe(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a bool";
        case json::value_t::string:
            return "a text";
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        // Signed, unsigned and floating-point values all end up here.
        default:
            return "a number";
    }
}

/// Reads a component's fields from its JSON object, or a single array element.
class JsonFieldReader final : public FieldVisitor {
public:
    // Keeps references to everything it is given, so the JSON source and the Where must outlive
    // the reader. With `single` set, the source is itself the value of one array element and has
    // no keys to look up.
    JsonFieldReader(const json& source, bool single, const Where& where,
                    const ComponentRegistry& registry, AssetStore& assets,
                    std::vector<PendingRef>& refs)
        : source_(source),
          single_(single),
          where_(where),
          registry_(registry),
          assets_(assets),
          refs_(refs) {}

    /// How many of the object's keys the component's fields read.
    std::size_t usedCount() const { return used_.size(); }
    bool used(std::string_view key) const {
        return std::find(used_.begin(), used_.end(), key) != used_.end();
    }

    void field(const char* name, bool& value) override {
        // A key that is absent leaves the value as the component set it, so defaults belong in the
        // component. The other field methods follow the same rule.
        if (const json* v = lookup(name)) value = expect(*v, v->is_boolean(), name, "a bool");
    }
    void field(const char* name, int& value) override {
        if (const json* v = lookup(name)) {
            // Read at full width and narrowed only after isInt has confirmed the range.
            value = static_cast<int>(expect(*v, isInt(*v), name, "an integer").get<long long>());
        }
    }
    void field(const char* name, float& value) override {
        if (const json* v = lookup(name))
            value = expect(*v, isFloat(*v), name, "a number within a float's range");
    }
    void field(const char* name, double& value) override {
        if (const json* v = lookup(name)) value = expect(*v, v->is_number(), name, "a number");
    }
    void field(const char* name, std::string& value) override {
        if (const json* v = lookup(name)) value = expect(*v, v->is_string(), name, "a text");
    }
    void field(const char* name, Vec2& value) override {
        if (const json* v = lookup(name)) {
            const auto n = numbers(*v, name, 2, 2);
            value = {n[0], n[1]};
        }
    }
    void field(const char* name, Vec3& value) override {
        if (const json* v = lookup(name)) {
            const auto n = numbers(*v, name, 3, 3);
            value = {n[0], n[1], n[2]};
        }
    }
    void field(const char* name, Color& value) override {
        if (const json* v = lookup(name)) {
            // Alpha may be left out: [1, 0, 0] comes back from numbers as 1, 0, 0, 1.
            const auto n = numbers(*v, name, 3, 4);
            value = {n[0], n[1], n[2], n[3]};
        }
    }
    void field(const char* name, Ref<SceneObject>& value) override {
        const json* v = lookup(name);
        if (!v) return;
        // An explicit null clears the reference right away, unlike an absent key, which keeps the
        // default.
        if (v->is_null()) {
            value = nullptr;
            return;
        }
        expect(*v, v->is_string(), name, "a path to an object");
        // The target may not be built yet, so only its path is queued, along with the address of
        // the field to fill.
        refs_.push_back({v->get<std::string>(), where_, name,
                         [&value](SceneObject& o, const Where&, const std::string&) { value = &o; },
                         [&value] { value = nullptr; }});
    }
    void componentField(const char* name, const ComponentSlot& slot) override {
        const json* v = lookup(name);
        if (!v) return;
        if (v->is_null()) {
            slot.set(nullptr);
            return;
        }
        expect(*v, v->is_string(), name, "a path to an object");
        const std::string typeName = componentTypeName(slot.type);
        // The slot is captured by value because these functions run after this call has returned.
        // That the target has the needed component can only be checked then, so the type's name is
        // kept for the message.
        refs_.push_back({v->get<std::string>(), where_, name,
                         [slot, typeName](SceneObject& o, const Where& w, const std::string& f) {
                             Component* c = slot.findOn(o);
                             if (!c) w.fail(lacking(f, o, typeName));
                             slot.set(c);
                         },
                         [slot] { slot.set(nullptr); }});
    }
    void enumField(const char* name, const EnumSlot& slot) override {
        const json* v = lookup(name);
        if (!v) return;
        expect(*v, v->is_string(), name, "a name");
        const auto text = v->get<std::string>();
        // Names must match exactly, including case; a miss lists the accepted ones in the message.
        for (const auto& [n, e] : slot.names) {
            if (n == text) {
                slot.set(e);
                return;
            }
        }
        std::string known;
        for (const auto& [n, e] : slot.names) known += (known.empty() ? "" : ", ") + n;
        where_.fail("field '" + std::string(name) + "': unknown value '" + text + "' (one of " +
                    known + ")");
    }
    void arrayField(const char* name, const ArraySlot& slot) override {
        const json* v = lookup(name);
        if (!v) return;
        expect(*v, v->is_array(), name, "an array");
        // Sized once, before any element is read: queued references hold the addresses of
        // elements, and a later resize could move them.
        slot.resize(v->size());
        for (std::size_t i = 0; i < v->size(); ++i) {
            // Gives elements names such as "points[2]", so that a failure points at the exact
            // entry.
            const std::string element = std::string(name) + "[" + std::to_string(i) + "]";
            // A reader of its own, in single mode, because the element has no key. It shares
            // refs_, so references inside arrays are resolved with all the others.
            JsonFieldReader reader((*v)[i], true, where_, registry_, assets_, refs_);
            slot.element(reader, element.c_str(), i);
        }
    }
    void field(const char* name, Binding& value) override {
        const json* v = lookup(name);
        if (!v) return;
        readBinding(*v, name, value);
    }
    void recordField(const char* name, const RecordSlot& slot) override {
        const json* v = lookup(name);
        if (!v) return;
        expect(*v, v->is_object(), name, "an object");
        // A separate reader keeps the record's keys apart from the component's, so each level
        // checks its own unknown keys. It is not in single mode, which also makes records work as
        // array elements: the element reader hands over the whole element and this one looks up
        // keys inside it.
        JsonFieldReader reader(*v, false, where_, registry_, assets_, refs_);
        slot.visit(reader);
        for (const auto& [key, value] : v->items())
            if (!reader.used(key))
                where_.fail("field '" + std::string(name) + "': unknown field '" + key + "'");
    }
    void assetField(const char* name, const AssetSlot& slot) override {
        const json* v = lookup(name);
        if (!v) return;
        if (v->is_null()) {
            slot.set(nullptr);
            return;
        }
        expect(*v, v->is_string(), name, "a path to an asset");
        try {
            // Loaded at once, as an asset does not depend on the object tree. A load failure is
            // rethrown with the place in the content added.
            slot.set(assets_.load(slot.type, v->get<std::string>()));
        } catch (const AssetError& e) {
            where_.fail("field '" + std::string(name) + "': " + e.what());
        }
    }

private:
    const json* lookup(const char* name) {
        // An array element is the value itself, whatever name is asked for, and is not counted as
        // a used key.
        if (single_) return &source_;
        auto it = source_.find(name);
        if (it == source_.end()) return nullptr;
        // Only a view is stored, so the name passed in must outlive this reader.
        used_.emplace_back(name);
        return &*it;
    }

    // Hands the value back, so the callers can check and convert in one expression.
    const json& expect(const json& v, bool ok, const char* name, const char* wanted) const {
        if (!ok)
            where_.fail("field '" + std::string(name) + "': expected " + wanted + ", got " +
                        describe(v));
        return v;
    }

    std::array<float, 4> numbers(const json& v, const char* name, std::size_t min,
                                 std::size_t max) const {
        bool ok = v.is_array() && v.size() >= min && v.size() <= max;
        if (ok)
            for (const auto& e : v) ok = ok && isFloat(e);
        const std::string wanted =
            (min == max ? std::to_string(min)
                        : std::to_string(min) + " to " + std::to_string(max)) +
            " numbers within a float's range";
        expect(v, ok, name, wanted.c_str());
        // The last entry is 1 for the sake of a color without alpha; vectors do not read the
        // entries they have no use for. The callers allow four numbers at most, which is the size
        // of this array.
        std::array<float, 4> out{0, 0, 0, 1};
        for (std::size_t i = 0; i < v.size(); ++i) out[i] = v[i].get<float>();
        return out;
    }

    std::string componentTypeName(const std::type_info& type) const {
        const ComponentType* registered = registry_.find(std::type_index(type));
        // An unregistered type falls back to the compiler's own type name, whose form differs
        // between compilers.
        return registered ? registered->name : std::string(type.name());
    }

    // Checks the keys and the operation right away, so mistakes there are reported before any path
    // is resolved. Only the target, and an argument that names an object, wait for resolve.
    void readBinding(const json& v, const char* name, Binding& binding) {
        const std::string field = name;
        expect(v, v.is_object(), name, "a binding {\"target\", \"call\", \"arg\"}");
        for (const auto& [key, value] : v.items())
            if (key != "target" && key != "call" && key != "arg")
                where_.fail("field '" + field + "': unknown key '" + key + "'");
        const auto call = v.find("call");
        const auto target = v.find("target");
        if (call == v.end() || !call->is_string())
            where_.fail("field '" + field + "': needs \"call\": \"Class.Operation\"");
        if (target == v.end() || !target->is_string())
            where_.fail("field '" + field + "': needs \"target\": a path to an object");
        const ComponentType* type = nullptr;
        // Also yields the component type the operation belongs to. The queued function below keeps
        // that pointer, so the registry entry must stay in place until resolve.
        const Operation* op = registry_.findOperation(call->get<std::string>(), &type);
        if (!op)
            where_.fail("field '" + field + "': unknown operation '" + call->get<std::string>() +
                        "'");
        binding.operation = call->get<std::string>();
        refs_.push_back({target->get<std::string>(), where_, field,
                         [&binding, type](SceneObject& o, const Where& w, const std::string& f) {
                             // The first component that is an instance of the type becomes the
                             // target when an object carries several.
                             for (const auto& c : o.components()) {
                                 if (type->isInstance(*c)) {
                                     binding.target = c.get();
                                     return;
                                 }
                             }
                             w.fail(lacking(f, o, type->name));
                         },
                         [&binding] { binding.target = nullptr; }});
        const auto arg = v.find("arg");
        // A null argument counts as none, so it is also accepted for an operation that takes no
        // argument.
        binding.hasArgument = arg != v.end() && !arg->is_null();
        if (!binding.hasArgument) return;
        if (op->arity != 1)
            where_.fail("field '" + field + "': " + binding.operation + " takes no argument");
        readArgument(*arg, field, binding);
    }

    void readArgument(const json& arg, const std::string& field, Binding& binding) {
        if (arg.is_boolean()) {
            binding.argument = arg.get<bool>();
        } else if (arg.is_number()) {
            // Whole numbers are held as double too: 3 becomes 3.0.
            binding.argument = arg.get<double>();
        } else if (arg.is_string()) {
            binding.argument = arg.get<std::string>();
        } else if (arg.is_object() && arg.size() == 1 && arg.contains("object") &&
                   arg["object"].is_string()) {
            // An argument that names an object is queued like a reference field and stays unset
            // until the file is complete. The object form must hold the key "object" and nothing
            // else.
            refs_.push_back({arg["object"].get<std::string>(), where_, field,
                             [&binding](SceneObject& o, const Where&, const std::string&) {
                                 binding.argument = Ref<SceneObject>(&o);
                             },
                             [&binding] { binding.argument = std::monostate{}; }});
        } else {
            where_.fail("field '" + field + "': \"arg\" must be a number, bool, text or " +
                        "{\"object\": PATH}");
        }
    }

    const json& source_;
    bool single_;
    const Where& where_;
    const ComponentRegistry& registry_;
    AssetStore& assets_;
    std::vector<PendingRef>& refs_;
    std::vector<std::string_view> used_;
};

/// Copies scene values from one component to another of the same type: the source is read
/// into a stream of values, the copy is written from it in the same order.
class FieldCapture final : public FieldVisitor {
public:
    // One flat stream without names. Objects and assets appear in it as positions in the two lists
    // below, since JSON cannot hold pointers.
    std::vector<json> values;
    std::vector<const SceneObject*> objects;
    std::vector<std::shared_ptr<Asset>> assets;

    void field(const char*, bool& v) override { values.emplace_back(v); }
    void field(const char*, int& v) override { values.emplace_back(v); }
    void field(const char*, float& v) override { values.emplace_back(v); }
    void field(const char*, double& v) override { values.emplace_back(v); }
    void field(const char*, std::string& v) override { values.emplace_back(v); }
    void field(const char*, Vec2& v) override { values.push_back(json::array({v.x, v.y})); }
    void field(const char*, Vec3& v) override { values.push_back(json::array({v.x, v.y, v.z})); }
    void field(const char*, Color& v) override {
        values.push_back(json::array({v.r, v.g, v.b, v.a}));
    }
    void field(const char*, Ref<SceneObject>& v) override { values.push_back(object(v.get())); }
    void componentField(const char*, const ComponentSlot& slot) override {
        values.push_back(component(slot.get()));
    }
    void enumField(const char*, const EnumSlot& slot) override { values.emplace_back(slot.get()); }
    void arrayField(const char* name, const ArraySlot& slot) override {
        // The size goes ahead of the elements, so an array of 4 and 5 is stored as 2, 4, 5 and the
        // receiving side knows how far to resize.
        values.emplace_back(slot.size());
        for (std::size_t i = 0; i < slot.size(); ++i) slot.element(*this, name, i);
    }
    void assetField(const char*, const AssetSlot& slot) override {
        // Only the pointer is taken, so the original and the copy share one asset.
        assets.push_back(slot.get());
        values.emplace_back(assets.size() - 1);
    }
    // Nothing marks where a record begins or ends; both sides visit the same fields in the same
    // order.
    void recordField(const char*, const RecordSlot& slot) override { slot.visit(*this); }
    void field(const char*, Binding& b) override {
        // Stays null when the binding holds no argument, which FieldApply turns back into an empty
        // one.
        json arg;
        if (const auto* d = std::get_if<double>(&b.argument)) arg = *d;
        if (const auto* t = std::get_if<bool>(&b.argument)) arg = *t;
        if (const auto* s = std::get_if<std::string>(&b.argument)) arg = *s;
        if (const auto* o = std::get_if<Ref<SceneObject>>(&b.argument))
            arg = json{{"object", object(o->get())}};
        values.push_back(json{{"target", component(b.target.get())},
                              {"call", b.operation},
                              {"arg", arg},
                              {"has", b.hasArgument}});
    }

private:
    json object(const SceneObject* o) {
        if (!o) return nullptr;
        objects.push_back(o);
        return objects.size() - 1;
    }
    json component(const Component* c) {
        if (!c) return nullptr;
        // A component is stored as its object and its position there: the third component of the
        // first stored object becomes [0, 2]. One that its object does not list is stored as null.
        const auto& list = c->object().components();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == c) return json::array({object(&c->object()), i});
        return nullptr;
    }
};

// Writes a captured stream into another component. Each visit takes the next value, so the reflect
// method has to visit the same fields in the same order on both sides; a field shown only under
// some condition would shift every value after it.
class FieldApply final : public FieldVisitor {
public:
    using Remap = std::unordered_map<const SceneObject*, SceneObject*>;

    FieldApply(const FieldCapture& capture, const Remap& remap)
        : capture_(capture), remap_(remap) {}

    void field(const char*, bool& v) override { v = next().get<bool>(); }
    void field(const char*, int& v) override { v = next().get<int>(); }
    void field(const char*, float& v) override { v = next().get<float>(); }
    void field(const char*, double& v) override { v = next().get<double>(); }
    void field(const char*, std::string& v) override { v = next().get<std::string>(); }
    void field(const char*, Vec2& v) override {
        const json& j = next();
        v = {j[0].get<float>(), j[1].get<float>()};
    }
    void field(const char*, Vec3& v) override {
        const json& j = next();
        v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    }
    void field(const char*, Color& v) override {
        const json& j = next();
        v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
    }
    void field(const char*, Ref<SceneObject>& v) override { v = object(next()); }
    void componentField(const char*, const ComponentSlot& slot) override {
        slot.set(component(next()));
    }
    void enumField(const char*, const EnumSlot& slot) override { slot.set(next().get<int>()); }
    void arrayField(const char* name, const ArraySlot& slot) override {
        const auto size = next().get<std::size_t>();
        // Resized first, as the elements are then filled in place.
        slot.resize(size);
        for (std::size_t i = 0; i < size; ++i) slot.element(*this, name, i);
    }
    void assetField(const char*, const AssetSlot& slot) override {
        slot.set(capture_.assets.at(next().get<std::size_t>()));
    }
    void recordField(const char*, const RecordSlot& slot) override { slot.visit(*this); }
    void field(const char*, Binding& b) override {
        const json& j = next();
        b.target = component(j["target"]);
        b.operation = j["call"].get<std::string>();
        b.hasArgument = j["has"].get<bool>();
        // The JSON type alone tells which kind of argument it was; an object value stands for a
        // reference to a scene object.
        const json& arg = j["arg"];
        if (arg.is_boolean())
            b.argument = arg.get<bool>();
        else if (arg.is_number())
            b.argument = arg.get<double>();
        else if (arg.is_string())
            b.argument = arg.get<std::string>();
        else if (arg.is_object())
            b.argument = Ref<SceneObject>(object(arg["object"]));
        else
            b.argument = std::monostate{};
    }

private:
    // Reading past the end of the stream throws instead of giving a made-up value.
    const json& next() { return capture_.values.at(index_++); }

    // A reference to an object inside the copied tree is turned to that object's copy, and one to
    // an object outside keeps its target. A copied door therefore points at its own handle but
    // still at the same player.
    SceneObject* object(const json& j) const {
        if (j.is_null()) return nullptr;
        const SceneObject* original = capture_.objects.at(j.get<std::size_t>());
        auto it = remap_.find(original);
        return it != remap_.end() ? it->second : const_cast<SceneObject*>(original);
    }
    Component* component(const json& j) const {
        if (j.is_null()) return nullptr;
        SceneObject* o = object(j[0]);
        const auto i = j[1].get<std::size_t>();
        // The position was taken on the original and is looked up on the mapped object; one beyond
        // the end gives none.
        return o && i < o->components().size() ? o->components()[i].get() : nullptr;
    }

    const FieldCapture& capture_;
    const Remap& remap_;
    std::size_t index_ = 0;
};

constexpr std::array<std::string_view, 9> kObjectKeys = {
    "name", "tag", "active", "position", "rotation", "scale", "components", "children", "prefab"};
// An instance may change the common values of the prefab's root but cannot add components or
// children. "deferred" is listed only here, so a plain object that uses it is refused.
constexpr std::array<std::string_view, 8> kPrefabInstanceKeys = {
    "prefab", "name", "tag", "active", "position", "rotation", "scale", "deferred"};

template <std::size_t N>
bool isOneOf(const std::array<std::string_view, N>& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

/// One file being built: its objects, its scope and its references still to resolve.
class FileBuild {
public:
    // The prefab stack is shared by reference with the builds above and below this one, which is
    // how a cycle across several files is noticed. The read function hands out parsed files.
    FileBuild(Engine& engine, std::string file, std::vector<std::string>& prefabStack,
              std::function<const json&(const std::filesystem::path&)> read)
        : engine_(engine),
          file_(std::move(file)),
          prefabStack_(prefabStack),
          read_(std::move(read)) {}

    /// `depth` counts the objects above this one, in this file and the files that hold it.
    std::unique_ptr<SceneObject> object(const json& j, const std::string& parentPath, int depth) {
        // Starts with the parent's path, since the name of this object has not been read yet.
        Where where{file_, parentPath, ""};
        if (!j.is_object()) where.fail("an object must be a JSON object, got " + describe(j));
        // Depths 0 to 63 are accepted. The test comes before any recursion, and the count carries
        // on into prefab files, so splitting a hierarchy over files does not get past the limit.
        if (depth >= kMaxObjectDepth)
            where.fail("objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        // Used for an object that gives no name. For a prefab instance it serves only the
        // messages, as the built object then keeps the name from its prefab.
        std::string name = "Object";
        if (auto it = j.find("name"); it != j.end()) {
            if (!it->is_string()) where.fail("\"name\" must be a text");
            name = it->get<std::string>();
        }
        where.object = parentPath.empty() ? name : parentPath + "/" + name;

        // Branches before the key check because an instance allows a different set of keys.
        if (j.contains("prefab")) return prefabInstance(j, where, depth);
        for (const auto& [key, value] : j.items())
            if (!isOneOf(kObjectKeys, key)) where.fail("unknown key '" + key + "'");

        auto built = std::make_unique<SceneObject>(engine_, name);
        // The object is still detached here, and its children are attached further down.
        applyCommon(j, *built, where);
        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array()) where.fail("\"components\" must be an array");
            for (const auto& c : *it) addComponent(c, *built, where);
        }
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) where.fail("\"children\" must be an array");
            for (const auto& c : *it) {
                // The path and the depth both grow by one level, so a failure deep in the tree
                // still names the full path within the file.
                built->addChild(object(c, where.object, depth + 1));
            }
        }
        return built;
    }

    // Must run after every object of the file has been built and attached. It stops at the first
    // reference that fails; a target that exists but lacks the needed component fails inside
    // assign.
    void resolve(const Scope& scope) {
        for (PendingRef& ref : refs_) {
            const SceneObject* placeholder = nullptr;
            SceneObject* target = scope.find(ref.path, placeholder);
            // Reported apart from a missing object, because the path may well be right: what it
            // names simply does not exist before the prefab is copied.
            if (placeholder)
                ref.where.fail("field '" + ref.field + "': '" + ref.path +
                               "' is inside the deferred prefab instance '" + placeholder->path() +
                               "' (" + placeholder->deferredPrefab()->prefab +
                               "), whose objects are built only when it is copied");
            if (!target)
                ref.where.fail("field '" + ref.field + "': no object at '" + ref.path + "'");
            ref.assign(*target, ref.where, ref.field);
        }
        refs_.clear();
    }

private:
    // Touches only what the JSON names. On a prefab instance this runs after the prefab is built,
    // so values that are not given keep what the prefab set.
    void applyCommon(const json& j, SceneObject& o, const Where& where) {
        // object() has already checked that the name is a text.
        if (auto it = j.find("name"); it != j.end()) o.setName(it->get<std::string>());
        if (auto it = j.find("tag"); it != j.end()) {
            if (!it->is_string()) where.fail("\"tag\" must be a text");
            o.setTag(it->get<std::string>());
        }
        if (auto it = j.find("active"); it != j.end()) {
            if (!it->is_boolean()) where.fail("\"active\" must be a bool");
            o.setActive(it->get<bool>());  // detached: no steps run
        }
        Transform& t = o.transform();
        if (auto it = j.find("position"); it != j.end())
            t.setLocalPosition(vector3(*it, "position", where));
        // Given as Euler angles in degrees, not as a quaternion.
        if (auto it = j.find("rotation"); it != j.end())
            t.setLocalEulerAngles(vector3(*it, "rotation", where));
        if (auto it = j.find("scale"); it != j.end()) t.setLocalScale(vector3(*it, "scale", where));
    }

    static Vec3 vector3(const json& v, const char* key, const Where& where) {
        bool ok = v.is_array() && v.size() == 3;
        if (ok)
            for (const auto& e : v) ok = ok && isFloat(e);
        if (!ok)
            where.fail(std::string("\"") + key + "\" must be 3 numbers within a float's range");
        return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    }

    void addComponent(const json& c, SceneObject& o, const Where& objectWhere) {
        // A copy, so that the component's name does not appear in messages about the object's
        // other parts.
        Where where = objectWhere;
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            where.fail("a component must be an object with \"type\": NAME");
        const std::string typeName = c["type"].get<std::string>();
        const ComponentType* type = engine_.registry().find(typeName);
        if (!type) where.fail("unknown component '" + typeName + "'");
        where.component = typeName;
        // Created on its object before its fields are read, because the queued references need the
        // final address of the fields.
        Component& added = type->create(o);
        JsonFieldReader reader(c, false, where, engine_.registry(), engine_.assets(), refs_);
        added.reflect(reader);
        // The extra one is the "type" key, which no reader asks for here. With "type", "speed" and
        // "size" the object has 3 keys, and two used fields plus one match, so the search for an
        // unknown key is skipped.
        if (reader.usedCount() + 1 == c.size()) return;
        for (const auto& [key, value] : c.items())
            if (key != "type" && !reader.used(key)) where.fail("unknown field '" + key + "'");
    }

    std::unique_ptr<SceneObject> prefabInstance(const json& j, const Where& where, int depth) {
        for (const auto& [key, value] : j.items())
            if (!isOneOf(kPrefabInstanceKeys, key))
                where.fail("unknown key '" + key + "' beside \"prefab\"");
        if (!j["prefab"].is_string()) where.fail("\"prefab\" must be a text");
        const std::string prefab = j["prefab"].get<std::string>();
        // Decided before the prefab is opened, so a deferred instance does not cost a file read.
        if (isDeferred(j, where)) return placeholder(j, prefab, where);
        auto built = buildPrefab(engine_, prefab, prefabStack_, read_, where, depth);
        // The prefab's own references are already resolved at this point, so overriding the name
        // cannot break them.
        applyCommon(j, *built, where);
        return built;
    }

    static bool isDeferred(const json& j, const Where& where) {
        const auto it = j.find("deferred");
        if (it == j.end()) return false;
        if (!it->is_boolean()) where.fail("\"deferred\" must be a bool");
        return it->get<bool>();
    }

    std::unique_ptr<SceneObject> placeholder(const json& j, const std::string& prefab,
                                             const Where& where) {
        // Named in the file, so that paths to it are known without reading the prefab. Its file
        // is looked for only when it is copied: a level scene may hold many of them.
        if (!j.contains("name")) where.fail("a deferred prefab instance needs a \"name\"");
        // Checks the form of the name only, so a bad one is still reported while the scene loads.
        checkPrefabName(prefab, where);
        // The name is left empty for applyCommon to set; the check above makes sure there is one.
        auto made = std::make_unique<SceneObject>(engine_, std::string());
        applyCommon(j, *made, where);
        // Remembers which keys the file gave. If only "position" was given, buildDeferred later
        // moves the copy and leaves its rotation, scale, tag and active state as the prefab has
        // them.
        made->setDeferredPrefab({prefab, j.contains("tag"), j.contains("active"),
                                 j.contains("position"), j.contains("rotation"),
                                 j.contains("scale")});
        return made;
    }

    // Keeps a name relative to the content folder: joining a path with a leading slash would drop
    // the folder. Two dots are refused wherever they stand, so "a..b" fails as well.
    static void checkPrefabName(const std::string& prefab, const Where& where) {
        if (prefab.empty() || prefab.find("..") != std::string::npos || prefab.front() == '/')
            where.fail("bad prefab name '" + prefab + "'");
    }

    static std::filesystem::path prefabFile(const Engine& engine, const std::string& prefab,
                                            const Where& where) {
        checkPrefabName(prefab, where);
        // "enemies/Bat" becomes enemies/Bat.json below the content folder.
        std::filesystem::path file = engine.contentDir() / (prefab + ".json");
        if (!std::filesystem::exists(file)) where.fail("no prefab file '" + file.string() + "'");
        return file;
    }

public:
    // Static, so that SceneLoader can start a build here without an outer file. `where` is the
    // place that asked for the prefab and serves only for failures found before the prefab's own
    // file is being built.
    static std::unique_ptr<SceneObject> buildPrefab(
        Engine& engine, const std::string& prefab, std::vector<std::string>& stack,
        const std::function<const json&(const std::filesystem::path&)>& read, const Where& where,
        int depth) {
        const std::filesystem::path file = prefabFile(engine, prefab, where);
        // The stack holds the prefabs that are being built right now, from the outermost in. If A
        // holds B and B holds A, the second A is found here instead of recursing on. The same
        // prefab twice side by side is fine, as the first has been popped by then.
        if (std::find(stack.begin(), stack.end(), prefab) != stack.end())
            where.fail("prefab '" + prefab + "' contains itself (a cycle in the hierarchy)");
        const json& root = read(file);
        stack.push_back(prefab);
        FileBuild build(engine, file.string(), stack, read);
        auto built = build.object(root, "", depth);
        // Resolved against this tree alone, so a prefab cannot refer to objects of the file that
        // holds it.
        build.resolve(Scope{{built.get()}, true});
        // Skipped when a build throws, which does no harm: the stack is a local of the load that
        // fails with it.
        stack.pop_back();
        return built;
    }

private:
    Engine& engine_;
    std::string file_;
    std::vector<std::string>& prefabStack_;
    std::function<const json&(const std::filesystem::path&)> read_;
    std::vector<PendingRef> refs_;
};

// Copies one object without its children, and creates its components without their field values.
// Those have to wait until remap knows every object of the tree, so each pair of components is
// noted for clone to finish.
void cloneInto(const SceneObject& original, SceneObject& copy, const ComponentRegistry& registry,
               FieldApply::Remap& remap,
               std::vector<std::pair<const Component*, Component*>>& pairs) {
    remap[&original] = &copy;
    // The copy of a placeholder is again a placeholder, with the same record of given keys.
    if (const DeferredPrefab* deferred = original.deferredPrefab())
        copy.setDeferredPrefab(*deferred);
    copy.setTag(original.tag());
    copy.transform().setLocalPosition(original.transform().localPosition());
    copy.transform().setLocalRotation(original.transform().localRotation());
    copy.transform().setLocalScale(original.transform().localScale());
    for (const auto& c : original.components()) {
        // Destroyed components may still sit in the list until they are freed; they are not
        // copied.
        if (!c->isAlive()) continue;
        const ComponentType* type = registry.typeOf(*c);
        if (!type)
            throw ContentError("cannot copy object '" + original.path() +
                               "': it has a component of an unregistered type");
        Component& made = type->create(copy);
        made.setEnabled(c->enabled());
        pairs.emplace_back(c.get(), &made);
    }
}

/// The whole file, read in one go into a buffer of its size.
std::string readText(const std::filesystem::path& file) {
    std::error_code error;
    // The error_code form does not throw, so a missing file and a folder both end in the
    // ContentError below.
    const std::uintmax_t size = std::filesystem::file_size(file, error);  // fails on a folder
    // Binary mode keeps the byte count equal to the file size, as line ends are not translated.
    std::ifstream in(file, std::ios::binary);
    if (error || !in) throw ContentError(file.string() + ": cannot be read");
    std::string text(static_cast<std::size_t>(size), '\0');
    // A file that became shorter since its size was taken fails here. An empty file passes and is
    // then refused by the parser.
    if (!in.read(text.data(), static_cast<std::streamsize>(size)))
        throw ContentError(file.string() + ": cannot be read");
    return text;
}

}  // namespace

namespace {

/// A parsed scene or prefab file, as kept on an asset shelf.
struct ParsedFile : Asset {
    // The document is shared and constant, so the shelf and the loader's own map can hold the same
    // one without a copy.
    explicit ParsedFile(json parsed) : content(std::make_shared<const json>(std::move(parsed))) {}
    std::shared_ptr<const json> content;
};

}  // namespace

// Looks in the loader's own map first, then on the shelf if the caller allows it and there is one,
// and reads the disk last. A file that fails to parse is stored in neither, so the next request
// reads it again.
const json& SceneLoader::readFile(const std::filesystem::path& file, bool shelved) {
    // The document sits behind a pointer, so the reference returned stays good when nested prefabs
    // add more entries to the map.
    if (auto it = files_.find(file); it != files_.end()) return *it->second;
    AssetShelf* shelf = shelved ? engine_.assets().shelf() : nullptr;
    const std::type_index kind(typeid(ParsedFile));
    if (shelf) {
        // The cast holds because entries are looked up by the type ParsedFile, which only this
        // source file can name.
        if (auto kept = std::static_pointer_cast<ParsedFile>(shelf->find(kind, file.string())))
            return *files_.emplace(file, kept->content).first->second;
    }
    const std::string text = readText(file);
    json parsed;
    try {
        parsed = parseJsonText(text);
    } catch (const JsonTextError& e) {
        throw ContentError(file.string() + ": malformed JSON: " + e.what());
    }
    auto read = std::make_shared<ParsedFile>(std::move(parsed));
    if (shelf) shelf->keep(kind, file.string(), read);
    return *files_.emplace(file, read->content).first->second;
}

std::unique_ptr<Scene> SceneLoader::loadScene(const std::filesystem::path& file, std::string name,
                                              int buildIndex) {
    const json& root = readFile(file, true);
    const Where where{file.string(), "", ""};
    if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array())
        where.fail("a scene file must be {\"objects\": [ ... ]}");
    // "objects" is the only key allowed, so a misspelt extra key is an error and not silently
    // ignored.
    for (const auto& [key, value] : root.items())
        if (key != "objects") where.fail("unknown key '" + key + "'");

    auto scene = std::make_unique<Scene>(std::move(name), buildIndex);
    std::vector<std::string> stack;
    FileBuild build(engine_, file.string(), stack,
                    [this](const std::filesystem::path& f) -> const json& { return readFile(f); });
    Scope scope;
    for (const auto& o : root["objects"]) {
        // The scene takes ownership at once, so a failure in a later object frees the earlier ones
        // with it. Moving the owning pointer does not move the object, so addresses held by queued
        // references stay good.
        SceneObject& added = scene->addRoot(build.object(o, "", 0));
        scope.roots.push_back(&added);
    }
    // Runs after the last root, so an object may refer to a root that comes later in the file.
    build.resolve(scope);
    return scene;
}

// Starts with an empty stack and depth 0. No file asked for this prefab, so its name stands in the
// place of the file in messages.
std::unique_ptr<SceneObject> SceneLoader::buildPrefab(std::string_view prefab) {
    std::vector<std::string> stack;
    return FileBuild::buildPrefab(
        engine_, std::string(prefab), stack,
        [this](const std::filesystem::path& f) -> const json& { return readFile(f); },
        Where{std::string(prefab), "", ""}, 0);
}

// The object passed in must be a placeholder, as its deferred record is read without a check. The
// prefab is built in full, references included, and then gets the values the placeholder's file
// gave.
std::unique_ptr<SceneObject> SceneLoader::buildDeferred(const SceneObject& placeholder) {
    const DeferredPrefab& deferred = *placeholder.deferredPrefab();
    auto built = buildPrefab(deferred.prefab);
    // Copied without a flag, since a placeholder cannot be built without a name.
    built->setName(placeholder.name());
    if (deferred.tag) built->setTag(placeholder.tag());
    if (deferred.active) built->setActive(placeholder.activeSelf());  // detached: no steps run
    const Transform& from = placeholder.transform();
    Transform& to = built->transform();
    if (deferred.position) to.setLocalPosition(from.localPosition());
    if (deferred.rotation) to.setLocalRotation(from.localRotation());
    if (deferred.scale) to.setLocalScale(from.localScale());
    return built;
}

std::unique_ptr<SceneObject> SceneLoader::clone(const SceneObject& original) {
    FieldApply::Remap remap;
    std::vector<std::pair<const Component*, Component*>> pairs;
    const ComponentRegistry& registry = engine_.registry();

    // A std::function, because the lambda has to call itself for the children.
    std::function<std::unique_ptr<SceneObject>(const SceneObject&)> copyTree =
        [&](const SceneObject& from) {
            auto copy = std::make_unique<SceneObject>(engine_, from.name());
            copy->setActive(from.activeSelf());
            cloneInto(from, *copy, registry, remap, pairs);
            for (const auto& child : from.children()) {
                // Children already destroyed but not yet freed are left out of the copy.
                if (child->isDestroyed()) continue;
                copy->addChild(copyTree(*child));
            }
            return copy;
        };
    auto copy = copyTree(original);
    // Starts only when the whole tree is copied: a component on the first object may refer to one
    // on the last, and remap must know both by then.
    for (const auto& [from, to] : pairs) {
        FieldCapture capture;
        // reflect is not const because the same method also writes fields. The capture only reads
        // them, so the original is left unchanged.
        const_cast<Component*>(from)->reflect(capture);
        FieldApply apply(capture, remap);
        to->reflect(apply);
    }
    return copy;
}

}  // namespace engine
