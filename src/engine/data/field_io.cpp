/*
 * Turns JSON values into the fields of scene components, for whole blocks from data files and for
 * single values from a script. ReadFields and WriteField each build an Applier and an inspector,
 * then let the component's Inspect hand over its fields; std::visit picks the Put overload that
 * fits the field's type. Faults go to a shared DataReader, which keeps the first. References read
 * with a ReferenceResolver are only queued, so Resolve must run once the reading is done, while a
 * script write looks them up at once. Nothing is rolled back: fields written before a fault keep
 * their new values.
 */
#include "engine/data/field_io.h"

#include <algorithm>
#include <charconv>

#include "engine/audio/audio_system.h"
#include "engine/engine.h"
#include "engine/physics/layers.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"

namespace engine {

namespace {

using Json = nlohmann::json;


// The words for what a reference expects, article included, so a fault can end in "expected an
// object" or "expected a " and the type's short name.
std::string What(const std::type_info& type) {
    return type == typeid(GameObject) ? "an object" : "a " + ShortTypeName(type);
}

/// Puts one JSON value into one field. References are handed to `refs` (or resolved at once when
/// `refs` is null, as a script does).
class Applier {
public:
    Applier(DataReader& reader, ReferenceResolver* refs, World* world, GameObject* from)
        : m_r(reader), m_refs(refs), m_world(world), m_from(from) {}

