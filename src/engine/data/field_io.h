#pragma once
/// Fields from data and back: a component's published fields (see published.h) filled from a JSON
/// object, one field written from a JSON value, and the references between objects resolved once
/// the tree they point into is complete.
///
/// How values are written in data:
///   bool, number, text          as JSON
///   point                       [x, y] for a 2D field, [x, y, z] for a 3D one
///   colour                      "#rrggbb" or "#rrggbbaa"
///   lists                       JSON lists of the above
///   layer masks                 a list with one entry per mask, each a layer name or a list of them
///   enumeration                 its name, e.g. "Dynamic"
///   reference                   an object path: "GroundCheck" (below the object the paths start
///                               from), "." (that object itself), "/Camera" (from a scene root),
///                               "Agent#1" (its second component of the kind wanted), or null
///   template                    the template's name, e.g. "Money"
///
/// Nothing here keeps a pointer past the call except ReferenceResolver, whose entries point into
/// components that must outlive Resolve().

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/data_file.h"
#include "engine/data/published.h"

namespace engine {

class Component;
class GameObject;
class World;

/// References read from data, waiting for the tree they point into.
class ReferenceResolver {
public:
    /// `from` is where relative paths start; `where` names the value in errors.
    void Add(ObjectRef ref, std::string path, GameObject* from, std::string where);
    void Add(ObjectRefList list, size_t index, std::string path, GameObject* from, std::string where);

    /// Fills every reference; the first that cannot be filled is a fault in `reader`, naming the
    /// path and what is missing. Entries are dropped either way.
    bool Resolve(World& world, DataReader& reader);
    bool Empty() const { return m_pending.empty(); }

private:
    struct Pending {
        ObjectRef ref{};
        ObjectRefList list{};
        size_t index = 0;
        bool inList = false;
        std::string path;
        GameObject* from = nullptr;
        std::string where;
    };
    std::vector<Pending> m_pending;
};

/// The object a path names: relative to `from` ("." is `from` itself), or from a scene root when it
/// starts with "/". A "#N" at the end picks the N-th component of the wanted class on that object
/// (the agent's second box); `nth` receives N. Null when there is none.
GameObject* FindObjectAtPath(World& world, GameObject* from, std::string_view path, int* nth = nullptr);

/// Fills the fields of `component` named in `object`; an unknown name, a read-out or a value of the
/// wrong kind is a fault in `reader` at `path`.`name`. References go to `refs` with paths starting
/// at `from`.
bool ReadFields(Component& component, const nlohmann::json& object, const std::string& path,
                DataReader& reader, ReferenceResolver& refs, GameObject* from);

/// Applies a block of per-instance settings to an object built from a prefab: each key names a
/// component, optionally below the object ("Sc_Elevator", "Cabin/CabinFloor:BoxCollider2D"), and
/// holds its fields, read as ReadFields reads them. References start at `from`.
bool ReadComponentBlocks(GameObject& object, const nlohmann::json& blocks, const std::string& path,
                         DataReader& reader, ReferenceResolver& refs, GameObject* from);

/// Writes one field now (the script's `set`); references are paths from a scene root or relative
/// to the component's own object. False with a message naming the field and, when the name is not
/// there, the fields that are.
bool WriteField(Component& component, std::string_view name, const nlohmann::json& value, std::string& error);

/// A script's value as JSON: the text itself when it reads as JSON (`3`, `true`, `[1, 2]`, `"a b"`),
/// otherwise the text as a string (`Up`, `Camera/Follow`).
nlohmann::json ScriptValue(std::string_view text);

}  // namespace engine
