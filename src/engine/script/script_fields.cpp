// The script's commands on scene objects and their published fields: get, active, list, set, until.
// Every failure names what does exist, because the person reading it is usually guessing a path or a
// field name from the outside.

#include <algorithm>
#include <cmath>
#include <ostream>

#include "engine/data/field_io.h"
#include "engine/data/published.h"
#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"
#include "engine/script/script_driver.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Whether a read-out is there: `NotYet` is for objects and components that may still appear (a
// panel built later, an agent being spawned), `Bad` for a line that can never be read.
enum class Lookup { Found, NotYet, Bad };

// The Transform counterpart of what other components publish through Inspect: a name with its
// reader and writer. The lambdas in the table capture nothing, so they convert to plain function
// pointers and the table can be constexpr. A row added there is at once known to `get`, `set`,
// `list` and the error messages.
struct TransformField {
    std::string_view name;
    Vector3 (*get)(const Transform&);
    void (*set)(Transform&, Vector3);
};

// Listed in this order: where the object is, then how it is turned and sized.
constexpr TransformField kTransformFields[] = {
    {"position", [](const Transform& t) { return t.Position(); },
     [](Transform& t, Vector3 v) { t.SetPosition(v); }},
    {"localPosition", [](const Transform& t) { return t.LocalPosition(); },
     [](Transform& t, Vector3 v) { t.SetLocalPosition(v); }},
    {"eulerAngles", [](const Transform& t) { return t.EulerAngles(); },
     [](Transform& t, Vector3 v) { t.SetEulerAngles(v); }},
    {"localScale", [](const Transform& t) { return t.LocalScale(); },
     [](Transform& t, Vector3 v) { t.SetLocalScale(v); }},
};

// Exact, case-sensitive match; the result points into the static table, so it stays valid. Null
// means an unknown name, which callers turn into the NoTransformField message.
const TransformField* FindTransformField(std::string_view name) {
    for (const TransformField& f : kTransformFields)
        if (f.name == name) return &f;
    return nullptr;
}

std::string NoTransformField(std::string_view name) {
    std::string names;
    for (const TransformField& f : kTransformFields)
        names += (names.empty() ? "" : ", ") + std::string(f.name);
    return "Transform has no field " + Quoted(name) + "; its fields are " + names;
}

// Runs the component's own Inspect with a lister, so the names offered are those it publishes.
std::string NoField(Component& component, std::string_view name) {
    FieldLister lister;
    component.Inspect(lister);
    return component.TypeName() + " has no field " + Quoted(name) + "; its fields are " + lister.FieldNames();
}

void AppendName(std::string& list, std::string_view name) {
    list += (list.empty() ? "" : ", ") + std::string(name);
}

// Destroyed children are left out because FindObject refuses them, and a message should not offer
// a name that cannot be used.
std::string ChildNames(const Transform& t) {
    std::string names;
    for (int i = 0; i < t.ChildCount(); ++i)
        if (const GameObject& c = t.GetChild(i)->gameObject(); !c.IsDestroyed()) AppendName(names, c.Name());
    return names;
}

// Transform is put first by hand: Locate answers it from the object itself, not from Components().
std::string ComponentNames(const GameObject& o) {
    std::string names = "Transform";
    for (const auto& c : o.Components()) AppendName(names, c->TypeName());
    return names;
}

// A destroyed object is not counted as a root, which keeps it out of `list` and out of the roots
// named in errors.
bool IsRoot(const GameObject& o) {
    return !o.transform().Parent() && !o.IsDestroyed();
}

