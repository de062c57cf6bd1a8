/*
 * Turns a recorded run into bytes and back. EncodeStart() writes the magic, the version and a
 * header block, and AppendBlock() frames a payload with its length and checksum. On the way back
 * LoadRecording() reads the file and ParseRecording() walks its blocks, testing each checksum
 * before the payload is decoded; the first block goes to ReadHeader(), later ones to
 * ReadRecords(). ByteWriter and ByteReader mirror each other, so a change to one encoding needs
 * the same change on the other side.
 */
#include "engine/replay/replay_format.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/data/data_file.h"
#include "engine/script/script_driver.h"

namespace engine::replay {

namespace {

// Each entry is its index put through eight steps of the reflected CRC-32 polynomial. Index 128
// shifts down to 1 in seven steps, and the eighth gives 0xEDB88320.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// ReadInput() and ByteWriter::Input() both choose the encoding by this and IsPointer(), which
// keeps the two sides in step.
bool HasText(InputEvent::Kind k) {
    using K = InputEvent::Kind;
    return k == K::Press || k == K::FieldInsert || k == K::FieldCompose || k == K::Command;
}

bool IsPointer(InputEvent::Kind k) {
    using K = InputEvent::Kind;
    return k == K::PointerDown || k == K::PointerMove || k == K::PointerUp || k == K::Hover;
}

/// Reads the encodings back; every read checks the bounds, and the first failure sticks.
class ByteReader {
public:
    // Keeps a pointer only: the bytes must outlive the reader.
    ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_pos == m_size; }
    size_t Pos() const { return m_pos; }
    const std::string& Why() const { return m_why; }
    // Keeps the first message, since later failures only follow from it. Returns false so that a
    // caller can fail and return in one statement.
    bool Fail(std::string why) {
        if (m_ok) m_why = std::move(why);
        m_ok = false;
        return false;
    }

