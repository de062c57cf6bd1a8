#include "engine/log.h"

#include <cstdio>

namespace engine {

void Log::Write(std::string_view line) {
    if (m_echo) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (m_lines.size() >= kMaxLines) {
        m_lines.pop_front();
        ++m_first;
    }
    m_lines.emplace_back(line);
}

std::vector<std::string> Log::Since(uint64_t index) const {
    std::vector<std::string> out;
    uint64_t start = index < m_first ? 0 : index - m_first;
    for (uint64_t i = start; i < m_lines.size(); ++i) out.push_back(m_lines[i]);
    return out;
}

bool Log::Contains(std::string_view line) const {
    for (const auto& l : m_lines)
        if (l == line) return true;
    return false;
}

void Log::Clear() {
    m_first += m_lines.size();
    m_lines.clear();
}

}  // namespace engine