/// Why PATH names nothing: the deepest part of it that does exist, and what is below that.
std::string NoObjectAt(const World& world, std::string_view path) {
    // Built before the walk below, which shortens `path` as it goes; the message must quote the
    // whole path.
    const std::string message = "no object at " + Quoted(path);
    size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    const Transform* at = nullptr;
    std::string roots;
    for (const auto& o : world.Objects())
        if (IsRoot(*o)) {
            // The loop runs on after a match so that the list of roots is complete; among roots of
            // the same name the first one is followed.
            AppendName(roots, o->Name());
            if (!at && o->Name() == rootName) at = &o->transform();
        }
    if (!at) return message + "; the scene's roots are " + (roots.empty() ? "(none)" : roots);
    std::string found(rootName);
    // Goes down one name at a time while the children exist. For Canvas/Menu/Play with no Play
    // under Menu, `found` grows from Canvas to Canvas/Menu, the walk breaks at Play, and the
    // message lists Menu's children.
    while (slash != std::string_view::npos) {
        path = path.substr(slash + 1);
        slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        // An empty name, from a doubled or trailing slash, ends the walk without asking Find.
        const Transform* next = name.empty() ? nullptr : at->Find(name);
        if (!next || next->gameObject().IsDestroyed()) break;
        at = next;
        found += '/';
        found += name;
    }
    const std::string children = ChildNames(*at);
    return message + "; " + Quoted(found) +
           (children.empty() ? " has no children" : " has children " + children);
}

// Found promises a live object; after any other result `object` may be null or destroyed and must
// not be used. A missing object is NotYet rather than Bad, since it may be spawned later and
// `until` should keep waiting.
Lookup FindObject(const World& world, std::string_view path, GameObject*& object, std::string& error) {
    object = world.FindByPath(path);
    if (object && !object->IsDestroyed()) return Lookup::Found;
    error = NoObjectAt(world, path);
    return Lookup::NotYet;
}

/// "[PATH:]Component.field" taken apart.
struct Address {
    // Views into the text that was parsed, so an Address must not outlive that string.
    std::string_view path, type, field;
};

bool ParseAddress(std::string_view what, Address& a, std::string& error) {
    // The path ends at the last colon and the type at the first dot after it, so object names may
    // hold both characters. A:B.1:Label.text gives path A:B.1, type Label and field text. Without
    // a colon the path is empty and the whole scene is searched.
    const size_t colon = what.rfind(':');
    a.path = colon == std::string_view::npos ? std::string_view{} : what.substr(0, colon);
    const std::string_view rest = colon == std::string_view::npos ? what : what.substr(colon + 1);
    const size_t dot = rest.find('.');
    // Refuses a missing dot, an empty type (.text) and an empty field (Label.).
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size()) {
        error = "expected Component.field, got " + Quoted(rest);
        return false;
    }
    a.type = rest.substr(0, dot);
    a.field = rest.substr(dot + 1);
    if (a.type == "Transform" && a.path.empty()) {
        error = "a Transform is named through its object: PATH:Transform." + std::string(a.field);
        return false;
    }
    return true;
}

/// The component an address names; for Transform only the object (component stays null).
Lookup Locate(const World& world, const Address& a, GameObject*& object, Component*& component,
              std::string& error) {
    // Cleared first because callers read the result from them. On Found, a set component is the
    // target, and `object` may still be null when no path was given; a null component means the
    // Transform of `object`. Test `component` before touching `object`.
    object = nullptr;
    component = nullptr;
    if (a.path.empty()) {
        component = world.FindComponentByTypeName(a.type);
        if (component) return Lookup::Found;
        error = "no active " + std::string(a.type) + " in the scene";
        // The usual surprise: the component is there, on a panel that is switched off.
        for (const auto& o : world.Objects())
            if (!o->IsDestroyed())
                for (const auto& c : o->Components())
                    if (c->TypeName() == a.type) {
                        error += " (the one on " + Quoted(o->Path()) + " is inactive)";
                        // Still NotYet, so `until` goes on waiting for the panel to be switched
                        // on, while `get` and `set` report the message at once.
                        return Lookup::NotYet;
                    }
        return Lookup::NotYet;
    }
    if (Lookup l = FindObject(world, a.path, object, error); l != Lookup::Found) return l;
    if (a.type == "Transform") return Lookup::Found;
    // The first component of the type wins, which is why PrintObject marks repeated ones. This
    // branch makes no check of its own that the object is active.
    for (const auto& c : object->Components())
        if (c->TypeName() == a.type) {
            component = c.get();
            return Lookup::Found;
        }
    error =
        Quoted(a.path) + " has no " + std::string(a.type) + "; its components are " + ComponentNames(*object);
    return Lookup::NotYet;
}

