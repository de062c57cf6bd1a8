#include "engine/data/settings_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <system_error>
#include <thread>

#include "engine/log.h"
#include "engine/platform/web_storage.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ivalue INTEGER, svalue TEXT)";
constexpr const char* kSetInt =
    "INSERT INTO settings(key, kind, ivalue, svalue) VALUES(?1, 1, ?2, NULL) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ivalue = excluded.ivalue, svalue = NULL";
constexpr const char* kSetString =
    "INSERT INTO settings(key, kind, ivalue, svalue) VALUES(?1, 2, NULL, ?2) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ivalue = NULL, svalue = excluded.svalue";
constexpr const char* kDeleteAll = "DELETE FROM settings";
constexpr const char* kLoad = "SELECT key, kind, ivalue, svalue FROM settings";

/// Log lines are single lines; SQLite's integrity reports are not.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

/// Content problems mean the file is not usable saved settings and may be moved aside. Anything
/// else (locked by another copy of the game, disk errors, out of memory) says nothing about the
/// file itself, so it is left where it is.
bool IsUnreadable(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:  // our own fixed SQL only fails like this when the table has the wrong shape
        case SQLITE_SCHEMA:
        case SQLITE_MISMATCH:
            return true;
        // A file that cannot be opened (no permission, a folder in the place of its -wal or -shm
        // file) may be perfectly good: it is not ours to move.
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        default:
            return false;
    }
}