    uint8_t U8() {
        uint8_t v = 0;
        Raw(&v, 1);
        return v;
    }
    uint32_t U32() {
        uint8_t b[4] = {};
        Raw(b, 4);
        // Low byte first whatever the machine's own order: 2C 01 00 00 reads as 300.
        return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    }
    uint64_t U64() {
        // A statement of its own, because the operands of | have no set order and the low half
        // must be read first.
        uint64_t lo = U32();
        return lo | uint64_t{U32()} << 32;
    }
    float F32() { return std::bit_cast<float>(U32()); }
    double F64() { return std::bit_cast<double>(U64()); }
    // Seven bits a byte, low ones first, the top bit saying that more follow: AC 02 is 0x2C + (2
    // << 7) = 300. Ten bytes at most.
    uint64_t Varint() {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            uint8_t b = U8();
            if (!m_ok) return 0;
            v |= uint64_t{b & 0x7Fu} << shift;
            if (!(b & 0x80)) return v;
        }
        Fail("a number runs on past 64 bits");
        return 0;
    }
    std::string Text() {
        uint64_t n = Varint();
        if (!m_ok) return {};
        // Compared with what is left rather than by adding to m_pos, which a huge length could
        // wrap.
        if (n > kMaxText || n > m_size - m_pos)
            return Fail("a text is longer than the data left"), std::string();
        std::string s(reinterpret_cast<const char*>(m_data + m_pos), static_cast<size_t>(n));
        m_pos += static_cast<size_t>(n);
        return s;
    }

private:
    // Leaves `out` alone on failure, so callers get the zeros they started with and may test Ok()
    // after several reads.
    void Raw(uint8_t* out, size_t n) {
        if (!m_ok) return;
        if (n > m_size - m_pos) {
            Fail("a record runs past the end of its block");
            return;
        }
        std::memcpy(out, m_data + m_pos, n);
        m_pos += n;
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_ok = true;
    std::string m_why;
};

// Decodes what follows the tag. Kinds that no branch names carry nothing more, so the tag is the
// whole record.
bool ReadInput(ByteReader& r, uint8_t tag, StoredInput& in) {
    using K = InputEvent::Kind;
    const int kind = tag - kInputTag;
    if (kind < 0 || kind >= InputEvent::kKindCount) return r.Fail("unknown record " + std::to_string(tag));
    in.kind = static_cast<K>(kind);
    if (in.kind == K::Joystick) {
        in.x = r.F32();
        in.y = r.F32();
        // Put as a negated range so that NaN, which fails every comparison, is refused too.
        if (!(in.x >= -1 && in.x <= 1 && in.y >= -1 && in.y <= 1))
            return r.Fail("a stick value outside -1..1");
    } else if (IsPointer(in.kind)) {
        uint64_t z = r.Varint();
        // Undoes the zigzag that keeps small negative ids short: 3 becomes 1 ^ -1 = -2, and 4
        // becomes 2.
        int64_t id = static_cast<int64_t>(z >> 1) ^ -static_cast<int64_t>(z & 1);
        if (id < INT32_MIN || id > INT32_MAX) return r.Fail("a pointer id out of range");
        in.id = static_cast<int32_t>(id);
        in.x = r.F32();
        in.y = r.F32();
        if (!std::isfinite(in.x) || !std::isfinite(in.y))
            return r.Fail("a pointer position that is not a number");
    } else if (in.kind == K::FieldKey || in.kind == K::FocusHold || in.kind == K::Navigate) {
        in.id = r.U8();
        // The id is an index below the kind's count; for FocusHold that leaves 0 or 1.
        const int count = in.kind == K::FieldKey   ? kFieldKeyCount
                          : in.kind == K::Navigate ? kNavDirectionCount
                                                   : 2;
        if (in.id >= count) return r.Fail("an unknown key");
    } else if (HasText(in.kind)) {
        in.text = r.Text();
        if (in.kind == K::Command && r.Ok() && !ScriptDriver::IsStateCommand(in.text))
            return r.Fail("a command a recording never holds");
    } else if (in.kind == K::WaitedKey) {
        const uint64_t key = r.Varint();
        if (key >= static_cast<uint64_t>(KeyBindings::kScancodeLimit)) return r.Fail("an unknown key");
        in.id = static_cast<int32_t>(key);
    }
    return r.Ok();
}

bool ReadDt(ByteReader& r, double& dt) {
    dt = r.F64();
    // The negated test refuses NaN as well.
    if (r.Ok() && !(dt >= 0 && dt <= kMaxFrameTime)) return r.Fail("a frame time out of range");
    return r.Ok();
}

bool ReadHeader(ByteReader& r, Recording& out) {
    out.buildId = r.U64();
    out.seed = r.U64();
    out.scene = r.Text();
    uint64_t keys = r.Varint();
    // Checked before the loop, so a damaged count cannot grow the store without limit.
    if (r.Ok() && keys > kMaxKeys) return r.Fail("too many saved keys");
    for (uint64_t i = 0; i < keys && r.Ok(); ++i) {
        SettingsStore::Entry e;
        uint8_t kind = r.U8();
        e.key = r.Text();
        if (kind == 1)
            e.i = static_cast<int32_t>(r.U32());
        else if (kind == 2)
            e.s = r.Text(), e.isString = true;
        else
            return r.Fail("a saved key of an unknown kind");
        out.store.push_back(std::move(e));
    }
    if (r.Ok() && !r.AtEnd()) r.Fail("the header holds more than it should");
    return r.Ok();
}

/// The records of one block; false at the first bad one.
bool ReadRecords(ByteReader& r, Recording& out, size_t& inputs) {
    while (r.Ok() && !r.AtEnd()) {
        // Both marks live in `out`, so this also holds when the closing record ended an earlier
        // block.
        if (out.closed || out.crashSignal) return r.Fail("records after the closing record");
        uint8_t tag = r.U8();
        Step step;
        // Frames without input that share one dt are stored as a single step with a count.
        if (tag == kRunTag) {
            step.frames = true;
            step.count = r.Varint();
            if (r.Ok() && step.count == 0) return r.Fail("a run of no frames");
            if (r.Ok() && step.count > kMaxFrames) return r.Fail("a run of more frames than any run has");
            if (!ReadDt(r, step.dt)) return false;
        } else if (tag == kFrameTag) {
            step.frames = true;
            step.count = 1;
            if (!ReadDt(r, step.dt)) return false;
            uint64_t n = r.Varint();
            // Each input takes a byte at least, which bounds the count by what is left.
            if (r.Ok() && n > kMaxBlock) return r.Fail("a frame with more inputs than its block holds");
            for (uint64_t i = 0; i < n && r.Ok(); ++i) {
                // `inputs` runs on over all blocks and counts steps as well, which bounds the
                // memory a whole recording can ask for.
                if (++inputs > kMaxInputs) return r.Fail("more inputs than any run hands in");
                StoredInput in;
                if (!ReadInput(r, r.U8(), in)) return false;
                step.inputs.push_back(std::move(in));
            }
        } else if (tag == kEndTag) {
            uint64_t frames = r.Varint();
            out.closingHash = r.U64();
            // Compared with the frames added up from the records before it, so a lost block shows
            // even when each remaining one passes its checksum.
            if (r.Ok() && frames != out.frames) return r.Fail("the closing record counts other frames");
            out.closed = r.Ok();
            // A closing or crash record makes no step, so it skips the append below.
            continue;
        } else if (tag == kAbortTag) {
            out.crashSignal = r.U8();
            if (r.Ok() && out.crashSignal == 0) return r.Fail("a crash without a signal");
            continue;
        } else if (!ReadInput(r, tag, step.input)) {
            return false;
        }
        if (!r.Ok()) return false;
        if (++inputs > kMaxInputs) return r.Fail("more steps than any run takes");
        if (step.frames) {
            if (out.frames + step.count > kMaxFrames) return r.Fail("more frames than any run has");
            out.frames += step.count;
        }
        out.steps.push_back(std::move(step));
    }
    return r.Ok();
}

std::string Hex(uint64_t v) {
    // Sixteen digits and the closing zero.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

}  // namespace

// Inverted on the way in and out, so passing an earlier result as `crc` carries on from it, and
// empty data returns it unchanged.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = kCrcTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Fixed low-byte-first order keeps the hash the same on every machine.
void Fnv1a::U64(uint64_t v) {
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
    Bytes(b, 8);
}

// The length goes first, so "ab" then "c" hashes differently from "a" then "bc".
void Fnv1a::Text(std::string_view s) {
    U64(s.size());
    Bytes(s.data(), s.size());
}

void ByteWriter::U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void ByteWriter::U64(uint64_t v) {
    U32(static_cast<uint32_t>(v));
    U32(static_cast<uint32_t>(v >> 32));
}

void ByteWriter::F32(float v) {
    U32(std::bit_cast<uint32_t>(v));
}

void ByteWriter::F64(double v) {
    U64(std::bit_cast<uint64_t>(v));
}

// The inverse of ByteReader::Varint(): 300 gives AC, then 2 is left and goes out as 02. Zero still
// takes one byte.
void ByteWriter::Varint(uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<uint8_t>(v));
}

