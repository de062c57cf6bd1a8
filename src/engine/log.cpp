#include "engine/log.h"

#include <cstdio>

namespace engine {

Log::Log() : m_ring(kMaxLines) {
    for (std::string& line : m_ring) line.reserve(kLineReserve);
}

namespace {
// One line each on a terminal or in the file, even when a library's message carries line breaks.
void PutLine(std::FILE* out, std::string_view line) {
    for (char c : line) std::fputc(c == '\n' || c == '\r' ? ' ' : c, out);
    std::fputc('\n', out);
}
}  // namespace

void Log::Append(std::string_view line, bool problem) {
    if (m_echo && (problem || m_verbose)) PutLine(stderr, line);
    if (m_file) {
        PutLine(m_file, line);
        if (problem) std::fflush(m_file);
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
