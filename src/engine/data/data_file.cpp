/*
 * Brings data files from disk into checked values. ReadTextFile loads the bytes under a size
 * limit, ParseJson turns text into a JSON tree after refusing deep nesting and repeated keys, and
 * DataReader picks typed fields out of that tree. The reader keeps only its first error, with the
 * path of the field, and its later reads give fallbacks. Callers can therefore read many fields in
 * a row and check for an error once at the end.
 */
#include "engine/data/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/data/color_hex.h"

namespace engine {

// Fills `bytes` only on success; each failure returns before the assignment. The size limit is
// tested three times: on the reported size, whenever the buffer is full, and on the total.
ReadFault ReadWholeFile(const std::filesystem::path& path, uint64_t maxBytes, std::string& bytes) {
    // Non-blocking, so that opening a FIFO returns at once; the check on the open descriptor then
    // refuses it, and a file swapped in after a look at its name cannot get past that check.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return ReadFault::CannotOpen;
    // Closes the descriptor on every way out, including the early returns and an exception.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return ReadFault::CannotRead;
    if (!S_ISREG(st.st_mode)) return ReadFault::NotRegular;
    if (static_cast<uint64_t>(st.st_size) > maxBytes) return ReadFault::TooLarge;
    try {
        // Inside the try because this allocation, like the resize below, can throw.
        std::string out(static_cast<size_t>(st.st_size), '\0');
        size_t have = 0;
        // Read to the end rather than to the size seen: a file that grows meanwhile is still held to
        // the limit.
        for (;;) {
            // A full buffer is not proof of the end, so it grows and reads again. A 10-byte file
            // fills its 10 bytes, grows to 4096, reads 0 and is cut back to 10. The minimum also
            // gets a file with a reported size of 0 going, as doubling 0 would not.
            if (have == out.size()) {
                if (out.size() > maxBytes) return ReadFault::TooLarge;
                out.resize(std::max<size_t>(out.size() * 2, 4096));
            }
            const ssize_t n = ::read(fd, out.data() + have, out.size() - have);
            // A signal interrupted the read before any data came; nothing is lost by trying again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return ReadFault::CannotRead;
            if (n == 0) break;
            have += static_cast<size_t>(n);
        }
        // Doubling can make the buffer larger than the limit, so the bytes read are checked once
        // more.
        if (have > maxBytes) return ReadFault::TooLarge;
        out.resize(have);
        bytes = std::move(out);
        return ReadFault::None;
    } catch (const std::exception&) {
        return ReadFault::CannotRead;  // out of memory: the file is not read, the game goes on
    }
}

// Turns each fault into a message that starts with the path. The returns use the comma operator:
// the message is assigned, then false is returned.
bool ReadTextFile(const std::filesystem::path& path, std::string& text, std::string& error) {
    const std::string source = path.generic_string();
    switch (ReadWholeFile(path, kMaxDataFileSize, text)) {
        case ReadFault::None:
            return true;
        case ReadFault::CannotOpen:
            return error = source + ": cannot open file", false;
        case ReadFault::CannotRead:
            return error = source + ": cannot read file", false;
        case ReadFault::NotRegular:
            return error = source + ": not a regular file", false;
        case ReadFault::TooLarge:
            // Shifting by 20 divides by 1048576, from bytes to MiB.
            return error = source + ": larger than " + std::to_string(kMaxDataFileSize >> 20) + " MiB", false;
    }
    return false;
}

namespace {

/// How deep objects and lists nest, outside strings; stops counting once past `limit`. The parser
/// and every copy of its result recurse once per level, so a hostile file of a hundred thousand
/// brackets would run them off the stack.
size_t NestingDepth(std::string_view text, size_t limit) {
    // A single pass that only counts, without checking that brackets match; that is left to the
    // parser. The text [{"a": "]"}] gives 2, as the bracket inside the string is skipped.
    size_t depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Steps over the escaped character, so that \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The depth test on this branch keeps a stray closing bracket from wrapping the
            // unsigned count.
            --depth;
        }
    }
    return deepest;
}

/// Watches the parser for a key given twice in one object. The parsed object keeps only one of
/// the two values without a word, which is how a copied line or a key renamed onto another hides:
/// the first such key is kept, with its path, as "objects[2].size".
class DuplicateKeys {
public:
    using Event = nlohmann::json::parse_event_t;

