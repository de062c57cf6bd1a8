#pragma once
/// Components publish fields and operations by name, so that data files, scripts, tests and
/// on-screen controls reach them without knowing the component's type. A component lists them once,
/// in Inspect(), by reference; each kind of visitor does its own thing with that one list: the data
/// reader fills fields from JSON, `get` and `list` print them, `set` writes one, a control calls an
/// operation.
///
/// Three ways to publish a field:
/// - Field(name, member): read and written in place.
/// - Value(name, expression): a read-out; visitors print it, nobody can write it.
/// - Property(name, current, setter) and Choice(name, enumMember, names): written through the
///   component's own code, for fields whose change must do something (an enum kept as a name, a
///   body type that rebuilds the body).
/// References to other objects (`Ref`, `RefList`) are written in data as object paths and resolved
/// once the whole tree is built; see field_io.h.
///
/// Visiting happens on the game thread; nothing a visitor is handed outlives the call.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "engine/math.h"
#include "engine/scene/game_object.h"

namespace engine {

class Template;
struct AudioClip;

/// "Sc_Elevator" for game::Sc_Elevator: the class name without namespaces.
std::string ShortTypeName(const std::type_info& type);

/// The values a number may take from data or a script, for fields whose size drives an allocation or
/// a loop (a stop count, a floor count). Every number is also held to the data reader's general
/// bound.
struct Limits {
    double min, max;
};

/// A list of layer masks, written in data as lists of layer names.
struct LayerMasks {
    uint32_t* masks;
    size_t count;
};

/// An enumeration published by its names; `value` indexes `names`.
struct ChoiceRef {
    int* value;
    std::span<const std::string_view> names;
};

/// A fixed number of texts (a pair of pictures, a door's two sprites).
struct TextArray {
    std::string* items;
    size_t count;
};

/// One reference to another scene object: the object, its transform or one of its components.
struct ObjectRef {
    const std::type_info* type;  // of what is held: GameObject, Transform or a component class
    void* slot;
    GameObject* (*get)(const void* slot);
    /// False when `object` is not null and lacks what the slot holds; `nth` picks among several
    /// components of the class on one object (0 the first).
    bool (*set)(void* slot, GameObject* object, int nth);
};

/// A list of references; fixed lists (std::array) refuse another length.
struct ObjectRefList {
    const std::type_info* type;
    void* list;
    size_t (*size)(const void* list);
    bool (*resize)(void* list, size_t n);
    GameObject* (*get)(const void* list, size_t i);
    bool (*set)(void* list, size_t i, GameObject* object, int nth);
};

/// A sound from the audio library, written in data by its name ("click"); stays null (silent) when
/// the run has no sound or the library lacks it.
struct ClipRef {
    const AudioClip** slot;
};

/// A scene template the component copies at run time, written in data by the template's name.
struct TemplateRef {
    const Template** slot;
};

using FieldRef = std::variant<bool*, int*, float*, double*, std::string*, Vector2*, Vector3*, Color*,
                              std::vector<float>*, std::vector<Vector3>*, std::vector<std::string>*,
                              TextArray, LayerMasks, ChoiceRef, ObjectRef, ObjectRefList, TemplateRef, ClipRef>;

namespace detail {
/// The object `c` sits on; null for null.
GameObject* OwnerOf(const Component* c);
template <typename T>
GameObject* ObjectOf(T* p) {
    if constexpr (std::is_same_v<T, GameObject>) {
        return p;
    } else if constexpr (requires { p->gameObject(); }) {
        return p ? &p->gameObject() : nullptr;
    } else {
        // An interface a component implements: the component is found from it.
        return OwnerOf(dynamic_cast<const Component*>(p));
    }
}
template <typename T>
bool PickFrom(GameObject* o, T*& out, int nth) {
    if (!o) {
        out = nullptr;
        return true;
    }
    if constexpr (std::is_same_v<T, GameObject>) {
        out = o;
    } else if constexpr (std::is_same_v<T, Transform>) {
        out = &o->transform();
    } else {
        T* c = nullptr;
        for (const auto& owned : o->Components())
            if (auto* t = dynamic_cast<T*>(owned.get()); t && nth-- == 0) {
                c = t;
                break;
            }
        if (!c) return false;
        out = c;
    }
    return true;
}
template <typename T>
ObjectRef MakeRef(T*& slot) {
    return {&typeid(T), &slot, [](const void* s) { return ObjectOf(*static_cast<T* const*>(s)); },
            [](void* s, GameObject* o, int nth) { return PickFrom<T>(o, *static_cast<T**>(s), nth); }};
}
template <typename T>
ObjectRefList MakeRefList(std::vector<T*>& list) {
    using L = std::vector<T*>;
    return {&typeid(T), &list, [](const void* l) { return static_cast<const L*>(l)->size(); },
            [](void* l, size_t n) { return static_cast<L*>(l)->resize(n), true; },
            [](const void* l, size_t i) { return ObjectOf((*static_cast<const L*>(l))[i]); },
            [](void* l, size_t i, GameObject* o, int nth) { return PickFrom<T>(o, (*static_cast<L*>(l))[i], nth); }};
}
template <typename T, size_t N>
ObjectRefList MakeRefList(std::array<T*, N>& list) {
    using L = std::array<T*, N>;
    return {&typeid(T), &list, [](const void*) { return N; }, [](void*, size_t n) { return n == N; },
            [](const void* l, size_t i) { return ObjectOf((*static_cast<const L*>(l))[i]); },
            [](void* l, size_t i, GameObject* o, int nth) { return PickFrom<T>(o, (*static_cast<L*>(l))[i], nth); }};
}
}  // namespace detail

class Inspector {
public:
    virtual ~Inspector() = default;

