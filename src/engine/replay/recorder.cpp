/*
 * Turns the input feed's callbacks into records gathered in m_block, which goes to the file as one
 * checksummed block at 60 frames or 4096 bytes, and at the end. Frames without input are only
 * counted as a run; CloseRun must turn that run into a record before anything later is appended,
 * or the file would hold events out of order. Once m_fd is below zero, nothing more reaches the
 * file. m_busy keeps EmergencyFlush out while the buffers change.
 */
#include "engine/replay/recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>

#include "engine/engine.h"
#include "engine/replay/replay_format.h"

namespace engine::replay {

namespace {
// A block is also closed once it holds this much, long before a reader's limit.
constexpr size_t kBlockBytes = 4096;

/// Sets the flag a signal handler checks for the length of a scope.
struct Busy {
    volatile std::sig_atomic_t& flag;
    explicit Busy(volatile std::sig_atomic_t& f) : flag(f) { flag = 1; }
    // Scopes must not nest: the end of the inner one would clear the flag while the outer still
    // works.
    ~Busy() { flag = 0; }
};

// The encodings for the signal handler, which must not touch a vector.
size_t PutU32(uint8_t* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
    return 4;
}
size_t PutVarint(uint8_t* out, uint64_t v) {
    size_t n = 0;
    while (v >= 0x80) {
        out[n++] = static_cast<uint8_t>(v | 0x80);
        v >>= 7;
    }
    out[n++] = static_cast<uint8_t>(v);
    return n;
}
// Writes at most 19 bytes: the tag, a varint of up to ten and the eight of dt. The caller's buffer
// must have room for them.
size_t PutRun(uint8_t* out, uint64_t count, double dt) {
    size_t n = 0;
    out[n++] = kRunTag;
    n += PutVarint(out + n, count);
    const uint64_t bits = std::bit_cast<uint64_t>(dt);
    n += PutU32(out + n, static_cast<uint32_t>(bits));
    n += PutU32(out + n, static_cast<uint32_t>(bits >> 32));
    return n;
}
}  // namespace

std::unique_ptr<Recorder> Recorder::Open(const std::filesystem::path& file, Engine& engine, uint64_t buildId,
                                         uint64_t seed, std::string_view startScene, std::string& error) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write the recording " + file.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<Recorder> recorder(new Recorder(engine, fd, file.string()));
    const std::vector<uint8_t> start = EncodeStart(buildId, seed, startScene, engine.Store().Entries());
    if (!recorder->WriteAll(start.data(), start.size())) {
        error = recorder->m_writeError;
        return nullptr;
    }
    // Attached only after the start is written, so no record can come before the header.
    engine.Feed().SetListener(recorder.get());
    return recorder;
}

Recorder::Recorder(Engine& engine, int fd, std::string name)
    : m_engine(engine), m_fd(fd), m_name(std::move(name)) {
    m_block.reserve(2 * kBlockBytes);
    m_frameInputs.reserve(1024);
}

Recorder::~Recorder() {
    if (m_engine.Feed().Listener() == this) m_engine.Feed().SetListener(nullptr);
    if (m_fd < 0) return;
    CloseRun();
    WriteBlock();
    ::close(m_fd);
}