    // Called for each parser event. It returns true in every case, which tells the parser to keep
    // the value, and does nothing more once a repeated key has been found.
    bool See(Event event, const nlohmann::json& parsed) {
        if (!m_where.empty()) return true;
        switch (event) {
            case Event::object_start:
            case Event::array_start:
                // Counts the new object or list in its parent first; after the push, the back of
                // the stack is the new level itself.
                Element();
                m_levels.emplace_back().object = event == Event::object_start;
                break;
            case Event::object_end:
            case Event::array_end:
                if (!m_levels.empty()) m_levels.pop_back();
                break;
            case Event::key:
                if (!m_levels.empty() && parsed.is_string()) {
                    Level& top = m_levels.back();
                    top.key = parsed.get_ref<const std::string&>();
                    // insert reports false when the key is already in the set. The key is stored
                    // in the level beforehand because Path reads it from there.
                    if (!top.keys.insert(top.key).second) m_where = Path();
                }
                break;
            case Event::value:
                Element();
                break;
        }
        return true;
    }
    /// The path of the first key given twice; empty when there was none.
    const std::string& Where() const { return m_where; }

private:
    // One object or list that is still open.
    struct Level {
        bool object = false;
        std::string key;   // the member being read, in an object
        size_t items = 0;  // the elements begun so far, in a list
        std::unordered_set<std::string> keys;
    };
    void Element() {
        // Only lists count their elements; in an object the key already names the place.
        if (!m_levels.empty() && !m_levels.back().object) ++m_levels.back().items;
    }
    std::string Path() const {
        std::string path;
        // `items` counts elements begun, so the current index is one less. It is at least 1 here,
        // since a repeated key inside a list lies in an element already counted. The third entry
        // of "objects" has items 3 and gives "objects[2]".
        for (const Level& l : m_levels)
            path = l.object ? DataReader::Join(path, l.key) : DataReader::Item(path, l.items - 1);
        return path;
    }

    // Outermost level first, so Path can build its text from front to back.
    std::vector<Level> m_levels;
    std::string m_where;
};

}  // namespace

// Returns true only when `out` holds the whole document. The depth check must run before the
// parser, whose recursion it limits.
bool ParseJson(std::string_view text, std::string_view source, nlohmann::json& out, std::string& error) {
    if (NestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth) {
        error = std::string(source) + ": invalid JSON: nested more than " + std::to_string(kMaxJsonDepth) +
                " levels deep";
        return false;
    }
    try {
        DuplicateKeys duplicates;
        out = nlohmann::json::parse(
            text.begin(), text.end(),
            [&duplicates](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
                return duplicates.See(event, parsed);
            });
        if (duplicates.Where().empty()) return true;
        // Drops the parsed tree, so that a caller does not go on with whichever of the two values
        // was kept.
        out = nullptr;
        error = std::string(source) + ": " + duplicates.Where() + ": given twice in the same object";
        return false;
    } catch (const nlohmann::json::parse_error& e) {
        // Drop the library's "[json.exception.parse_error.101] " tag; the position text is what helps.
        std::string_view what = e.what();
        if (auto close = what.find("] "); what.starts_with("[") && close != std::string_view::npos)
            what.remove_prefix(close + 2);
        error = std::string(source) + ": invalid JSON: " + std::string(what);
    } catch (const std::exception& e) {
        error = std::string(source) + ": " + e.what();
    }
    return false;
}

// Keeps the first error and ignores later ones, which are often just consequences of it. It
// returns false each time, so a check can report and leave in one statement.
bool DataReader::Fail(const std::string& path, std::string_view message) {
    if (m_error.empty()) {
        m_error = m_source + ": ";
        if (!path.empty()) m_error += path + ": ";
        m_error += message;
    }
    return false;
}

// An empty path is the top level, so "a" joins to "a" and, under "b", to "b.a".
std::string DataReader::Join(const std::string& path, std::string_view field) {
    return path.empty() ? std::string(field) : path + "." + std::string(field);
}

