#pragma once
/// The game's diagnostic log: plain text lines kept in a buffer that tests and the script driver
/// read back. Lines are the game's exact texts.
///
/// Two kinds of line, the same in the buffer: a problem (`Write`: a file that would not load, a
/// refused setting, no sound device) is for the player and goes to stderr; a note (`Note`: the
/// game's own running commentary, advert events) goes to stderr only when verbose. Both go to the
/// log file when one is set.
///
/// The buffer is a ring of pre-sized lines, so writing the short lines the game logs during play
/// takes nothing from the heap; only a line longer than kLineReserve characters does.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
public:
    static constexpr std::size_t kMaxLines = 4096;
    static constexpr std::size_t kLineReserve = 96;

    Log();

    /// Appends one problem line; once kMaxLines are kept, the oldest goes.
    void Write(std::string_view line) { Append(line, true); }
    /// Appends one note line.
    void Note(std::string_view line) { Append(line, false); }
    /// A problem that leaves the game unable to play as made: a data file missing or broken. Written
    /// like any problem, and remembered, so the program can end the run with it.
    void Fault(std::string_view line) {
        m_stopsPlay = true;
        Defect(line);
    }
    /// A data file broken in a part the scene can do without (a pool's prefab: nobody can fire).
    /// Written and remembered like a Fault, so a headless or scripted run still ends with it; a
    /// player at the window plays on past it.
    void Defect(std::string_view line) {
        if (m_fault.empty()) m_fault = line;
        Write(line);
    }
    /// The first Fault or Defect line; empty while there was none.
    const std::string& FirstFault() const { return m_fault; }
    /// Whether a Fault (not only a Defect) was written: the scene cannot be played at all.
    bool StopsPlay() const { return m_stopsPlay; }

    /// Whether problems are echoed to stderr (on by default; tests switch it off).
    void SetEcho(bool echo) { m_echo = echo; }
    bool Echo() const { return m_echo; }
    /// Whether notes are echoed to stderr too (when echoing at all).
    void SetVerbose(bool verbose) { m_verbose = verbose; }
    /// Every line also goes to `file` (not owned; null for none), flushed per problem line.
    void SetFile(std::FILE* file) { m_file = file; }

    /// Sequence number of the next line to be written. Lines are numbered from 0 for the life of
    /// the log, so a reader can remember where it stopped even after old lines were dropped.
    uint64_t NextIndex() const { return m_next; }

    /// Lines written from `index` on (older ones that were dropped are skipped).
    std::vector<std::string> Since(uint64_t index) const;

    /// Every line still buffered.
    std::vector<std::string> All() const { return Since(0); }

    /// True if some buffered line equals `line` exactly.
    bool Contains(std::string_view line) const;

    void Clear() { m_first = m_next; }

private:
    void Append(std::string_view line, bool problem);
    const std::string& At(uint64_t index) const { return m_ring[index % kMaxLines]; }

    std::vector<std::string> m_ring;
    uint64_t m_first = 0;  // oldest line still kept
    uint64_t m_next = 0;
    bool m_echo = true;
    bool m_verbose = false;
    std::FILE* m_file = nullptr;
    std::string m_fault;
    bool m_stopsPlay = false;
};

}  // namespace engine