// The built-in names are tested before any address is parsed, so they win over a component with
// the same type and field name. They can only be read: `set` goes straight to Locate and does not
// know them.
Lookup ReadField(Engine& engine, std::string_view what, std::string& value, std::string& error) {
    // Built-in read-outs of the runtime itself.
    const GameTime& time = engine.Time();
    if (what == "Scene.name") return value = engine.Scenes().ActiveName(), Lookup::Found;
    if (what == "Scene.index")
        return value = FormatValue(int64_t{engine.Scenes().ActiveBuildIndex()}), Lookup::Found;
    if (what == "Time.time") return value = FormatValue(time.time()), Lookup::Found;
    if (what == "Time.timeScale") return value = FormatValue(time.timeScale()), Lookup::Found;
    if (what == "Time.frameCount")
        return value = FormatValue(static_cast<int64_t>(time.frameCount())), Lookup::Found;
    if (what == "Ui.focus") {
        // The path of the control the keys' ring is on, empty while no ring is drawn.
        Rect rect;
        value.clear();
        const RectTransform* focused = engine.Ui().FocusRing(rect);
        // Climbs from the control to its root, putting each name in front: Play, then Menu/Play,
        // then Canvas/Menu/Play. With no focused control the loop does not run and the value stays
        // empty, which still counts as Found.
        for (const Transform* t = focused ? &focused->transform() : nullptr; t; t = t->Parent())
            value = t->gameObject().Name() + (value.empty() ? "" : "/") + value;
        return Lookup::Found;
    }

    Address a;
    if (!ParseAddress(what, a, error)) return Lookup::Bad;
    GameObject* object;
    Component* component;
    if (Lookup l = Locate(engine.GetWorld(), a, object, component, error); l != Lookup::Found) return l;
    // Found without a component means the address named a Transform.
    if (!component) {
        const TransformField* f = FindTransformField(a.field);
        // An unknown field is Bad, not NotYet: the object is there and waiting would not add a
        // field, so `until` stops here instead of using up its time.
        if (!f) return error = NoTransformField(a.field), Lookup::Bad;
        value = FormatValue(f->get(object->transform()));
        return Lookup::Found;
    }
    // Inspect presents the component's fields to the reader, which picks out the one named;
    // Found() tells whether that name came up.
    FieldReader reader(a.field);
    component->Inspect(reader);
    if (!reader.Found()) return error = NoField(*component, a.field), Lookup::Bad;
    value = reader.Value();
    return Lookup::Found;
}

// A destroyed object hides its whole subtree. The mark shows the object's own switch only, so a
// child under an inactive parent is printed without it unless it is switched off itself.
void PrintTree(std::ostream& out, const GameObject& o, int depth) {
    if (o.IsDestroyed()) return;
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << o.Name();
    if (!o.ActiveSelf()) out << " [inactive]";
    if (!o.Components().empty()) {
        std::string names;
        for (const auto& c : o.Components()) AppendName(names, c->TypeName());
        out << "  (" << names << ")";
    }
    out << "\n";
    const Transform& t = o.transform();
    for (int i = 0; i < t.ChildCount(); ++i) PrintTree(out, t.GetChild(i)->gameObject(), depth + 1);
}

void PrintObject(std::ostream& out, GameObject& o) {
    out << o.Path() << (o.ActiveSelf() ? "" : " [inactive]") << "\n";
    if (const std::string children = ChildNames(o.transform()); !children.empty())
        out << "  children: " << children << "\n";
    for (const TransformField& f : kTransformFields)
        out << "  Transform." << f.name << " = " << FormatValue(f.get(o.transform())) << "\n";
    const auto& components = o.Components();
    for (size_t i = 0; i < components.size(); ++i) {
        const std::string type = components[i]->TypeName();
        // Looks only at the components before this one. With types A, B, A the note appears at the
        // third, since Locate would stop at the first A.
        const bool repeated =
            std::any_of(components.begin(), components.begin() + static_cast<std::ptrdiff_t>(i),
                        [&](const auto& c) { return c->TypeName() == type; });
        if (repeated) out << "  (another " << type << "; get and set reach the first one only)\n";
        FieldLister lister;
        components[i]->Inspect(lister);
        std::string operations;
        for (const FieldLister::Entry& e : lister.entries) {
            // Operations have no value to print, so their names are gathered for a single line
            // after the fields.
            if (e.operation) {
                AppendName(operations, e.name);
                continue;
            }
            out << "  " << type << "." << e.name << " = " << e.value << (e.readOnly ? " (read-out)" : "")
                << "\n";
        }
        if (!operations.empty()) out << "  " << type << ": operations " << operations << "\n";
    }
}

