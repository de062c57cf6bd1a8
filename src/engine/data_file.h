#pragma once
/// Reading the game's data files. Every failure comes back as one line that starts with the file's
/// name, so a broken file is reported the same way whoever loads it; nothing throws.

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

/// The whole file as text; false with "<file>: cannot open file" or "<file>: cannot read file".
bool ReadTextFile(const std::filesystem::path& path, std::string& text, std::string& error);

/// Parses JSON; false with "<source>: invalid JSON: <where and why>".
bool ParseJson(std::string_view text, std::string_view source, nlohmann::json& out, std::string& error);

}  // namespace engine
