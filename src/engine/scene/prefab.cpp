/*
 * Turns prefab JSON into a tree of nodes and plays that tree out as objects in a World. Parse
 * reads the nodes and proves them with a trial build; Instantiate and the template copier run the
 * same Build on the kept tree. References are gathered while objects are made and filled in
 * afterwards, so one may point at an object that comes later in the tree. Faults travel as text
 * through the DataReader.
 */
#include "engine/scene/prefab.h"

#include "engine/data/data_directory.h"
#include "engine/data/data_file.h"
#include "engine/data/field_io.h"
#include "engine/engine.h"
#include "engine/physics/layers.h"
#include "engine/scene/component.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/world.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Deep enough for any object tree a designer writes by hand; bounded so a hostile file cannot
// recurse the builder off the stack.
constexpr int kMaxDepth = 32;

}  // namespace

// Fills `out` from `j` and calls itself for the children. A fault stays in `r`, which is why the
// loops test r.Ok() and the result of the recursive call is not looked at.
bool Prefab::ReadNode(DataReader& r, const Json& j, const std::string& path, Node& out, World& world,
                      int depth) {
    // The root is depth 0, so depth 32 still passes and depth 33 fails: 33 levels in all.
    if (depth > kMaxDepth) return r.Fail(path, "objects nest too deeply");
    if (!r.Keys(j, path,
                {"name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"}))
        return false;
    out.path = path;
    out.name = r.Text(j, path, "name");
    // Tested only while the reader has no fault, so an earlier one keeps its own message.
    if (r.Ok() && out.name.empty()) return r.Fail(DataReader::Join(path, "name"), "expected a non-empty name");
    if (j.contains("tag")) out.tag = r.Text(j, path, "tag");
    if (j.contains("layer")) {
        const std::string layer = r.Text(j, path, "layer");
        out.layer = NameToLayer(layer);
        if (r.Ok() && out.layer < 0)
            return r.Fail(DataReader::Join(path, "layer"), "no layer is called \"" + layer + "\"");
    }
    out.active = r.Bool(j, path, "active", true);
    if (j.contains("position")) out.position = r.Point3(j, path, "position");
    if (j.contains("rotation")) out.rotation = r.Point3(j, path, "rotation");
    if (j.contains("scale")) out.scale = r.Point3(j, path, "scale");
    const ComponentRegistry& registry = world.engine().Components();
    if (const Json* list = r.List(j, path, "components", false)) {
        for (size_t i = 0; r.Ok() && i < list->size(); ++i) {
            const std::string at = DataReader::Item(DataReader::Join(path, "components"), i);
            const Json& c = (*list)[i];
            if (!c.is_object()) return r.Fail(at, "expected an object with \"type\"");
            Node::Part part;
            part.type = r.Text(c, at, "type");
            if (r.Ok() && !registry.Knows(part.type))
                return r.Fail(DataReader::Join(at, "type"),
                              "no component is called \"" + part.type + "\"; known: " + registry.Names());
            // The whole object is copied and "type" taken out, because what is left goes to
            // ReadFields as published fields. Their values are not checked until the trial build.
            part.fields = c;
            part.fields.erase("type");
            out.components.push_back(std::move(part));
        }
    }
    if (const Json* kids = r.List(j, path, "children", false)) {
        // Sized before the loop, so each child is filled in place.
        out.children.resize(kids->size());
        for (size_t i = 0; r.Ok() && i < kids->size(); ++i)
            ReadNode(r, (*kids)[i], DataReader::Item(DataReader::Join(path, "children"), i), out.children[i], world,
                     depth + 1);
    }
    return r.Ok();
}

std::shared_ptr<const Prefab> Prefab::Parse(World& world, std::string_view text, std::string_view source,
                                            std::string& error) {
    Json top;
    if (!ParseJson(text, source, top, error)) return nullptr;
    auto prefab = std::shared_ptr<Prefab>(new Prefab());
    prefab->m_source = std::string(source);
    DataReader r(source);
    if (!prefab->ReadNode(r, top, "", prefab->m_root, world, 0)) return error = r.Error(), nullptr;

    // Build it once where nobody sees it: every field value and reference is checked against the
    // real components, so a broken file fails here and not half-way through a scene.
    GameObject& holder = world.CreateObject("~prefab check");
    // Off before the trial exists, so components built below it do not wake: a Pool would
    // otherwise fill itself during the check.
    holder.SetActive(false);
    GameObject& trial = world.CreateObject(prefab->m_root.name, &holder);
    ReferenceResolver refs;
    const bool built = prefab->BuildInto(world, trial, r, refs) && refs.Resolve(world, r);
    // Reached whether the build worked or not, so a failed check leaves no trial behind; its fault
    // is kept in `r`.
    world.Destroy(holder);
    if (!built) return error = r.Error(), nullptr;
    return prefab;
}