    /// Every field reaches the visitor here. `readOnly` fields must not be written; a visitor that
    /// writes one sets m_wrote so Property/Choice can hand the change to the component.
    virtual void Visit(std::string_view name, FieldRef field, bool readOnly) = 0;
    /// An operation a control can be bound to. `call` is only used during the visit.
    virtual void Operation(std::string_view, const std::function<void()>&) {}
    /// Visitors that only call operations skip the field bookkeeping.
    virtual bool WantsFields() const { return true; }

    void Field(std::string_view name, bool& v) { Visit(name, &v, false); }
    void Field(std::string_view name, int& v) { Visit(name, &v, false); }
    void Field(std::string_view name, float& v) { Visit(name, &v, false); }
    /// A number held to `limits` when it is written.
    void Field(std::string_view name, int& v, Limits limits) { Limited(name, &v, limits); }
    void Field(std::string_view name, float& v, Limits limits) { Limited(name, &v, limits); }
    void Field(std::string_view name, double& v) { Visit(name, &v, false); }
    void Field(std::string_view name, std::string& v) { Visit(name, &v, false); }
    void Field(std::string_view name, Vector2& v) { Visit(name, &v, false); }
    void Field(std::string_view name, Vector3& v) { Visit(name, &v, false); }
    void Field(std::string_view name, Color& v) { Visit(name, &v, false); }
    void Field(std::string_view name, std::vector<float>& v) { Visit(name, &v, false); }
    void Field(std::string_view name, std::vector<Vector3>& v) { Visit(name, &v, false); }
    void Field(std::string_view name, std::vector<std::string>& v) { Visit(name, &v, false); }
    template <size_t N>
    void Field(std::string_view name, std::array<std::string, N>& v) {
        Visit(name, TextArray{v.data(), N}, false);
    }
    template <size_t N>
    void Masks(std::string_view name, std::array<uint32_t, N>& v) {
        Visit(name, LayerMasks{v.data(), N}, false);
    }

    /// A read-out: printed, never written.
    template <typename T>
    void Value(std::string_view name, T value) {
        if (!WantsFields()) return;
        if constexpr (std::is_convertible_v<T, std::string_view> && !std::is_same_v<T, bool>) {
            std::string text{std::string_view(value)};
            Visit(name, &text, true);
        } else {
            Visit(name, &value, true);
        }
    }
    /// Written through `set` so the component can react. A setter may return a std::string: a
    /// non-empty one says why the value was refused, and the visitor reports it (SetError()).
    template <typename T, typename Setter>
    void Property(std::string_view name, T current, Setter&& set) {
        if (!WantsFields()) return;
        m_wrote = false;
        Visit(name, &current, false);
        if (!m_wrote) return;
        if constexpr (std::is_same_v<decltype(set(current)), std::string>) {
            std::string why = set(current);
            if (!why.empty() && m_setError.empty()) m_setError = std::move(why), m_setErrorField = name;
        } else {
            set(current);
        }
    }
    /// The first refusal of a Property setter during this visitor's walks, and its field.
    const std::string& SetError() const { return m_setError; }
    std::string_view SetErrorField() const { return m_setErrorField; }
    template <typename E, size_t N>
    void Choice(std::string_view name, E& value, const std::array<std::string_view, N>& names) {
        if (!WantsFields()) return;
        int v = static_cast<int>(value);
        m_wrote = false;
        Visit(name, ChoiceRef{&v, names}, false);
        if (m_wrote) value = static_cast<E>(v);
    }
    template <typename T>
    void Ref(std::string_view name, T*& slot) {
        if (WantsFields()) Visit(name, detail::MakeRef(slot), false);
    }
    void Clip(std::string_view name, const AudioClip*& slot) {
        if (WantsFields()) Visit(name, ClipRef{&slot}, false);
    }
    void Template(std::string_view name, const engine::Template*& slot) {
        if (WantsFields()) Visit(name, TemplateRef{&slot}, false);
    }
    template <typename List>
    void RefList(std::string_view name, List& list) {
        if (WantsFields()) Visit(name, detail::MakeRefList(list), false);
    }

