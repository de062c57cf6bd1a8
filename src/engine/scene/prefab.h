#pragma once
/// Prefabs: object trees in data/prefabs/NAME.json that scenes are built from, that templates copy
/// at run time (money, explosions) and that pools are filled with (bullets, enemies).
///
/// A prefab file is one object:
///   "name"        text, required
///   "tag"         text
///   "layer"       a layer name ("Ground", "Player", ...)
///   "active"      false to start switched off (default true)
///   "position"    [x, y, z] local position; "rotation" [x, y, z] local Euler angles in degrees;
///                 "scale" [x, y, z]
///   "components"  [ {"type": "BoxCollider2D", "size": [0.5, 1.7], ...}, ... ]: the class by its
///                 registered name, then its published fields (see field_io.h for how values are
///                 written; references are paths below the prefab's root, "." for the root)
///   "children"    [ objects ]
/// Unknown keys, unknown component classes and unknown fields are errors naming the file and the
/// JSON path. A prefab is built once when it is read, on an inactive holder that is thrown away,
/// so a broken prefab is reported before any scene uses it and builds nothing.
///
/// Ownership: a Prefab keeps its parsed file; the objects it builds belong to the World.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math.h"

namespace engine {

class DataReader;
class GameObject;
class ReferenceResolver;
class Template;
class World;

class Prefab : public std::enable_shared_from_this<Prefab> {
public:
    /// Reads and checks `text`; null with `error` as "<source>: <json path>: <why>".
    static std::shared_ptr<const Prefab> Parse(World& world, std::string_view text, std::string_view source,
                                               std::string& error);
    static std::shared_ptr<const Prefab> Load(World& world, const std::filesystem::path& file,
                                              std::string& error);

    const std::string& Source() const { return m_source; }
    const std::string& Name() const { return m_root.name; }

    /// A copy as the last child of `parent` (a root when null), every reference inside it filled.
    /// Null with `error` only if the scene refuses what the check accepted (a template it names
    /// is gone).
    /// `active` false makes it switched off before anything in it wakes (pool members).
    GameObject* Instantiate(World& world, GameObject* parent, std::string& error, bool active = true) const;
    /// Builds the tree onto `root` (which keeps its parent); references go to `refs`.
    bool BuildInto(World& world, GameObject& root, DataReader& reader, ReferenceResolver& refs) const;
    /// A scene template that copies this prefab, for Instantiate at run time.
    const Template& AddTemplate(World& world, std::string name) const;

private:
    struct Node {
        std::string name, tag;
        int layer = 0;
        bool active = true;
        Vector3 position{}, rotation{}, scale{1, 1, 1};
        struct Part {
            std::string type;
            nlohmann::json fields;  // without "type"
        };
        std::vector<Part> components;
        std::vector<Node> children;
        std::string path;  // JSON path of this node in the file
    };
    bool ReadNode(DataReader& r, const nlohmann::json& j, const std::string& path, Node& out, World& world,
                  int depth);
    bool Build(World& world, const Node& node, GameObject& object, GameObject& root, DataReader& reader,
               ReferenceResolver& refs) const;

    std::string m_source;
    Node m_root;
};

/// Prefabs by name, each read from data/prefabs/<name>.json the first time it is asked for and kept
/// for the rest of the run; so is a file's fault, so that a broken file is read once.
class PrefabLibrary {
public:
    explicit PrefabLibrary(World& world) : m_world(world) {}
    /// Null with `error` when the file is missing or broken; `again`, when given, tells whether that
    /// fault was handed out before (every gunman's pool asks for the same bullet).
    std::shared_ptr<const Prefab> Get(std::string_view name, std::string& error, bool* again = nullptr);

private:
    World& m_world;
    std::unordered_map<std::string, std::shared_ptr<const Prefab>> m_loaded;
    std::unordered_map<std::string, std::string> m_failed;
};

}  // namespace engine