/// Binds text without copying; the statement is stepped before `text` can go away. An empty view
/// may carry a null pointer, which SQLite would store as NULL rather than "".
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    return sqlite3_bind_text64(stmt, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

std::string LocalStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

fs::path WithSuffix(const fs::path& p, std::string_view suffix) {
    fs::path out = p;
    out += std::string(suffix);
    return out;
}

/// Moves `file` and its WAL companions to a fresh `.corrupt-<stamp>[-N]` name. Fails rather than
/// leave a stale WAL behind, since SQLite would replay it into the new file.
bool MoveAside(const fs::path& file, fs::path& aside, std::string& error) {
    const std::string base = file.string() + ".corrupt-" + LocalStamp();
    aside = base;
    for (int n = 2; Exists(aside) || Exists(WithSuffix(aside, "-wal")) || Exists(WithSuffix(aside, "-shm"));
         ++n)
        aside = base + "-" + std::to_string(n);

    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    for (const char* companion : {"-wal", "-shm"}) {
        const fs::path from = WithSuffix(file, companion);
        if (!Exists(from)) continue;
        fs::rename(from, WithSuffix(aside, companion), ec);
        if (ec) {
            error = "could not move " + from.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

}  // namespace

SettingsStore::Attempt SettingsStore::LooksLikeDatabase(const fs::path& file) {
    static constexpr char kHeader[] = "SQLite format 3";  // and its closing zero: 16 bytes
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // A missing file is started fresh; one that cannot be opened is left alone.
        if (errno == ENOENT) return {};
        return {Failure::Unavailable, std::strerror(errno)};
    }
    char head[sizeof kHeader] = {};
    ssize_t n = 0;
    do {
        n = ::read(fd, head, sizeof head);
    } while (n < 0 && errno == EINTR);
    const int readError = errno;
    ::close(fd);
    if (n < 0) return {Failure::Unavailable, std::strerror(readError)};
    if (n == 0) return {};  // an empty file holds nothing to lose: SQLite makes a database of it
    if (static_cast<size_t>(n) < sizeof head || std::memcmp(head, kHeader, sizeof head) != 0)
        return {Failure::Unreadable, "not a saved settings file: it is not an SQLite database"};
    return {};
}

SettingsStore::~SettingsStore() {
    Close();
}

void SettingsStore::Close() {
    for (sqlite3_stmt** stmt : {&m_setInt, &m_setString, &m_deleteAll}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

SettingsStore::Attempt SettingsStore::Open(const std::string& name) {
    Close();
    m_cache.clear();

    auto fail = [this](Failure failure, std::string message) {
        Close();
        m_cache.clear();
        return Attempt{failure, OneLine(std::move(message))};
    };
    auto failRc = [&](int rc) {
        std::string message = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        Attempt attempt =
            fail(IsUnreadable(rc) ? Failure::Unreadable : Failure::Unavailable, std::move(message));
        attempt.busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
        return attempt;
    };

    int rc = sqlite3_open_v2(name.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return failRc(rc);
    // Another copy of the game may be writing: wait for it rather than fail at once.
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // A save is outside input: whatever triggers or views it carries do not run here.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);

    // Runs one statement to completion, keeping the first column of its first row.
    auto run = [this](const char* sql, std::string* firstRow) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr);
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW && firstRow && firstRow->empty()) {
                const unsigned char* text = sqlite3_column_text(stmt, 0);
                *firstRow = text ? reinterpret_cast<const char*>(text) : "?";
            }
        }
        // Finalizing keeps the failing step's message for sqlite3_errmsg.
        sqlite3_finalize(stmt);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    };

    // A file the player may not write would otherwise be opened for reading without a word, and
    // every write would fail later.
    if (name != ":memory:" && sqlite3_db_readonly(m_db, "main") == 1)
        return fail(Failure::Unavailable, "the file may not be written");

    // Until the file has proven readable nothing may change it: closing the last connection would
    // otherwise checkpoint and delete a WAL that belongs with the bytes we move aside.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    std::string check;
    if ((rc = run("PRAGMA quick_check", &check)) != SQLITE_OK) return failRc(rc);
    if (check != "ok") return fail(Failure::Unreadable, "integrity check failed: " + check);
    // A no-op when the table exists, so a table of the wrong shape is left untouched and caught by
    // the prepares and the load below.
    if ((rc = run(kCreateTable, nullptr)) != SQLITE_OK) return failRc(rc);
    for (auto [stmt, sql] :
         {std::pair{&m_setInt, kSetInt}, {&m_setString, kSetString}, {&m_deleteAll, kDeleteAll}}) {
        rc = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (rc != SQLITE_OK) return failRc(rc);
    }

    if ((rc = LoadRows(m_db, m_cache)) != SQLITE_DONE) return failRc(rc);

    // WAL with synchronous=NORMAL: a write that returned survives a crash of the game, and a power
    // cut can at worst lose the newest writes, never corrupt the file.
    if ((rc = run("PRAGMA journal_mode=WAL", nullptr)) != SQLITE_OK) return failRc(rc);
    if ((rc = run("PRAGMA synchronous=NORMAL", nullptr)) != SQLITE_OK) return failRc(rc);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return {};
}

std::unique_ptr<SettingsStore> SettingsStore::OpenInMemory(Log& log) {
    std::unique_ptr<SettingsStore> store(new SettingsStore(log));
    Attempt attempt = store->Open(":memory:");
    if (attempt.failure != Failure::None)
        log.Write("Settings store could not start (" + attempt.message +
                  "); settings will not be saved this run");
    return store;
}

int SettingsStore::LoadRows(sqlite3* db, Cache& out) {
    sqlite3_stmt* load = nullptr;
    int rc = sqlite3_prepare_v2(db, kLoad, -1, &load, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(load);
        if (rc != SQLITE_ROW) break;
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(load, 0));
        if (!key) continue;
        Value value;
        value.kind = static_cast<Kind>(sqlite3_column_int(load, 1));
        if (value.kind == Kind::Int) {
            value.i = static_cast<int32_t>(std::clamp<sqlite3_int64>(sqlite3_column_int64(load, 2),
                                                                     std::numeric_limits<int32_t>::min(),
                                                                     std::numeric_limits<int32_t>::max()));
        } else if (value.kind == Kind::String) {
            if (const unsigned char* text = sqlite3_column_text(load, 3))
                value.s.assign(reinterpret_cast<const char*>(text), sqlite3_column_bytes(load, 3));
        } else {
            continue;  // a kind this build does not know; the next write to the key replaces it
        }
        out.insert_or_assign(std::string(key, sqlite3_column_bytes(load, 0)), std::move(value));
    }
    // Finalizing keeps the failing step's message for sqlite3_errmsg.
    sqlite3_finalize(load);
    return rc;
}