    /// Lets a visitor stop the walk early once it has found what it looks for.
    bool Done() const { return m_done; }
    /// While a visitor is inside Visit: the limits of that field, or null.
    const Limits* FieldLimits() const { return m_limits; }

protected:
    template <typename T>
    void Limited(std::string_view name, T* v, Limits limits) {
        m_limits = &limits;
        Visit(name, v, false);
        m_limits = nullptr;
    }

    bool m_done = false;
    bool m_wrote = false;
    const Limits* m_limits = nullptr;
    std::string m_setError;
    std::string_view m_setErrorField;
};

/// Formats numbers the way every read-out of the game prints them: plain decimal, shortest form
/// that reads back to the same value, booleans as true/false, points as (x, y, z).
std::string FormatValue(bool v);
std::string FormatValue(int64_t v);
std::string FormatValue(double v);
std::string FormatValue(float v);
std::string FormatValue(Vector2 v);
std::string FormatValue(Vector3 v);

/// `text` in double quotes, the way messages name what was written.
std::string Quoted(std::string_view text);

/// A field as a read-out line shows it: numbers and points as above, texts as they are, colours
/// as "#rrggbbaa", lists in brackets, references as object paths ("null" when unset).
std::string FormatField(const FieldRef& field);

/// Reads one field by name as text.
class FieldReader final : public Inspector {
public:
    explicit FieldReader(std::string_view wanted) : m_wanted(wanted) {}
    void Visit(std::string_view name, FieldRef field, bool) override {
        if (m_done || name != m_wanted) return;
        m_value = FormatField(field);
        m_done = true;
    }
    bool Found() const { return m_done; }
    const std::string& Value() const { return m_value; }

private:
    std::string_view m_wanted;
    std::string m_value;
};

/// Every published name of a component, in the order it lists them.
class FieldLister final : public Inspector {
public:
    struct Entry {
        std::string name;
        std::string value;  // empty for operations
        bool readOnly = false;
        bool operation = false;
    };
    void Visit(std::string_view name, FieldRef field, bool readOnly) override {
        entries.push_back({std::string(name), FormatField(field), readOnly, false});
    }
    void Operation(std::string_view name, const std::function<void()>&) override {
        entries.push_back({std::string(name), {}, false, true});
    }
    /// "a, b, c": the field names, for messages about a name that is not there.
    std::string FieldNames() const;
    std::vector<Entry> entries;
};

/// Calls one operation by name.
class OperationInvoker final : public Inspector {
public:
    explicit OperationInvoker(std::string_view wanted) : m_wanted(wanted) {}
    void Visit(std::string_view, FieldRef, bool) override {}
    bool WantsFields() const override { return false; }
    void Operation(std::string_view n, const std::function<void()>& call) override {
        if (m_done || n != m_wanted) return;
        m_done = true;
        call();
    }
    bool Invoked() const { return m_done; }

private:
    std::string_view m_wanted;
};

/// Finds whether a component publishes an operation, without calling it.
class OperationFinder final : public Inspector {
public:
    explicit OperationFinder(std::string_view wanted) : m_wanted(wanted) {}
    void Visit(std::string_view, FieldRef, bool) override {}
    bool WantsFields() const override { return false; }
    void Operation(std::string_view n, const std::function<void()>&) override {
        if (n == m_wanted) m_done = true;
    }
    bool Found() const { return m_done; }

private:
    std::string_view m_wanted;
};

}  // namespace engine