    // `limits` replaces those of the previous call, so one Applier can serve all the fields of a
    // component without a range leaking from one to the next. `at` is the JSON path used in
    // faults.
    bool Apply(FieldRef field, const Json& v, const std::string& at, const Limits* limits = nullptr) {
        m_limits = limits;
        return std::visit([&](auto f) { return Put(f, v, at); }, field);
    }

private:
    bool Put(bool* f, const Json& v, const std::string& at) { return m_r.BoolIn(v, at, *f); }
    bool Put(int* f, const Json& v, const std::string& at) {
        // Without limits the reader's default range applies, -1000000000 to 1000000000.
        if (!m_limits) return m_r.IntIn(v, at, *f);
        return m_r.IntIn(v, at, *f, static_cast<int>(m_limits->min), static_cast<int>(m_limits->max));
    }
    bool Put(float* f, const Json& v, const std::string& at) {
        // Read into a local first, so a number outside the limits leaves the field as it was. Both
        // ends are allowed: with limits 0 to 1, the value 1 passes and 1.5 is refused.
        float n = 0;
        if (!m_r.NumberIn(v, at, n)) return false;
        if (m_limits && (n < m_limits->min || n > m_limits->max))
            return m_r.Fail(at, "must be from " + FormatValue(m_limits->min) + " to " + FormatValue(m_limits->max));
        *f = n;
        return true;
    }
    bool Put(double* f, const Json& v, const std::string& at) { return m_r.NumberIn(v, at, *f); }
    bool Put(std::string* f, const Json& v, const std::string& at) { return m_r.TextIn(v, at, *f); }
    bool Put(Vector2* f, const Json& v, const std::string& at) { return m_r.PointIn(v, at, *f); }
    bool Put(Vector3* f, const Json& v, const std::string& at) { return m_r.PointIn(v, at, *f); }
    bool Put(Color* f, const Json& v, const std::string& at) { return m_r.ColorIn(v, at, *f); }
    bool Put(std::vector<float>* f, const Json& v, const std::string& at) {
        std::vector<float> n = m_r.NumbersIn(v, at);
        // NumbersIn returns the list rather than a success flag, so Ok() is what tells a bad list
        // from an empty one. The field keeps its old list on a fault.
        if (!m_r.Ok()) return false;
        *f = std::move(n);
        return true;
    }
    // Reads a list of any length by calling the Put overload for T on each item. The items gather
    // in a separate vector and move into `out` at the end, so one bad item leaves the old list
    // whole, and an empty JSON list empties the field.
    template <typename T>
    bool Each(const Json& v, const std::string& at, std::vector<T>& out) {
        if (!v.is_array()) return m_r.Fail(at, "expected a list");
        std::vector<T> items(v.size());
        for (size_t i = 0; i < v.size(); ++i)
            if (!Put(&items[i], v[i], DataReader::Item(at, i))) return false;
        out = std::move(items);
        return true;
    }
    bool Put(std::vector<Vector3>* f, const Json& v, const std::string& at) { return Each(v, at, *f); }
    bool Put(std::vector<std::string>* f, const Json& v, const std::string& at) { return Each(v, at, *f); }
    bool Put(TextArray a, const Json& v, const std::string& at) {
        // The array belongs to the component and has a fixed size, so the list must match it
        // exactly. Texts are written in place: if item 2 is faulty, items 0 and 1 have already
        // changed.
        if (!v.is_array() || v.size() != a.count)
            return m_r.Fail(at, "expected a list of " + std::to_string(a.count) + " texts");
        for (size_t i = 0; i < a.count; ++i)
            if (!m_r.TextIn(v[i], DataReader::Item(at, i), a.items[i])) return false;
        return true;
    }
    bool Put(LayerMasks m, const Json& v, const std::string& at) {
        if (!v.is_array() || v.size() != m.count)
            return m_r.Fail(at, "expected " + std::to_string(m.count) + " layer masks");
        for (size_t i = 0; i < m.count; ++i) {
            const std::string where = DataReader::Item(at, i);
            const Json& names = v[i];
            uint32_t mask = 0;
            // An entry is either one layer name or a list of names, and a lone name runs through
            // the loop below as a list of one. Its fault path then has no inner index: `masks[0]`
            // for a lone name, `masks[0][1]` for the second name of a list.
            const bool one = names.is_string();
            if (!one && !names.is_array()) return m_r.Fail(where, "expected a layer name or a list of them");
            for (size_t n = 0; n < (one ? 1 : names.size()); ++n) {
                const Json& name = one ? names : names[n];
                const std::string nameAt = one ? where : DataReader::Item(where, n);
                std::string text;
                if (!m_r.TextIn(name, nameAt, text)) return false;
                const int layer = NameToLayer(text);
                if (layer < 0) return m_r.Fail(nameAt, "no layer is called " + Quoted(text));
                // Names combine with OR, so repeating one changes nothing, and an empty list
                // leaves the mask at 0.
                mask |= LayerMask(layer);
            }
            m.masks[i] = mask;
        }
        return true;
    }
    // The file holds the choice's name and the field holds its position in `names`: with names a,
    // b, c, the text "b" stores 1. A name that is not found leaves the value alone, and the fault
    // lists the names that would do.
    bool Put(ChoiceRef c, const Json& v, const std::string& at) {
        std::string name;
        if (!m_r.TextIn(v, at, name)) return false;
        auto it = std::find(c.names.begin(), c.names.end(), name);
        if (it != c.names.end()) {
            *c.value = static_cast<int>(it - c.names.begin());
            return true;
        }
        std::string list;
        for (std::string_view n : c.names) list += (list.empty() ? "" : ", ") + Quoted(n);
        return m_r.Fail(at, "expected one of " + list);
    }
    bool Put(TemplateRef t, const Json& v, const std::string& at) {
        // JSON null clears the slot and counts as success; the comma makes the assignment happen
        // before true is returned.
        if (v.is_null()) return *t.slot = nullptr, true;
        std::string name;
        if (!m_r.TextIn(v, at, name)) return false;
        // Without a world no template can be found, so any name is then a fault.
        const Template* found = m_world ? m_world->FindTemplate(name) : nullptr;
        if (!found) return m_r.Fail(at, "no template is called " + Quoted(name));
        *t.slot = found;
        return true;
    }
    bool Put(ClipRef c, const Json& v, const std::string& at) {
        if (v.is_null()) return *c.slot = nullptr, true;
        std::string name;
        if (!m_r.TextIn(v, at, name)) return false;
        // Without any sound (a tool, a test with no audio) every clip stays empty and plays nothing;
        // so does one whose recipe could not be read, which the library reported when it loaded.
        // A name the library never had is a slip in this file, which would otherwise play nothing
        // without a word.
        const AudioSystem* audio = m_world ? m_world->engine().Audio() : nullptr;
        *c.slot = audio ? audio->Clip(name) : nullptr;
        if (audio && audio->Unknown(name)) return m_r.Fail(at, "no sound is called " + Quoted(name));
        return true;
    }
    bool Put(ObjectRef r, const Json& v, const std::string& at) {
        std::string path;
        if (v.is_null()) return r.set(r.slot, nullptr, 0), true;
        if (!m_r.TextIn(v, at, path)) return m_r.Fail(at, "expected an object path or null");
        // True here means only that the path was queued. Whether the object exists, and has the
        // wanted type, comes out in ReferenceResolver::Resolve.
        if (m_refs) return m_refs->Add(r, path, m_from, at), true;
        int nth = 0;
        GameObject* o = m_world ? FindObjectAtPath(*m_world, m_from, path, &nth) : nullptr;
        if (!o) return m_r.Fail(at, "no object at " + Quoted(path));
        if (!r.set(r.slot, o, nth)) return m_r.Fail(at, Quoted(path) + " has no " + ShortTypeName(*r.type));
        return true;
    }
    bool Put(ObjectRefList r, const Json& v, const std::string& at) {
        if (!v.is_array()) return m_r.Fail(at, "expected a list of object paths");
        // The list gets its final length before any entry is set or queued, because queued entries
        // find their place by index. A list that refuses the new length reports the size it has.
        if (!r.resize(r.list, v.size()))
            return m_r.Fail(at, "expected " + std::to_string(r.size(r.list)) + " object paths");
        for (size_t i = 0; i < v.size(); ++i) {
            const std::string where = DataReader::Item(at, i);
            if (v[i].is_null()) {
                // A null entry is cleared but keeps its place, so the entries after it keep their
                // indexes.
                r.set(r.list, i, nullptr, 0);
                continue;
            }
            std::string path;
            if (!m_r.TextIn(v[i], where, path)) return false;
            if (m_refs) {
                m_refs->Add(r, i, path, m_from, where);
                continue;
            }
            int nth = 0;
            GameObject* o = m_world ? FindObjectAtPath(*m_world, m_from, path, &nth) : nullptr;
            if (!o) return m_r.Fail(where, "no object at " + Quoted(path));
            if (!r.set(r.list, i, o, nth))
                return m_r.Fail(where, Quoted(path) + " has no " + ShortTypeName(*r.type));
        }
        return true;
    }