/// What `get` prints for a point, "(1, 2, 3)", is taken back as the list [1, 2, 3], so a read-out
/// can be pasted into `set`.
Json ValueFromText(std::string_view text) {
    // The brackets are swapped and the list is kept only if every item is a number; other text in
    // parentheses falls through and is read as it was written.
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
        Json list = ScriptValue("[" + std::string(text.substr(1, text.size() - 2)) + "]");
        if (list.is_array() &&
            std::all_of(list.begin(), list.end(), [](const Json& v) { return v.is_number(); }))
            return list;
    }
    return ScriptValue(text);
}

/// "2", "(1, 2, 3)" or "[0.5, 1]" as numbers; false for anything else.
bool NumbersIn(std::string_view text, std::vector<double>& out) {
    // On failure `out` may hold the numbers read so far, so use it only after true. For "(1, 2)"
    // the brackets go, "1" is read up to the comma, then " 2" is trimmed and read as the last
    // item. An empty item, as in "1,,2", is no number and fails the whole text.
    out.clear();
    if (text.size() >= 2 && (text.front() == '(' || text.front() == '[') &&
        (text.back() == ')' || text.back() == ']'))
        text = text.substr(1, text.size() - 2);
    while (true) {
        const size_t comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        double v;
        if (!ScriptDriver::ParseReal(item, v)) return false;
        out.push_back(v);
        if (comma == std::string_view::npos) return true;
        text = text.substr(comma + 1);
    }
}

/// The read-out as printed, or the same numbers: "2" is met by 2.0, and a position by the point
/// typed to the digits a float keeps.
bool Matches(std::string_view value, std::string_view wanted) {
    // Exact text comes first, so words and empty values can match without being numbers.
    if (value == wanted) return true;
    std::vector<double> a, b;
    if (!NumbersIn(value, a) || !NumbersIn(wanted, b) || a.size() != b.size()) return false;
    // The tolerance is 0.00001 for values up to 1 in size and grows with them beyond that: around
    // 2000 it is 0.02, so 2000.01 meets 2000. Points must agree in every coordinate.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs(a[i] - b[i]) > 1e-5 * std::max({1.0, std::abs(a[i]), std::abs(b[i])})) return false;
    return true;
}

}  // namespace

