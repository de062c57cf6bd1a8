#pragma once
/// Reading the game's data files. Every failure comes back as one line that starts with the file's
/// name, so a broken file is reported the same way whoever loads it; nothing throws.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math.h"

namespace engine {

/// The largest data file read: the game's own biggest is a few hundred KiB, so anything near this is
/// a wrong name or a hostile file, refused before a byte of it is held in memory.
inline constexpr uint64_t kMaxDataFileSize = uint64_t{16} << 20;

/// The whole file as text; false with "<file>: cannot open file", "<file>: cannot read file",
/// "<file>: not a regular file" (a folder, a device, a FIFO: none is read, none can block the game)
/// or "<file>: larger than 16 MiB".
bool ReadTextFile(const std::filesystem::path& path, std::string& text, std::string& error);
/// Why a file was not read whole.
enum class ReadFault { None, CannotOpen, CannotRead, NotRegular, TooLarge };
/// Any file read whole, with its own limit: what ReadTextFile does, leaving the words to the caller.
ReadFault ReadWholeFile(const std::filesystem::path& path, uint64_t maxBytes, std::string& bytes);

/// Deeper than any file of the game nests (a UI tree is about ten levels).
inline constexpr size_t kMaxJsonDepth = 64;

/// Parses JSON; false with "<source>: invalid JSON: <where and why>", also when objects and lists
/// nest deeper than kMaxJsonDepth, or with "<source>: <json path>: given twice in the same object"
/// for a key that appears twice in one object (only one of its values would be kept).
bool ParseJson(std::string_view text, std::string_view source, nlohmann::json& out, std::string& error);

/// The one reader every data file goes through (levels, prefabs, UI, skeletons, clips, sound
/// recipes). It keeps the first fault only, as "<source>: <json path>: <message>"
/// (`data/levels/x.json: floors[3].enemyDoorsLeft[0]: expected a number`): one precise line is worth
/// more to whoever wrote the file than a cascade of follow-on complaints. Once a fault is kept every
/// later read returns a default and reports nothing, so a reader can read a section in one straight
/// run and check Ok() at the end. Fail always returns false, so a reader can `return Fail(...)`.
/// Numbers must be finite; whole numbers must fit an int. The reader copies `source`.
class DataReader {
public:
    using Json = nlohmann::json;

    explicit DataReader(std::string_view source) : m_source(source) {}

    /// No distance, size, speed or time in the game comes near this; a number past it is a slip
    /// (or an attack) that would otherwise reach the physics engine and abort the game.
    static constexpr double kMaxMagnitude = 1e6;
    static constexpr int kDefaultMinInt = -1000000000;
    static constexpr int kDefaultMaxInt = 1000000000;

    const std::string& Source() const { return m_source; }
    const std::string& Error() const { return m_error; }
    bool Ok() const { return m_error.empty(); }
    bool Fail(const std::string& path, std::string_view message);

    /// "path.field", or just "field" at the top level.
    static std::string Join(const std::string& path, std::string_view field);
    /// "path[i]".
    static std::string Item(const std::string& path, size_t i);
    /// Fails on the first field of `object` not among `names`: a misspelt field would otherwise be
    /// ignored without a word and leave a default in place, which is how data bugs hide.
    bool Known(const Json& object, const std::string& path, std::initializer_list<std::string_view> names);
    /// `j` is an object and every key is known.
    bool Keys(const Json& j, const std::string& path, std::initializer_list<std::string_view> names);

    /// The member `key` of `j`; null (and, when required, a "missing" fault) when it is not there.
    const Json* Get(const Json& j, const std::string& path, std::string_view key, bool required = true);

    // Members of an object, by key; a missing required member is a fault.
    float Number(const Json& j, const std::string& path, std::string_view key);
    float Number(const Json& j, const std::string& path, std::string_view key, float fallback);
    int Int(const Json& j, const std::string& path, std::string_view key, int min = kDefaultMinInt,
            int max = kDefaultMaxInt);
    bool Bool(const Json& j, const std::string& path, std::string_view key, bool fallback);
    std::string Text(const Json& j, const std::string& path, std::string_view key,
                     std::initializer_list<std::string_view> allowed = {});
    Vector2 Point2(const Json& j, const std::string& path, std::string_view key);
    Vector3 Point3(const Json& j, const std::string& path, std::string_view key);
    std::vector<float> Numbers(const Json& j, const std::string& path, std::string_view key, size_t count = 0,
                               bool required = true);
    std::vector<std::string> Names(const Json& j, const std::string& path, std::string_view key);
    /// A member that must be a list; null when missing (a fault if required) or not a list.
    const Json* List(const Json& j, const std::string& path, std::string_view key, bool required = true);

    // Values themselves, where `path` names the value.
    bool NumberIn(const Json& v, const std::string& path, float& out);
    bool NumberIn(const Json& v, const std::string& path, double& out);
    bool IntIn(const Json& v, const std::string& path, int& out, int min = kDefaultMinInt, int max = kDefaultMaxInt);
    bool BoolIn(const Json& v, const std::string& path, bool& out);
    bool TextIn(const Json& v, const std::string& path, std::string& out);
    bool PointIn(const Json& v, const std::string& path, Vector2& out);
    bool PointIn(const Json& v, const std::string& path, Vector3& out);
    bool ColorIn(const Json& v, const std::string& path, Color& out);
    std::vector<float> NumbersIn(const Json& v, const std::string& path, size_t count = 0);

private:
    std::string m_source;
    std::string m_error;
};

}  // namespace engine