std::string DataReader::Item(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// Stops at the first field that is not in the list, which catches misspelled names that would
// otherwise be ignored.
bool DataReader::Known(const Json& object, const std::string& path,
                       std::initializer_list<std::string_view> names) {
    for (const auto& [name, value] : object.items())
        if (std::find(names.begin(), names.end(), name) == names.end())
            return Fail(Join(path, name), "unknown field");
    return true;
}

// Does nothing once an error is held, so callers can use it as the gate before reading an object's
// fields.
bool DataReader::Keys(const Json& j, const std::string& path, std::initializer_list<std::string_view> names) {
    if (!Ok()) return false;
    if (!j.is_object()) return Fail(path.empty() ? "(top)" : path, "expected an object");
    return Known(j, path, names);
}

// Null means an earlier error, a value that is not an object, or an absent key; only the absent
// key is reported, and only if required. The pointer leads into `j`, so it lasts no longer than
// that document does.
const DataReader::Json* DataReader::Get(const Json& j, const std::string& path, std::string_view key,
                                        bool required) {
    if (!Ok() || !j.is_object()) return nullptr;
    auto it = j.find(key);
    if (it == j.end()) {
        if (required) Fail(Join(path, key), "missing");
        return nullptr;
    }
    return &*it;
}

// This form requires the key; a missing or wrong value records an error and gives 0.
float DataReader::Number(const Json& j, const std::string& path, std::string_view key) {
    float v = 0;
    const Json* m = Get(j, path, key);
    return m && NumberIn(*m, Join(path, key), v) ? v : 0.0f;
}

float DataReader::Number(const Json& j, const std::string& path, std::string_view key, float fallback) {
    float v = fallback;
    const Json* m = Get(j, path, key, false);
    // The condition covers both sides of the ||: with no such key `v` still holds the fallback,
    // and a bad value gives the fallback along with an error.
    return !m || NumberIn(*m, Join(path, key), v) ? v : fallback;
}

int DataReader::Int(const Json& j, const std::string& path, std::string_view key, int min, int max) {
    int v = 0;
    const Json* m = Get(j, path, key);
    // Gives 0 on failure even if 0 lies outside min..max, so the result means something only while
    // Ok() holds.
    return m && IntIn(*m, Join(path, key), v, min, max) ? v : 0;
}

bool DataReader::Bool(const Json& j, const std::string& path, std::string_view key, bool fallback) {
    bool v = fallback;
    const Json* m = Get(j, path, key, false);
    return !m || BoolIn(*m, Join(path, key), v) ? v : fallback;
}

std::string DataReader::Text(const Json& j, const std::string& path, std::string_view key,
                             std::initializer_list<std::string_view> allowed) {
    std::string s;
    const Json* m = Get(j, path, key);
    if (!m || !TextIn(*m, Join(path, key), s)) return {};
    // An empty list of allowed words accepts any text.
    if (allowed.size() == 0) return s;
    std::string list;
    for (std::string_view a : allowed) {
        if (s == a) return s;
        // Builds the quoted choices while comparing, ready for the message if none of them
        // matches.
        list += (list.empty() ? "\"" : ", \"") + std::string(a) + "\"";
    }
    Fail(Join(path, key), "expected one of " + list);
    return {};
}

Vector2 DataReader::Point2(const Json& j, const std::string& path, std::string_view key) {
    Vector2 v{};
    const Json* m = Get(j, path, key);
    return m && PointIn(*m, Join(path, key), v) ? v : Vector2{};
}

Vector3 DataReader::Point3(const Json& j, const std::string& path, std::string_view key) {
    Vector3 v{};
    const Json* m = Get(j, path, key);
    return m && PointIn(*m, Join(path, key), v) ? v : Vector3{};
}

// A `count` of 0 accepts a list of any length, as NumbersIn shows.
std::vector<float> DataReader::Numbers(const Json& j, const std::string& path, std::string_view key,
                                       size_t count, bool required) {
    const Json* m = Get(j, path, key, required);
    return m ? NumbersIn(*m, Join(path, key), count) : std::vector<float>{};
}

std::vector<std::string> DataReader::Names(const Json& j, const std::string& path, std::string_view key) {
    std::vector<std::string> out;
    const Json* list = List(j, path, key);
    // Stops at the first entry that is not text; the names before it are still returned.
    for (size_t i = 0; list && Ok() && i < list->size(); ++i) {
        std::string s;
        if (TextIn((*list)[i], Item(Join(path, key), i), s)) out.push_back(std::move(s));
    }
    return out;
}

// Null without an error happens only for an absent key that was not required.
const DataReader::Json* DataReader::List(const Json& j, const std::string& path, std::string_view key,
                                         bool required) {
    const Json* m = Get(j, path, key, required);
    if (m && !m->is_array()) {
        Fail(Join(path, key), "expected a list");
        return nullptr;
    }
    return m;
}

bool DataReader::NumberIn(const Json& v, const std::string& path, double& out) {
    if (!Ok()) return false;
    if (!v.is_number()) return Fail(path, "expected a number");
    const double d = v.get<double>();
    // Infinity and NaN would slip through or upset later comparisons: NaN is neither below a
    // minimum nor above a maximum.
    if (!std::isfinite(d)) return Fail(path, "expected a finite number");
    out = d;
    return true;
}

// Adds a limit on size to the double version and writes `out` only after both checks have passed.
bool DataReader::NumberIn(const Json& v, const std::string& path, float& out) {
    double d = 0;
    if (!NumberIn(v, path, d)) return false;
    if (std::fabs(d) > kMaxMagnitude)
        return Fail(path, "must be between -" + std::to_string(static_cast<int>(kMaxMagnitude)) + " and " +
                              std::to_string(static_cast<int>(kMaxMagnitude)));
    out = static_cast<float>(d);
    return true;
}

bool DataReader::IntIn(const Json& v, const std::string& path, int& out, int min, int max) {
    if (!Ok()) return false;
    // Goes by how the number is written, so 3 is accepted and 3.0 is not.
    if (!v.is_number_integer()) return Fail(path, "expected a whole number");
    int64_t n = 0;
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        // Values beyond the signed range are held at its top. A plain cast could turn them
        // negative, and the message would then name the wrong bound.
        n = u > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(u);
    } else {
        n = v.get<int64_t>();
    }
    if (n < min || n > max) {
        // A bound the caller left at its default is not worth naming.
        if (n < min && max == kDefaultMaxInt)
            return Fail(path, "must be " + std::to_string(min) + " or more");
        if (n > max && min == kDefaultMinInt) return Fail(path, "must be at most " + std::to_string(max));
        return Fail(path, "must be from " + std::to_string(min) + " to " + std::to_string(max));
    }
    out = static_cast<int>(n);
    return true;
}

