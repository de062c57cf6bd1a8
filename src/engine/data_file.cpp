/*
 * Loads text from disk, parses it as JSON and words the faults found on the way. ReadTextFile and
 * ParseJson set the caller's error string only on failure, and then leave the output argument as
 * it was.
 */
#include "engine/data_file.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine {

bool ReadTextFile(const std::filesystem::path& path, std::string& text, std::string& error) {
    const std::string source = path.generic_string();
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) return error = source + ": cannot open file", false;
        std::ostringstream buffer;
        buffer << in.rdbuf();
        // Streaming an empty file sets the fail bit on buffer, not on in, so it reads as empty
        // text.
        if (in.bad()) return error = source + ": cannot read file", false;
        text = std::move(buffer).str();
        return true;
    } catch (const std::exception& e) {
        error = source + ": " + e.what();
        return false;
    }
}

bool ParseJson(std::string_view text, std::string_view source, nlohmann::json& out, std::string& error) {
    try {
        out = nlohmann::json::parse(text.begin(), text.end());
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        // Drop the library's "[json.exception.parse_error.101] " tag; the position text is what helps.
        std::string_view what = e.what();
        // Cuts at the first "] ", so "[x] y" has close = 2, loses four characters and leaves "y".
        if (auto close = what.find("] "); what.starts_with("[") && close != std::string_view::npos)
            what.remove_prefix(close + 2);
        error = std::string(source) + ": invalid JSON: " + std::string(what);
    } catch (const std::exception& e) {
        error = std::string(source) + ": " + e.what();
    }
    return false;
}

bool DataReader::Fail(const std::string& path, std::string_view message) {
    // The prefix makes m_error non-empty even for an empty message, so emptiness reliably means no
    // fault yet.
    if (m_error.empty()) {
        m_error = m_source + ": ";
        if (!path.empty()) m_error += path + ": ";
        m_error += message;
    }
    return false;
}

std::string DataReader::Join(const std::string& path, std::string_view field) {
    return path.empty() ? std::string(field) : path + "." + std::string(field);
}

bool DataReader::Known(const nlohmann::json& object, const std::string& path,
                       std::initializer_list<std::string_view> names) {
    // nlohmann::json keeps object keys sorted, so of two unknown fields the alphabetically first
    // is reported, whatever their order in the file. A null value has no items and passes.
    for (const auto& [name, value] : object.items())
        if (std::find(names.begin(), names.end(), name) == names.end())
            return Fail(Join(path, name), "unknown field");
    return true;
}

}  // namespace engine