bool Recorder::WriteAll(const uint8_t* data, size_t size) {
    while (size > 0 && m_fd >= 0) {
        const ssize_t n = ::write(m_fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (m_writeError.empty())
                m_writeError = "cannot write the recording " + m_name + ": " + std::strerror(errno);
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return m_writeError.empty();
}

void Recorder::CloseRun() {
    if (m_runCount == 0) return;
    uint8_t buf[24];
    const size_t n = PutRun(buf, m_runCount, m_runDt);
    m_block.insert(m_block.end(), buf, buf + n);
    m_runCount = 0;
}

void Recorder::WriteBlock() {
    if (m_block.empty() || m_fd < 0) return;
    uint8_t head[4];
    PutU32(head, static_cast<uint32_t>(m_block.size()));
    uint8_t tail[4];
    // The checksum of the length is the starting value for the payload's, which gives the CRC of
    // both in a row, as ParseRecording computes it.
    PutU32(tail, Crc32(m_block.data(), m_block.size(), Crc32(head, 4)));
    WriteAll(head, 4) && WriteAll(m_block.data(), m_block.size()) && WriteAll(tail, 4);
    m_block.clear();
    m_framesInBlock = 0;
}

void Recorder::OnInput(const InputEvent& event) {
    if (m_fd < 0) return;
    Busy busy(m_busy);
    // A frame's record holds the input count before the inputs, so they wait here until the phase
    // ends.
    if (m_inFrame) {
        ByteWriter{m_frameInputs}.Input(event);
        ++m_frameInputCount;
        return;
    }
    CloseRun();
    ByteWriter{m_block}.Input(event);
    if (m_block.size() >= kBlockBytes) WriteBlock();  // a script may write a thousand keys between frames
}

// Needs no Busy, since EmergencyFlush reads none of these fields.
void Recorder::OnFrameInputBegin(double dt) {
    m_inFrame = true;
    m_frameDt = dt;
    m_frameInputs.clear();
    m_frameInputCount = 0;
}

void Recorder::OnFrameInputEnd() {
    if (m_fd < 0) return;
    Busy busy(m_busy);
    m_inFrame = false;
    ++m_frames;
    ++m_framesInBlock;
    if (m_frameInputCount == 0) {
        // Compared as bits, because a run stores one dt for all its frames and playback must get
        // back exactly the recorded value.
        if (m_runCount > 0 && std::bit_cast<uint64_t>(m_runDt) != std::bit_cast<uint64_t>(m_frameDt))
            CloseRun();
        m_runDt = m_frameDt;
        ++m_runCount;
    } else {
        CloseRun();
        ByteWriter w{m_block};
        w.U8(kFrameTag);
        w.F64(m_frameDt);
        w.Varint(m_frameInputCount);
        m_block.insert(m_block.end(), m_frameInputs.begin(), m_frameInputs.end());
    }
    // Sixty quiet frames of one dt make a run record of 10 bytes, 18 with the block's length and
    // checksum.
    if (m_framesInBlock >= kFramesPerBlock || m_block.size() >= kBlockBytes) {
        CloseRun();
        WriteBlock();
    }
}

bool Recorder::Finish(uint64_t stateHash) {
    if (m_fd < 0) return m_writeError.empty();
    {
        Busy busy(m_busy);
        m_engine.Feed().SetListener(nullptr);
        CloseRun();
        ByteWriter w{m_block};
        w.U8(kEndTag);
        // The reader refuses the recording if this differs from the frames it counted itself.
        w.Varint(m_frames);
        w.U64(stateHash);
        WriteBlock();
        ::close(m_fd);
        m_fd = -1;
    }
    return m_writeError.empty();
}

void Recorder::EmergencyFlush(int signal) {
    // Inside a recorder call the buffers may be half-written; what reached the disk stays valid.
    if (m_busy || m_fd < 0) return;
    uint8_t extra[32];
    // The pending run is newer than everything in m_block, so it goes after it. It is built on the
    // stack because appending to m_block could allocate, which a signal handler must not do.
    size_t n = m_runCount > 0 ? PutRun(extra, m_runCount, m_runDt) : 0;
    extra[n++] = kAbortTag;
    // Signal 11 is stored as 11; anything outside 1..255 becomes 255, since the reader refuses 0.
    extra[n++] = static_cast<uint8_t>(signal > 0 && signal < 256 ? signal : 255);
    uint8_t head[4];
    PutU32(head, static_cast<uint32_t>(m_block.size() + n));
    uint32_t crc = Crc32(head, 4);
    crc = Crc32(m_block.data(), m_block.size(), crc);
    crc = Crc32(extra, n, crc);
    uint8_t tail[4];
    PutU32(tail, crc);
    const int fd = m_fd;
    // Cleared before writing, so a second signal or the destructor adds nothing to the file.
    m_fd = -1;
    for (auto [p, size] : {std::pair<const uint8_t*, size_t>{head, 4},
                           {m_block.data(), m_block.size()},
                           {extra, n},
                           {tail, 4}}) {
        while (size > 0) {
            const ssize_t w = ::write(fd, p, size);
            if (w <= 0) return;
            p += w;
            size -= static_cast<size_t>(w);
        }
    }
}

}  // namespace engine::replay