bool SettingsStore::ReadOnlyCopy(const fs::path& file, Cache& out) {
    // "immutable" reads the file as it is, without the -wal and -shm files a read-only folder
    // could not hold; the name goes in as a URI, so the characters URIs reserve are escaped.
    std::string uri = "file:";
    for (char c : file.string()) {
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        } else {
            uri += c;
        }
    }
    uri += "?immutable=1";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    const int rc = LoadRows(db, out);
    sqlite3_close(db);
    return rc == SQLITE_DONE;
}

std::unique_ptr<SettingsStore> SettingsStore::OpenFile(const fs::path& file, Log& log) {
    const std::string where = "Saved settings at " + file.string();
    auto inMemory = [&](const std::string& why) {
        const std::string line = where + " " + why + "; settings will not be saved this run";
        log.Write(line);
        std::unique_ptr<SettingsStore> store(new SettingsStore(log));
        store->Open(":memory:");  // only fails when out of memory; the cache alone still works
        store->m_saving = false;
        store->m_writeProblem = line;
        return store;
    };

    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec)
            return inMemory("cannot be used (could not create " + file.parent_path().string() + ": " +
                            ec.message() + ")");
    }
    const fs::file_status status = fs::status(file, ec);
    if (fs::exists(status) && !fs::is_regular_file(status))
        return inMemory("cannot be used (not a regular file)");
    // SQLite keeps its write-ahead log and its index of it beside the file; a folder (or anything
    // but a file) in either place would only show when the first write fails.
    Attempt first;
    for (const char* companion : {"-wal", "-shm"}) {
        const fs::path beside = WithSuffix(file, companion);
        const fs::file_status st = fs::symlink_status(beside, ec);
        if (fs::exists(st) && !fs::is_regular_file(st))
            first = {Failure::Unavailable, beside.filename().string() + " beside it is not a regular file"};
    }

    std::unique_ptr<SettingsStore> store(new SettingsStore(log));
    // SQLite takes a file shorter than its header for an empty database and writes over it, so a
    // save cut to a few bytes would vanish without a word; anything that is not a database at all
    // is treated as the damage it is.
    if (first.failure == Failure::None) first = LooksLikeDatabase(file);
    const auto openedAt = std::chrono::steady_clock::now();
    if (first.failure == Failure::None) first = store->Open(file.string());
    // Two copies starting together on a new file can meet where SQLite answers "busy" at once
    // rather than wait (both about to write, so waiting could deadlock); one of them stepping back
    // a moment and opening again is the retry SQLite asks for. A copy that held the file for the
    // whole busy timeout is stuck, and is not waited for any longer.
    const auto within = [&] {
        return std::chrono::steady_clock::now() - openedAt < std::chrono::milliseconds(kBusyTimeoutMs);
    };
    for (int retry = 1; first.busy && retry <= 20 && within(); ++retry) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5 * retry + ::getpid() % 7));
        first = store->Open(file.string());
    }
    if (first.failure == Failure::None) {
        store->m_file = file;
        return store;
    }
    if (first.failure != Failure::Unreadable || !fs::is_regular_file(file, ec)) {
        // A good file in a folder we may not write (a read-only home, a copied save): play with its
        // values rather than with fresh ones, and say that nothing will stick.
        Cache saved;
        if (fs::is_regular_file(file, ec) && ReadOnlyCopy(file, saved)) {
            store->Open(":memory:");
            // The values the file holds are saved; only what changes from here on is not.
            store->m_cache = std::move(saved);
            const std::string line = where + " can only be read (" + first.message +
                                     "); playing with its settings, but changes will not be saved this run";
            log.Write(line);
            store->m_saving = false;
            store->m_writeProblem = line;
            return store;
        }
        return inMemory("could not be opened (" + first.message + ")");
    }

    fs::path aside;
    std::string moveError;
    if (!MoveAside(file, aside, moveError))
        return inMemory("could not be read (" + first.message + ") and could not be moved aside (" +
                        moveError + ")");

    const std::string read = "could not be read (" + first.message + "); moved it to " + aside.string();
    Attempt fresh = store->Open(file.string());
    if (fresh.failure != Failure::None)
        return inMemory(read + ", but a fresh file could not be opened either (" + fresh.message + ")");
    store->m_file = file;
    log.Write(where + " " + read + " and started fresh");
    return store;
}