// Each command has a branch that returns; whatever is left is handled as `set`. A new command sent
// here therefore needs its own branch above that part, or its words will be read as an address and
// a value.
ScriptDriver::Outcome ScriptDriver::Fields(const std::string& raw, const std::vector<Token>& tokens,
                                           std::string& error) {
    const std::string& cmd = tokens[0].text;
    World& world = m_engine.GetWorld();
    auto bad = [&](const std::string& message) {
        error = cmd + ": " + message;
        return Outcome::Bad;
    };

    if (cmd == "get") {
        if (tokens.size() != 2) return bad("expected Component.field");
        std::string value, why;
        // NotYet fails here just as Bad does: `get` reads once and does not wait.
        if (ReadField(m_engine, tokens[1].text, value, why) != Lookup::Found) return bad(why);
        m_out << tokens[1].text << " = " << value << "\n";
        return Outcome::Next;
    }
    if (cmd == "active") {
        if (tokens.size() != 2) return bad("expected an object path");
        GameObject* o;
        std::string why;
        if (FindObject(world, tokens[1].text, o, why) != Lookup::Found) return bad(why);
        // Reads the state in the hierarchy, whereas `setactive` changes the object's own switch,
        // so an object can still read false after being switched on under an inactive parent.
        m_out << tokens[1].text << " = " << FormatValue(o->ActiveInHierarchy()) << "\n";
        return Outcome::Next;
    }
    if (cmd == "setactive") {
        if (tokens.size() != 3 || (tokens[2].text != "true" && tokens[2].text != "false"))
            return bad("expected an object path and true or false");
        GameObject* o;
        std::string why;
        if (FindObject(world, tokens[1].text, o, why) != Lookup::Found) return bad(why);
        o->SetActive(tokens[2].text == "true");
        return Outcome::Next;
    }
    if (cmd == "list") {
        if (tokens.size() > 2) return bad("expected nothing or an object path");
        if (tokens.size() == 1) {
            // Starts from roots only, because PrintTree reaches the children itself; without the
            // test they would be printed again.
            for (const auto& o : world.Objects())
                if (IsRoot(*o)) PrintTree(m_out, *o, 0);
            return Outcome::Next;
        }
        GameObject* o;
        std::string why;
        if (FindObject(world, tokens[1].text, o, why) != Lookup::Found) return bad(why);
        PrintObject(m_out, *o);
        return Outcome::Next;
    }

    // set [PATH:]Component.field VALUE
    if (tokens.size() < 3) return bad("expected [PATH:]Component.field and a value");
    Address a;
    GameObject* object;
    Component* component;
    std::string why;
    // The views in `a` point into tokens[1].text, which lives for the whole call.
    if (!ParseAddress(tokens[1].text, a, why) || Locate(world, a, object, component, why) != Lookup::Found)
        return bad(why);
    // One quoted word is a text whatever it looks like, so "3" can go into a name.
    const Json value = tokens.size() == 3 && tokens[2].quoted
                           ? Json(tokens[2].text)
                           : ValueFromText(TextFromThirdToken(raw, tokens));
    if (component) return WriteField(*component, a.field, value, why) ? Outcome::Next : bad(why);
    const TransformField* f = FindTransformField(a.field);
    if (!f) return bad(NoTransformField(a.field));
    // The reader's message is passed on unchanged, without `bad`, as the reader was itself given
    // the command's name. `v` is used only after PointIn has accepted the value.
    DataReader reader("set");
    Vector3 v;
    if (!reader.PointIn(value, "Transform." + std::string(a.field), v)) {
        error = reader.Error();
        return Outcome::Bad;
    }
    f->set(object->transform(), v);
    return Outcome::Next;
}

// Where the sign should be, not where it is: in `until Label.text = Hi` the index is 2, in `until
// getint coins = 5` it is 3. The result can lie past the last token, so check it before indexing.
size_t ScriptDriver::ConditionEquals(const std::vector<Token>& tokens, size_t first) {
    const std::string_view kind = tokens.size() > first ? std::string_view(tokens[first].text) : "";
    const bool command = kind == "active" || kind == "getint" || kind == "getstr" || kind == "haskey";
    return first + (command ? 2 : 1);
}

bool ScriptDriver::ParseCondition(const std::string& raw, const std::vector<Token>& tokens, size_t first,
                                  size_t end, Condition& c, std::string& error) {
    // WHAT = VALUE from token `first` up to `end`; WHAT is what `get` takes, or one of these commands
    // and its word.
    const std::string_view kind = tokens.size() > first ? std::string_view(tokens[first].text) : "";
    const size_t eq = ConditionEquals(tokens, first);
    const bool command = eq == first + 2;
    // The length test must come first: it guarantees that both the sign and at least one value
    // token exist before tokens[eq] is read. A quoted "=" is a word, not the sign.
    if (end < eq + 2 || tokens[eq].text != "=" || tokens[eq].quoted) {
        error = "expected WHAT = VALUE";
        return false;
    }
    c.kind = command ? std::string(kind) : "";
    c.operand = tokens[command ? first + 1 : first].text;
    c.name = command ? c.kind + " " + c.operand : c.operand;
    // A single quoted word is taken without its quotes and is not trimmed, so "" can wait for an
    // empty value and blanks at the end are kept.
    if (end == eq + 2 && tokens[eq + 1].quoted) {
        c.wanted = tokens[eq + 1].text;
    } else {
        // Cut from the raw line to keep the spacing between words as typed. In `until Label.text =
        // Game Over 5`, with `end` at the 5, the cut is "Game Over " and the loop below removes
        // the last blank.
        c.wanted =
            raw.substr(tokens[eq + 1].start,
                       end < tokens.size() ? tokens[end].start - tokens[eq + 1].start : std::string::npos);
        while (!c.wanted.empty() &&
               (c.wanted.back() == ' ' || c.wanted.back() == '\t' || c.wanted.back() == '\r'))
            c.wanted.pop_back();
    }
    return true;
}

