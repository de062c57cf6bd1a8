#pragma once
/// The game's diagnostic log: plain text lines, written to stderr (switchable) and kept in a
/// buffer that tests and the script driver read back. Lines are the game's exact texts.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
public:
    /// Appends one line. Never throws; the buffer keeps the newest kMaxLines lines.
    void Write(std::string_view line);

    /// Whether lines are echoed to stderr (on by default; tests switch it off).
    void SetEcho(bool echo) { m_echo = echo; }
    bool Echo() const { return m_echo; }

    /// Sequence number of the next line to be written. Lines are numbered from 0 for the life of
    /// the log, so a reader can remember where it stopped even after old lines were dropped.
    uint64_t NextIndex() const { return m_first + m_lines.size(); }

    /// Lines written from `index` on (older ones that were dropped are skipped).
    std::vector<std::string> Since(uint64_t index) const;

    /// Every line still buffered.
    std::vector<std::string> All() const { return Since(0); }

    /// True if some buffered line equals `line` exactly.
    bool Contains(std::string_view line) const;

    void Clear();

    static constexpr size_t kMaxLines = 20000;

private:
    std::deque<std::string> m_lines;
    uint64_t m_first = 0;
    bool m_echo = true;
};

}  // namespace engine