fs::path SettingsStore::DefaultDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "street-level";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "street-level";
    return fs::path(".") / "street-level-data";
}

std::vector<SettingsStore::Entry> SettingsStore::Entries() const {
    std::vector<Entry> out;
    out.reserve(m_cache.size());
    for (const auto& [key, value] : m_cache)
        out.push_back({key, value.kind == Kind::String, value.kind == Kind::Int ? value.i : 0,
                       value.kind == Kind::String ? value.s : std::string()});
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return out;
}

SettingsStore::Value& SettingsStore::Slot(std::string_view key) {
    auto it = m_cache.find(key);
    if (it == m_cache.end()) it = m_cache.emplace(std::string(key), Value{}).first;
    return it->second;
}

int SettingsStore::GetInt(std::string_view key) const {
    auto it = m_cache.find(key);
    return it != m_cache.end() && it->second.kind == Kind::Int ? it->second.i : 0;
}

std::string SettingsStore::GetString(std::string_view key) const {
    auto it = m_cache.find(key);
    return it != m_cache.end() && it->second.kind == Kind::String ? it->second.s : std::string();
}

bool SettingsStore::HasKey(std::string_view key) const {
    return m_cache.find(key) != m_cache.end();
}

bool SettingsStore::SetInt(std::string_view key, int value) {
    Value& slot = Slot(key);
    slot.kind = Kind::Int;
    slot.i = value;
    slot.s = std::string();
    if (!m_setInt) return Saved(&slot, {}, {});
    BindText(m_setInt, 1, key);
    sqlite3_bind_int(m_setInt, 2, value);
    return Saved(&slot, key, Run(m_setInt));
}

bool SettingsStore::SetString(std::string_view key, std::string_view value) {
    Value& slot = Slot(key);
    slot.kind = Kind::String;
    slot.i = 0;
    slot.s.assign(value);
    if (!m_setString) return Saved(&slot, {}, {});
    BindText(m_setString, 1, key);
    BindText(m_setString, 2, value);
    return Saved(&slot, key, Run(m_setString));
}

bool SettingsStore::DeleteAll() {
    m_cache.clear();
    const bool saved = m_deleteAll ? Saved(nullptr, {}, Run(m_deleteAll)) : Saved(nullptr, {}, {});
    // Keys the game no longer holds may still be in the file until a wipe of it succeeds.
    m_clearUnsaved = !saved;
    return saved;
}

bool SettingsStore::IsSaved(std::string_view key) const {
    auto it = m_cache.find(key);
    return it == m_cache.end() ? !m_clearUnsaved : it->second.saved;
}

bool SettingsStore::Saved(Value* slot, std::string_view key, const std::string& error) {
    // A store that plays without saving keeps its reason from the start; it was said once then.
    const bool saved = m_saving && error.empty();
    if (slot) slot->saved = saved;
    if (error.empty()) return saved;
    m_writeProblem = error;
    m_log.Write("Could not " +
                (slot ? "save setting \"" + std::string(key) + "\"" : std::string("clear saved settings")) +
                " (" + error + "); the change lasts only until the game closes");
    return false;
}

std::string SettingsStore::Run(sqlite3_stmt* stmt) {
    ++m_writes;
    std::string error;
    // The busy timeout waits out another copy's write; a write that still finds the file busy (the
    // other copy held it the whole time, or SQLite gave up early to avoid a deadlock) tries again.
    // Only a try that gave up before the timeout is worth another: one that waited it out found a
    // copy that is stuck, and the game would only stall longer.
    const auto start = std::chrono::steady_clock::now();
    const auto gaveUpEarly = [&] {
        return std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kBusyTimeoutMs / 2);
    };
    int rc = SQLITE_BUSY;
    for (int attempt = 0; attempt < 3 && (rc & 0xff) == SQLITE_BUSY && (attempt == 0 || gaveUpEarly());
         ++attempt) {
        rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE) error = OneLine(sqlite3_errmsg(m_db));
        // Ready for the next try, or write, even after an error.
        sqlite3_reset(stmt);
    }
    if (rc == SQLITE_DONE) {
        error.clear();
        web::SavedWriteCommitted();
    }
    sqlite3_clear_bindings(stmt);
    return error;
}

}  // namespace engine