// Translates the file-local Lookup into the Reading that the header can name. `value` is
// meaningful only on Found and `why` only otherwise.
ScriptDriver::Reading ScriptDriver::Read(const Condition& c, std::string& value, std::string& why) {
    auto reading = [](Lookup l) {
        return l == Lookup::Found ? Reading::Found : l == Lookup::Bad ? Reading::Bad : Reading::NotYet;
    };
    SettingsStore& store = m_engine.Store();
    if (c.kind == "active") {
        GameObject* o;
        const Lookup l = FindObject(m_engine.GetWorld(), c.operand, o, why);
        if (l == Lookup::Found) value = FormatValue(o->ActiveInHierarchy());
        return reading(l);
    }
    // The three key commands are Found whatever the store holds, so a missing key is compared by
    // the store's answer rather than reported as unreadable.
    if (c.kind == "getint") return value = std::to_string(store.GetInt(c.operand)), Reading::Found;
    if (c.kind == "getstr") return value = store.GetString(c.operand), Reading::Found;
    if (c.kind == "haskey") return value = FormatValue(store.HasKey(c.operand)), Reading::Found;
    return reading(ReadField(m_engine, c.operand, value, why));
}

// Numbers are compared by value, so a `getint` that reads 5 is met by 5.0 too.
bool ScriptDriver::Met(const Condition& c, const std::string& value) {
    return Matches(value, c.wanted);
}

// Reads before it steps, so a condition that already holds costs no frame. The condition is also
// tested before the budget and the quit request, so one met on the very last frame still succeeds.
ScriptDriver::Outcome ScriptDriver::Until(const std::string& raw, const std::vector<Token>& tokens,
                                          std::string& error) {
    // A last plain number after a value is the time allowed; quote a value that ends in a number.
    const size_t eq = ConditionEquals(tokens, 1);
    size_t end = tokens.size();
    double seconds = 30;
    // Needs at least two value tokens: in `= 5` the 5 is the value, in `= 5 10` the 10 is the
    // seconds. ParseReal leaves the default of 30 alone when the last word is not a number.
    if (end > eq + 2 && !tokens.back().quoted && ParseReal(tokens.back().text, seconds)) {
        if (seconds < 0 || seconds > 1'000'000) {
            error = "until: " + Quoted(tokens.back().text) + " is not a number of seconds from 0 to 1000000";
            return Outcome::Bad;
        }
        --end;
    }
    Condition c;
    // The message from ParseCondition is replaced by one that also shows the optional seconds.
    if (!ParseCondition(raw, tokens, 1, end, c, error)) {
        error = "until: expected WHAT = VALUE [SECONDS]";
        return Outcome::Bad;
    }

    // Rounded because 1/60 has no exact binary form and cutting off could lose a frame. The
    // default 30 s gives 1800 frames, and the upper limit above keeps the count at 60 million.
    const int64_t frames = std::llround(seconds / kFrameTime);
    std::string value, why;
    Reading r = Reading::NotYet;
    for (int64_t frame = 0;; ++frame) {
        r = Read(c, value, why);
        if (r == Reading::Bad) {
            error = "until: " + why;
            return Outcome::Bad;
        }
        if (r == Reading::Found && Met(c, value)) return Outcome::Next;
        // Checked after the reading, so N frames allow N + 1 readings, and 0 seconds means one
        // reading without a step. With the budget at 0 Step would run nothing, so waiting on is
        // pointless; the negative "no limit" does not match.
        if (frame == frames || m_framesLeft == 0) break;
        if (m_engine.QuitRequested()) {
            error = "until: the game quit while waiting for " + c.name + " = " + c.wanted;
            return Outcome::Bad;
        }
        Step(1);
        // A reaction run during the step has failed. `error` is left empty here because the reason
        // is already in m_watchError.
        if (!m_watchError.empty()) return Outcome::Bad;
    }
    const std::string after = " after " + FormatValue(seconds) + " s (waiting for " + c.wanted + ")";
    // `r` holds the last reading: either the field was there with another value, shown as "" when
    // empty, or it never became readable by the end and `why` tells what was missing.
    error = r == Reading::Found
                ? "until: " + c.name + " still reads " + (value.empty() ? "\"\"" : value) + after
                : "until: " + c.name + " could not be read" + after + ": " + why;
    return Outcome::Bad;
}

}  // namespace engine