void ByteWriter::Text(std::string_view s) {
    // Cut to the reader's own limit; a longer text would make the whole recording unreadable.
    if (s.size() > kMaxText) s = s.substr(0, kMaxText);  // longer than any field takes
    Varint(s.size());
    out.insert(out.end(), s.begin(), s.end());
}

void ByteWriter::Input(const InputEvent& e) {
    U8(static_cast<uint8_t>(kInputTag + static_cast<int>(e.kind)));
    if (e.kind == InputEvent::Kind::Joystick) {
        F32(e.x);
        F32(e.y);
    } else if (IsPointer(e.kind)) {
        const int64_t id = e.id;
        // Zigzag: -2 becomes -4 ^ -1 = 3, and 2 becomes 4. As a plain unsigned number, -2 would
        // take ten bytes.
        Varint(static_cast<uint64_t>(id << 1) ^ static_cast<uint64_t>(id >> 63));
        F32(e.x);
        F32(e.y);
    } else if (e.kind == InputEvent::Kind::FieldKey || e.kind == InputEvent::Kind::FocusHold ||
               e.kind == InputEvent::Kind::Navigate) {
        U8(static_cast<uint8_t>(e.id));
    } else if (HasText(e.kind)) {
        Text(e.text);
    } else if (e.kind == InputEvent::Kind::WaitedKey) {
        // A negative id would turn into a huge varint, which ReadInput() refuses.
        Varint(static_cast<uint64_t>(e.id < 0 ? 0 : e.id));
    }
}

// `payload` must not point into `out`, which may move as it grows.
void AppendBlock(std::vector<uint8_t>& out, const uint8_t* payload, size_t size) {
    const size_t start = out.size();
    ByteWriter{out}.U32(static_cast<uint32_t>(size));
    out.insert(out.end(), payload, payload + size);
    // Covers the length as well as the payload, and starts at `start` because `out` may already
    // hold other bytes.
    const uint32_t crc = Crc32(out.data() + start, out.size() - start);
    ByteWriter{out}.U32(crc);
}