    DataReader& m_r;
    // Set by Apply for the current field and read by the int and float overloads; null when the
    // field has no limits.
    const Limits* m_limits = nullptr;
    ReferenceResolver* m_refs;
    World* m_world;
    GameObject* m_from;
};

/// Walks a component's fields and fills those the JSON object names.
class ObjectFiller final : public Inspector {
public:
    ObjectFiller(const Json& object, const std::string& path, Applier& applier, DataReader& reader)
        : m_object(object), m_path(path), m_applier(applier), m_reader(reader) {}

    void Visit(std::string_view name, FieldRef field, bool readOnly) override {
        // A field the JSON does not mention keeps its current value.
        auto it = m_object.find(name);
        if (it == m_object.end()) return;
        // Counted before the read-only check, since the key did match a field; ReadFields compares
        // this count with the object's size to notice keys that matched nothing.
        ++m_used;
        const std::string at = DataReader::Join(m_path, name);
        if (readOnly) {
            m_reader.Fail(at, "is a read-out and cannot be set");
            return;
        }
        if (m_applier.Apply(field, *it, at, FieldLimits())) m_wrote = true;
    }
    void Operation(std::string_view name, const std::function<void()>&) override {
        // An operation is never run from data. Its name is only noted, so ReadFields can say that
        // the key is an operation instead of calling it unknown.
        if (m_object.contains(name)) m_operations.emplace_back(name);
    }
    size_t Used() const { return m_used; }
    const std::vector<std::string>& Operations() const { return m_operations; }

private:
    const Json& m_object;
    const std::string& m_path;
    Applier& m_applier;
    DataReader& m_reader;
    size_t m_used = 0;
    std::vector<std::string> m_operations;
};

/// Finds one field by name for writing.
class OneField final : public Inspector {
public:
    OneField(std::string_view name, const Json& value, Applier& applier)
        : m_name(name), m_value(value), m_applier(applier) {}
    void Visit(std::string_view name, FieldRef field, bool readOnly) override {
        // The first field with this name wins and any later one is passed over. If no field
        // matches, m_done stays false, which WriteField reports as a missing field.
        if (m_done || name != m_name) return;
        m_done = true;
        m_readOnly = readOnly;
        // The bare field name serves as the path, so a reader fault reads "set: <field>:
        // <message>" until WriteField takes off the front.
        if (!readOnly && m_applier.Apply(field, m_value, std::string(name), FieldLimits())) m_wrote = true;
    }
    bool ReadOnly() const { return m_readOnly; }

private:
    std::string_view m_name;
    const Json& m_value;
    Applier& m_applier;
    bool m_readOnly = false;
};

// Compares the whole type name and returns the first match in component order, so a second
// component of the same type cannot be reached this way. Null when there is none.
Component* FindComponent(GameObject& o, std::string_view type) {
    for (const auto& c : o.Components())
        if (c->TypeName() == type) return c.get();
    return nullptr;
}

std::string ComponentNames(const GameObject& o) {
    std::string out;
    for (const auto& c : o.Components()) out += (out.empty() ? "" : ", ") + c->TypeName();
    return out.empty() ? "none" : out;
}

}  // namespace

// Stores the request without checking the path. The entry keeps the field's slot and the `from`
// pointer, so the component and that object must still exist when Resolve runs.
void ReferenceResolver::Add(ObjectRef ref, std::string path, GameObject* from, std::string where) {
    Pending p;
    p.ref = ref;
    p.path = std::move(path);
    p.from = from;
    p.where = std::move(where);
    m_pending.push_back(std::move(p));
}

// As for a single reference, but the target is entry `index` of a list that must already be long
// enough to hold it.
void ReferenceResolver::Add(ObjectRefList list, size_t index, std::string path, GameObject* from,
                            std::string where) {
    Pending p;
    p.list = list;
    p.index = index;
    p.inList = true;
    p.path = std::move(path);
    p.from = from;
    p.where = std::move(where);
    m_pending.push_back(std::move(p));
}

// Looks up every queued path and sets its field, which lets a path name an object created after
// the field was read. It stops at the first fault, leaving the remaining fields unset.
bool ReferenceResolver::Resolve(World& world, DataReader& reader) {
    for (const Pending& p : m_pending) {
        int nth = 0;
        GameObject* o = FindObjectAtPath(world, p.from, p.path, &nth);
        const std::type_info& type = p.inList ? *p.list.type : *p.ref.type;
        if (!o) {
            reader.Fail(p.where, "no object at " + Quoted(p.path));
            break;
        }
        const bool set = p.inList ? p.list.set(p.list.list, p.index, o, nth) : p.ref.set(p.ref.slot, o, nth);
        if (!set) {
            reader.Fail(p.where,
                        Quoted(p.path) + " has no " + ShortTypeName(type) + "; expected " + What(type));
            break;
        }
    }
    // The queue is emptied after a fault too, so the next use of this resolver does not meet old
    // entries.
    m_pending.clear();
    // Also false when the reader already held a fault before this call.
    return reader.Ok();
}

// Finds the object a path names and splits off an optional "#n" ending into `nth`. "/Hall/Door#2"
// looks up "Hall/Door" from the world and gives nth 2; "Door" is looked up from `from` and gives
// 0. Null when nothing is found or the ending is not a whole number of 0 or more.
GameObject* FindObjectAtPath(World& world, GameObject* from, std::string_view path, int* nth) {
    if (nth) *nth = 0;
    if (size_t hash = path.rfind('#'); hash != std::string_view::npos) {
        int n = 0;
        std::string_view digits = path.substr(hash + 1);
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // The digits must run to the end of the path, so "Door#2x", "Door#" and "Door#-1" all give
        // null, as does a number too big for an int.
        if (ec != std::errc() || end != digits.data() + digits.size() || n < 0) return nullptr;
        if (nth) *nth = n;
        path = path.substr(0, hash);
    }
    if (path.starts_with('/')) return world.FindByPath(path.substr(1));
    if (!from) return world.FindByPath(path);
    // The "#n" ending is already gone, so "#1" arrives here empty and means `from` itself with nth
    // 1.
    if (path == "." || path.empty()) return from;
    Transform* t = from->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

bool ReadFields(Component& component, const Json& object, const std::string& path, DataReader& reader,
                ReferenceResolver& refs, GameObject* from) {
    // After an earlier fault nothing more is applied, so the caller can go on calling without
    // checking each time.
    if (!reader.Ok()) return false;
    if (!object.is_object()) return reader.Fail(path, "expected an object of fields");
    Applier applier(reader, &refs, &component.gameObject().world(), from);
    ObjectFiller filler(object, path, applier, reader);
    component.Inspect(filler);
    if (!reader.Ok()) return false;
    // The inspector keeps its own error, apart from the reader's, so a walk can fail even while
    // the reader is Ok.
    if (!filler.SetError().empty())
        return reader.Fail(DataReader::Join(path, filler.SetErrorField()), filler.SetError());
    if (!filler.Operations().empty())
        return reader.Fail(DataReader::Join(path, filler.Operations().front()),
                           "is an operation, not a field");
    // Every key matched a field, so the second walk below is needed only when the counts differ.
    if (filler.Used() == object.size()) return true;
    // Name the first key no field took, and what the component does have.
    FieldLister lister;
    component.Inspect(lister);
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (const FieldLister::Entry& e : lister.entries) known = known || (!e.operation && e.name == key);
        if (!known)
            return reader.Fail(DataReader::Join(path, key),
                               "unknown field; " + component.TypeName() + " has " + lister.FieldNames());
    }
    return true;
}

// Sets one field for a script and puts the reason in `error` on failure; on success `error` is not
// touched. The null resolver makes references resolve at once, with relative paths starting at the
// component's own object.
bool WriteField(Component& component, std::string_view name, const Json& value, std::string& error) {
    DataReader reader("set");
    Applier applier(reader, nullptr, &component.gameObject().world(), &component.gameObject());
    OneField one(name, value, applier);
    component.Inspect(one);
    if (!one.Done()) {
        FieldLister lister;
        component.Inspect(lister);
        error =
            component.TypeName() + " has no field " + Quoted(name) + "; its fields are " + lister.FieldNames();
        return false;
    }
    if (!one.SetError().empty()) {
        error = std::string(name) + ": " + one.SetError();
        return false;
    }
    if (one.ReadOnly()) {
        error = component.TypeName() + "." + std::string(name) + " is a read-out and cannot be set";
        return false;
    }
    if (!reader.Ok()) {
        // The reader puts its source in front; the script names the command itself.
        const std::string_view prefix = "set: ";
        // "set: speed: expected a number" becomes "speed: expected a number".
        error = reader.Error().starts_with(prefix) ? reader.Error().substr(prefix.size()) : reader.Error();
        return false;
    }
    return true;
}

// Text that does not parse as JSON is taken as a plain string, so a script can write a name
// without quotes: 12 becomes a number, door the text "door". Malformed JSON such as "[1, 2" also
// becomes text, and the field it is written to then judges it.
Json ScriptValue(std::string_view text) {
    Json v;
    std::string ignored;
    if (!ParseJson(text, "set", v, ignored)) return Json(std::string(text));
    return v;
}

bool ReadComponentBlocks(GameObject& object, const Json& blocks, const std::string& path, DataReader& reader,
                         ReferenceResolver& refs, GameObject* from) {
    if (!reader.Ok()) return false;
    if (!blocks.is_object()) return reader.Fail(path, "expected an object of component settings");
    // nlohmann::json keeps an object's keys sorted, so blocks are applied in key order, not in the
    // order of the file. Blocks before a faulty one stay applied.
    for (const auto& [key, fields] : blocks.items()) {
        const std::string at = DataReader::Join(path, key);
        std::string_view where = key, type = key;
        GameObject* target = &object;
        // "Arm/Hand:Light" means the Light on the object at Arm/Hand below this one; a key without
        // a colon means a component of `object` itself. The last colon splits the key, so the path
        // part may contain colons.
        if (size_t colon = where.rfind(':'); colon != std::string_view::npos) {
            type = where.substr(colon + 1);
            Transform* t = object.transform().Find(where.substr(0, colon));
            if (!t)
                return reader.Fail(
                    at, "no object \"" + std::string(where.substr(0, colon)) + "\" below " + object.Name());
            target = &t->gameObject();
        }
        Component* c = FindComponent(*target, type);
        if (!c)
            return reader.Fail(
                at, target->Name() + " has no " + std::string(type) + "; it has " + ComponentNames(*target));
        // `from` is passed on unchanged even when the block belongs to a child, so relative
        // references in every block start from the same object.
        if (!ReadFields(*c, fields, at, reader, refs, from)) return false;
    }
    return true;
}

}  // namespace engine
