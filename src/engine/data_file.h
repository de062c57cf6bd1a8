#pragma once
/// Reading the game's data files. Every failure comes back as one line that starts with the file's
/// name, so a broken file is reported the same way whoever loads it; nothing throws.

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

/// The whole file as text; false with "<file>: cannot open file" or "<file>: cannot read file".
bool ReadTextFile(const std::filesystem::path& path, std::string& text, std::string& error);

/// Parses JSON; false with "<source>: invalid JSON: <where and why>".
bool ParseJson(std::string_view text, std::string_view source, nlohmann::json& out, std::string& error);

/// The bookkeeping every data reader shares. It keeps the first fault only, as
/// "<source>: <path>: <message>": one precise line is worth more to whoever wrote the file than a
/// cascade of follow-on complaints. Fail always returns false, so a reader can `return Fail(...)` and
/// its callers bail out with a plain `if (!...) return false;`. The reader copies `source`.
class DataReader {
public:
    explicit DataReader(std::string_view source) : m_source(source) {}

    const std::string& Error() const { return m_error; }
    bool Fail(const std::string& path, std::string_view message);

    /// "path.field", or just "field" at the top level.
    static std::string Join(const std::string& path, std::string_view field);
    /// Fails on the first field of `object` not among `names`: a misspelt field would otherwise be
    /// ignored without a word and leave a default in place, which is how data bugs hide.
    bool Known(const nlohmann::json& object, const std::string& path,
               std::initializer_list<std::string_view> names);

private:
    std::string m_source;
    std::string m_error;
};

}  // namespace engine