std::shared_ptr<const Prefab> Prefab::Load(World& world, const std::filesystem::path& file, std::string& error) {
    std::string text;
    if (!ReadTextFile(file, text, error)) return nullptr;
    return Parse(world, text, file.generic_string(), error);
}

// Writes `node` onto `object`, then makes and builds the children depth-first. `root` stays the
// same all the way down because reference paths start there. False leaves a half-built tree in the
// world, which Parse and Instantiate then destroy.
bool Prefab::Build(World& world, const Node& node, GameObject& object, GameObject& root, DataReader& reader,
                   ReferenceResolver& refs) const {
    object.SetName(node.name);
    object.SetTag(node.tag);
    object.SetLayer(node.layer);
    Transform& t = object.transform();
    t.SetLocalPosition(node.position);
    t.SetLocalEulerAngles(node.rotation);
    t.SetLocalScale(node.scale);
    const ComponentRegistry& registry = world.engine().Components();
    for (size_t i = 0; i < node.components.size(); ++i) {
        const Node::Part& part = node.components[i];
        Component* c = registry.AddTo(object, part.type);
        const std::string at = DataReader::Item(DataReader::Join(node.path, "components"), i);
        if (!c) return reader.Fail(DataReader::Join(at, "type"), "no component is called \"" + part.type + "\"");
        if (!ReadFields(*c, part.fields, at, reader, refs, &root)) return false;
    }
    for (const Node& child : node.children)
        if (!Build(world, child, world.CreateObject(child.name, &object), root, reader, refs)) return false;
    // Switched off last, so every child exists before anything below it could wake.
    if (!node.active) object.SetActive(false);
    return true;
}

bool Prefab::BuildInto(World& world, GameObject& root, DataReader& reader, ReferenceResolver& refs) const {
    world.BeginBatch();
    // Kept in a variable so that the batch is closed on failure too.
    const bool ok = Build(world, m_root, root, root, reader, refs);
    world.EndBatch();
    return ok;
}

GameObject* Prefab::Instantiate(World& world, GameObject* parent, std::string& error, bool active) const {
    world.BeginBatch();
    GameObject& root = world.CreateObject(m_root.name, parent);
    // Done while the root has no components yet. Build only ever switches objects off, so a root
    // node marked active does not undo this.
    if (!active) root.SetActive(false);
    DataReader reader(m_source);
    ReferenceResolver refs;
    const bool ok = Build(world, m_root, root, root, reader, refs) && refs.Resolve(world, reader);
    world.EndBatch();
    if (!ok) {
        error = reader.Error();
        world.Destroy(root);
        return nullptr;
    }
    return &root;
}

const Template& Prefab::AddTemplate(World& world, std::string name) const {
    // The template keeps the prefab alive; the file was checked when it was read.
    std::shared_ptr<const Prefab> self = shared_from_this();
    // The lambda holds `world` by reference, so the world must outlive the template.
    return world.AddTemplate(std::move(name), [self, &world](GameObject& root) {
        // Instantiate has already put the copy where it was asked for; that placement wins.
        Transform& t = root.transform();
        // Build overwrites these with the file's values. A copy placed at (3, 0, 0) from a prefab
        // with position (1, 0, 0) ends at (3, 0, 0), while its scale still comes from the file.
        const Vector3 position = t.LocalPosition();
        const Quaternion rotation = t.LocalRotation();
        DataReader reader(self->m_source);
        ReferenceResolver refs;
        if (!self->Build(world, self->m_root, root, root, reader, refs) || !refs.Resolve(world, reader))
            world.engine().GetLog().Fault(reader.Error());
        t.SetLocalPosition(position);
        t.SetLocalRotation(rotation);
    });
}

std::shared_ptr<const Prefab> PrefabLibrary::Get(std::string_view name, std::string& error, bool* again) {
    const std::string key(name);
    if (again) *again = false;
    if (auto it = m_loaded.find(key); it != m_loaded.end()) return it->second;
    // If ten pools ask for one broken file, the first gets `again` false and the other nine true,
    // which is how Pool::Fill logs it once. A file changed during the run is not read again.
    if (auto it = m_failed.find(key); it != m_failed.end()) {
        if (again) *again = true;
        error = it->second;
        return nullptr;
    }
    auto prefab = Prefab::Load(m_world, DataDirectory() / "prefabs" / (key + ".json"), error);
    if (prefab)
        m_loaded.emplace(key, prefab);
    else
        m_failed.emplace(key, error);
    return prefab;
}

}  // namespace engine
