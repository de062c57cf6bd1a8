#include "engine/log.h"

#include <cstdio>

namespace engine {

Log::Log() : m_ring(kMaxLines) {
    for (std::string& line : m_ring) line.reserve(kLineReserve);
}

void Log::Write(std::string_view line) {
    if (m_echo) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    m_ring[m_next % kMaxLines].assign(line);
    ++m_next;
    if (m_next - m_first > kMaxLines) m_first = m_next - kMaxLines;
}

std::vector<std::string> Log::Since(uint64_t index) const {
    std::vector<std::string> out;
    for (uint64_t i = index < m_first ? m_first : index; i < m_next; ++i) out.push_back(At(i));
    return out;
}

bool Log::Contains(std::string_view line) const {
    for (uint64_t i = m_first; i < m_next; ++i)
        if (At(i) == line) return true;
    return false;
}

}  // namespace engine
