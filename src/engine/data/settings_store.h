#pragma once
/// The player's saved settings: a small persistent key/value store of ints and strings kept in a
/// SQLite file, with every key mirrored in memory so reads are cheap enough for any frame.
///
/// Ownership: the store owns its database connection and prepared statements; the Log passed at
/// open is borrowed and must outlive the store. The store is not thread-safe: use it from one
/// thread. It never throws. Problems become Log lines, and a write tells its caller whether it was
/// saved.
///
/// Two copies of the game on one folder share the file: each write waits up to kBusyTimeoutMs for
/// the other copy's write to finish, so every write either copy confirms is on disk. Each copy reads
/// the file once, at start; a key both write holds the value written last.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Log;

class SettingsStore {
public:
    static constexpr const char* kFileName = "settings.db";
    /// How long a write waits for another copy of the game to finish its own; each of those takes
    /// a millisecond or so, so this is only reached when the other copy is stuck.
    static constexpr int kBusyTimeoutMs = 2000;

    /// Opens (or creates) the store at `file`, creating parent directories as needed. A file that
    /// cannot be read as saved settings is moved aside to `<name>.corrupt-YYYYMMDD-HHMMSS` (never
    /// deleted) and a fresh store is started in its place. If no file can be used at all, the
    /// store lives in memory for this run. Either case writes exactly one line to `log`.
    /// Never returns null.
    static std::unique_ptr<SettingsStore> OpenFile(const std::filesystem::path& file, Log& log);

    /// A store backed by an in-memory database: same behaviour, nothing survives the process.
    static std::unique_ptr<SettingsStore> OpenInMemory(Log& log);

    /// `$XDG_DATA_HOME/street-level` when that is set and absolute, else
    /// `$HOME/.local/share/street-level`, else `./street-level-data`.
    static std::filesystem::path DefaultDirectory();

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    /// Reads come from memory only and do not allocate (GetString copies the value out).
    /// A missing key, or one holding the other kind of value, reads 0 / "".
    int GetInt(std::string_view key) const;
    std::string GetString(std::string_view key) const;
    bool HasKey(std::string_view key) const;

    /// Each write replaces whatever the key held and is committed before returning. True when it
    /// was saved: in the file, or for a store made in memory on purpose, in memory. If the disk
    /// refuses it (locked past the timeout, full, read-only), or the store plays without saving
    /// because its file could not be used, the in-memory value still changes, so the game plays on,
    /// the key reads as not saved and false comes back; a refused write also logs one line.
    bool SetInt(std::string_view key, int value);
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteAll();
    /// False when the key's value in memory did not reach the file (a write to it failed, or the
    /// store plays without saving). A missing key is saved (missing from the file too) unless a
    /// DeleteAll did not reach the file.
    bool IsSaved(std::string_view key) const;
    /// Why the last write failed, or why this store plays without saving; empty when neither.
    const std::string& WriteProblem() const { return m_writeProblem; }
    /// False when a file was asked for but the store plays in memory (the reason was logged once).
    bool Saving() const { return m_saving; }

    /// One saved key with its value, for copying a whole store (a recording's snapshot).
    struct Entry {
        std::string key;
        bool isString = false;
        int32_t i = 0;
        std::string s;
    };
    /// Every key, sorted by key, so two stores with the same contents list them alike.
    std::vector<Entry> Entries() const;

    /// The backing file; empty for an in-memory store.
    const std::filesystem::path& File() const { return m_file; }
    bool IsInMemory() const { return m_file.empty(); }
    /// Statements run against the database so far: lets a benchmark tell a frame that wrote a key
    /// (SQLite takes its own memory for each write) from one that did not.
    uint64_t WriteCount() const { return m_writes; }

private:
    enum class Kind : int { Int = 1, String = 2 };
    struct Value {
        Kind kind = Kind::Int;
        int32_t i = 0;
        std::string s;
        bool saved = true;
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };
    using Cache = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

    /// Why an open attempt failed, which decides whether the file is moved aside.
    enum class Failure { None, Unreadable, Unavailable };
    struct Attempt {
        Failure failure = Failure::None;
        std::string message;
        bool busy = false;  // another copy held the file: worth trying again
    };

    explicit SettingsStore(Log& log) : m_log(log) {}

    Attempt Open(const std::string& name);
    /// Whether `file` starts as an SQLite database does (a missing or empty one passes).
    static Attempt LooksLikeDatabase(const std::filesystem::path& file);
    /// Reads every row into `out`; SQLITE_DONE when all were read.
    static int LoadRows(sqlite3* db, Cache& out);
    /// Every key of a file that may only be read; false when it cannot be read as a store.
    static bool ReadOnlyCopy(const std::filesystem::path& file, Cache& out);
    void Close();
    Value& Slot(std::string_view key);
    /// Steps a write statement and readies it for reuse; returns SQLite's message on failure.
    std::string Run(sqlite3_stmt* stmt);
    /// Records how a write went; logs a refused one.
    bool Saved(Value* slot, std::string_view what, const std::string& error);

    Log& m_log;
    std::filesystem::path m_file;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_setInt = nullptr;
    sqlite3_stmt* m_setString = nullptr;
    sqlite3_stmt* m_deleteAll = nullptr;
    Cache m_cache;
    uint64_t m_writes = 0;
    bool m_saving = true;
    bool m_clearUnsaved = false;  // the last DeleteAll did not reach the file
    std::string m_writeProblem;
};

}  // namespace engine
