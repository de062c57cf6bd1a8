/*
 * Turns published values into the text that read-outs, listings and error messages show.
 * FormatField takes a FieldRef, picks the printer for the kind it holds, and passes numbers and
 * points to the FormatValue overloads, lists to Bracketed and references to PathOrNull. The
 * functions keep no state and only read through the pointers they are given, so those must stay
 * valid for the length of the call.
 */
#include "engine/data/published.h"

#include <cxxabi.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/data/color_hex.h"
#include "engine/physics/layers.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"

namespace engine {

// Defined out of line because published.h only has the inspector's view of Component, while
// reaching the object needs the full class.
GameObject* detail::OwnerOf(const Component* c) {
    return c ? &c->gameObject() : nullptr;
}

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so the pointer must release it with free, not
    // delete.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    // When demangling fails, the raw name from type_info is used, so the result is still some
    // text.
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Cuts after the last "::": in "game::Sc_Elevator" it is found at 4, so the name starts at 6.
    // A name without one is returned whole.
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string FormatValue(bool v) {
    return v ? "true" : "false";
}

std::string FormatValue(int64_t v) {
    return std::to_string(v);
}

namespace {
// F stays the field's own type because to_chars picks the fewest digits that read back to that
// type: 0.1f prints as "0.1", but widened to double it would print as "0.10000000149011612".
template <typename F>
std::string FormatReal(F v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    if (v == 0) return "0";  // also folds -0
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (res.ec != std::errc()) return "0";
    return std::string(buf, res.ptr);
}

// From a root, with the leading "/" the data and `set` read as "from a root", so a printed
// reference can be written back as it stands.
std::string PathOrNull(const GameObject* o) {
    if (!o) return "null";
    // Appending, not `"/" + string`: GCC 12 misreads that insert-at-front as an overlapping copy.
    std::string out = "/";
    out += o->Path();
    return out;
}

// `item` must return a std::string, since the separator beside it is a plain character pointer. An
// empty list gives "[]".
template <typename List, typename Item>
std::string Bracketed(const List& list, Item item) {
    std::string out = "[";
    for (size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + item(list[i]);
    return out + "]";
}

// Walks the bits from layer 0 up, so names come out in layer order. A layer without a name shows
// as its number: a mask of 32 with layer 5 unnamed gives "5".
std::string MaskNames(uint32_t mask) {
    std::string out;
    for (int layer = 0; layer < 32; ++layer)
        if (mask & LayerMask(layer)) {
            const std::string_view name = LayerToName(layer);
            out += (out.empty() ? "" : " | ") + (name.empty() ? std::to_string(layer) : std::string(name));
        }
    return out.empty() ? "none" : out;
}
}  // namespace

// Appended, not `"\"" + string`: GCC 12 misreads that insert-at-front as an overlapping copy.
std::string Quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

std::string FormatValue(double v) {
    return FormatReal(v);
}
std::string FormatValue(float v) {
    return FormatReal(v);
}

// Built by appending: GCC 12 warns falsely about `"(" + string`, an insert at the front.
std::string FormatValue(Vector2 v) {
    std::string out = "(";
    out += FormatValue(v.x);
    out += ", ";
    out += FormatValue(v.y);
    out += ')';
    return out;
}

std::string FormatValue(Vector3 v) {
    std::string out = "(";
    out += FormatValue(v.x);
    out += ", ";
    out += FormatValue(v.y);
    out += ", ";
    out += FormatValue(v.z);
    out += ')';
    return out;
}

// std::visit needs an overload for each kind in FieldRef, so a kind added there needs a printer
// here too.
std::string FormatField(const FieldRef& field) {
    struct Printer {
        std::string operator()(bool* v) const { return FormatValue(*v); }
        // The cast picks the int64_t overload; a plain int converts equally well to bool, float or
        // double, and the call would be ambiguous.
        std::string operator()(int* v) const { return FormatValue(static_cast<int64_t>(*v)); }
        std::string operator()(float* v) const { return FormatValue(*v); }
        std::string operator()(double* v) const { return FormatValue(*v); }
        std::string operator()(std::string* v) const { return *v; }
        std::string operator()(Vector2* v) const { return FormatValue(*v); }
        std::string operator()(Vector3* v) const { return FormatValue(*v); }
        std::string operator()(Color* v) const { return std::string(FormatColorHex(*v).View()); }
        std::string operator()(std::vector<float>* v) const {
            return Bracketed(*v, [](float f) { return FormatValue(f); });
        }
        std::string operator()(std::vector<Vector3>* v) const {
            return Bracketed(*v, [](Vector3 p) { return FormatValue(p); });
        }
        std::string operator()(std::vector<std::string>* v) const {
            return Bracketed(*v, [](const std::string& s) { return s; });
        }
        std::string operator()(TextArray a) const {
            return Bracketed(std::span<std::string>(a.items, a.count),
                             [](const std::string& s) { return s; });
        }
        std::string operator()(LayerMasks m) const {
            return Bracketed(std::span<uint32_t>(m.masks, m.count), MaskNames);
        }
        std::string operator()(ChoiceRef c) const {
            // The sign is tested before the cast, as a negative index would turn into a huge
            // size_t. An index outside the names prints as a number: with three names, 1 gives the
            // second name and 5 gives "5".
            return *c.value >= 0 && static_cast<size_t>(*c.value) < c.names.size()
                       ? std::string(c.names[static_cast<size_t>(*c.value)])
                       : std::to_string(*c.value);
        }
        std::string operator()(ObjectRef r) const { return PathOrNull(r.get(r.slot)); }
        std::string operator()(ClipRef c) const { return *c.slot ? (*c.slot)->name : "null"; }
        std::string operator()(TemplateRef t) const { return *t.slot ? (*t.slot)->Name() : "null"; }
        std::string operator()(ObjectRefList r) const {
            std::string out = "[";
            // An unset entry keeps its place as "null", so positions in the text match indexes in
            // the list.
            for (size_t i = 0, n = r.size(r.list); i < n; ++i)
                out += (i ? ", " : "") + PathOrNull(r.get(r.list, i));
            return out + "]";
        }
    };
    return std::visit(Printer{}, field);
}

// Read-outs are included along with writable fields; only operations are left out. A component
// with nothing but operations gives "(none)".
std::string FieldLister::FieldNames() const {
    std::string out;
    for (const Entry& e : entries)
        if (!e.operation) out += (out.empty() ? "" : ", ") + e.name;
    return out.empty() ? "(none)" : out;
}

}  // namespace engine