std::vector<uint8_t> EncodeStart(uint64_t buildId, uint64_t seed, std::string_view scene,
                                 const std::vector<SettingsStore::Entry>& store) {
    // The magic and version stand before the first block, outside any checksum, so the version can
    // be judged before anything else is decoded.
    std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
    ByteWriter{out}.U32(kFormatVersion);
    std::vector<uint8_t> header;
    ByteWriter w{header};
    w.U64(buildId);
    w.U64(seed);
    w.Text(scene);
    w.Varint(store.size());
    for (const SettingsStore::Entry& e : store) {
        w.U8(e.isString ? 2 : 1);
        w.Text(e.key);
        if (e.isString)
            w.Text(e.s);
        else
            w.U32(static_cast<uint32_t>(e.i));
    }
    AppendBlock(out, header.data(), header.size());
    return out;
}

// Without `expectedBuild`, a recording of any build is accepted. On failure `out` may hold what
// was read up to the bad block.
bool ParseRecording(const uint8_t* data, size_t size, std::optional<uint64_t> expectedBuild, Recording& out,
                    std::string& error) {
    out = Recording{};
    if (size < sizeof kMagic || std::memcmp(data, kMagic, sizeof kMagic) != 0)
        return error = "is not a Street Level recording", false;
    if (size < kPreludeSize) return error = "is truncated: it stops inside its first bytes", false;
    ByteReader prelude(data + sizeof kMagic, 4);
    const uint32_t version = prelude.U32();
    if (version != kFormatVersion)
        return error = "is a recording of format version " + std::to_string(version) +
                       "; this build plays version " + std::to_string(kFormatVersion) + " only",
               false;
    size_t pos = kPreludeSize;
    size_t inputs = 0;
    bool header = true;
    while (pos < size) {
        const std::string at = "the block at byte " + std::to_string(pos);
        // Eight bytes are the length and the checksum around the payload. Testing them first keeps
        // the subtraction below from wrapping.
        if (size - pos < 8) return error = "is truncated: " + at + " is cut short", false;
        ByteReader lengthReader(data + pos, 4);
        const uint32_t length = lengthReader.U32();
        if (length > kMaxBlock) return error = "is damaged: " + at + " has an impossible length", false;
        if (size - pos - 8 < length) return error = "is truncated: " + at + " is cut short", false;
        ByteReader crcReader(data + pos + 4 + length, 4);
        if (Crc32(data + pos, 4 + length) != crcReader.U32())
            return error = "is damaged: " + at +
                           " fails its checksum (the file was changed after it was recorded)",
                   false;
        ByteReader r(data + pos + 4, length);
        // A recorder writes a block only when it holds something, so the count of blocks is
        // bounded by the count of steps.
        if (length == 0) return error = "is damaged: " + at + " is empty", false;
        if (header) {
            if (!ReadHeader(r, out)) return error = "is damaged: " + at + " holds " + r.Why(), false;
            if (expectedBuild && out.buildId != *expectedBuild)
                return error = "was recorded by build " + Hex(out.buildId) + ", and this is build " +
                               Hex(*expectedBuild) +
                               ": another build does not play it the same, so it is not played",
                       false;
            header = false;
        } else if (!ReadRecords(r, out, inputs)) {
            return error = "is damaged: " + at + " holds " + r.Why(), false;
        }
        pos += 8 + length;
    }
    if (header) return error = "is truncated: it stops before its header", false;
    // A missing closing record is no error: a run that was cut off parses with `closed` false.
    return true;
}

bool LoadRecording(const std::string& file, std::optional<uint64_t> expectedBuild, Recording& out,
                   std::string& error) {
    std::string bytes;
    switch (ReadWholeFile(file, kMaxFileSize, bytes)) {
        case ReadFault::None:
            break;
        case ReadFault::CannotOpen:
            return error = "cannot open the recording " + file, false;
        case ReadFault::CannotRead:
            return error = "cannot read the recording " + file, false;
        case ReadFault::NotRegular:
            return error = "the recording " + file + " is not a regular file", false;
        case ReadFault::TooLarge:
            return error = "the recording " + file + " is larger than any recording could be (64 MiB)", false;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    // The parser's messages start at the verb, so the file's name goes in front.
    if (!ParseRecording(data, bytes.size(), expectedBuild, out, error))
        return error = "the recording " + file + " " + error, false;
    return true;
}

}  // namespace engine::replay