bool DataReader::BoolIn(const Json& v, const std::string& path, bool& out) {
    if (!Ok()) return false;
    if (!v.is_boolean()) return Fail(path, "expected true or false");
    out = v.get<bool>();
    return true;
}

bool DataReader::TextIn(const Json& v, const std::string& path, std::string& out) {
    if (!Ok()) return false;
    if (!v.is_string()) return Fail(path, "expected text");
    out.assign(v.get_ref<const std::string&>());  // keeps the room a field made for itself
    return true;
}

// NumbersIn either returns exactly two numbers or records an error, so the Ok() test must come
// before indexing. The three-number version below works the same way.
bool DataReader::PointIn(const Json& v, const std::string& path, Vector2& out) {
    std::vector<float> n = NumbersIn(v, path, 2);
    if (!Ok()) return false;
    out = {n[0], n[1]};
    return true;
}

bool DataReader::PointIn(const Json& v, const std::string& path, Vector3& out) {
    std::vector<float> n = NumbersIn(v, path, 3);
    if (!Ok()) return false;
    out = {n[0], n[1], n[2]};
    return true;
}

bool DataReader::ColorIn(const Json& v, const std::string& path, Color& out) {
    if (!Ok()) return false;
    // The type is tested first because get<std::string>() throws on anything but text.
    if (!v.is_string() || !ParseColorHex(v.get<std::string>(), out))
        return Fail(path, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    return true;
}

std::vector<float> DataReader::NumbersIn(const Json& v, const std::string& path, size_t count) {
    std::vector<float> out;
    if (!Ok()) return out;
    // Here 0 means any length; otherwise a list that is too short or too long is refused whole.
    if (!v.is_array() || (count && v.size() != count)) {
        Fail(path, count ? "expected " + std::to_string(count) + " numbers" : "expected a list of numbers");
        return out;
    }
    out.resize(v.size());
    // One bad entry discards the whole list, and its index goes into the error path.
    for (size_t i = 0; i < v.size(); ++i)
        if (!NumberIn(v[i], Item(path, i), out[i])) return {};
    return out;
}

}  // namespace engine
