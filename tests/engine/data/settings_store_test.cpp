/*
 * Exercises the settings store through real SQLite files in a temporary folder, one folder to each
 * fixture test. A typical test writes through one store, destroys it and opens another on the same
 * path, so that the second can only know what reached the disk. A second, raw SQLite connection
 * and plain byte reads and writes stand beside the store: they damage files, hold locks and count
 * rows without going through the code under test. The damage tests separate three outcomes: a
 * broken file is moved aside and replaced, a blocked one is left alone and played from without
 * saving, and an unusable location or a locked file gives a store in memory. The shared log is
 * checked along with the values, since each such outcome must be told in exactly one line.
 */
#include "engine/data/settings_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string rather than an error, so a test that compares
// contents should first know that the expected bytes are not empty.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held, but does not create its folder and reports no failure. The
// stream is a temporary, so the bytes are flushed and the file closed before the next statement
// runs.
void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The same seed gives the same bytes on every run, because the generator's sequence is fixed by
// the C++ standard; the cast keeps the low eight bits of each number. Different seeds keep files
// made in one test distinguishable.
std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(rng());
    return out;
}

// Local time as eight digits, a dash and six digits, 15 characters in all. The fixed width with
// the largest unit first lets stamps be compared as text: "20300131-235959" sorts before
// "20300201-000000".
std::string Stamp(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

/// Runs SQL on a file through a separate connection, the way another tool (or copy of the game)
/// would see it.
void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    // A failed ASSERT returns from this helper only, so the calling test carries on with the
    // failure recorded.
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
}

// The caller owns the connection and must close it. SQLite creates a file that is not there yet,
// which the wrong-shape case relies on. The check is an EXPECT because gtest's ASSERT macros
// cannot be used in a function that returns a value.
sqlite3* OpenRaw(const fs::path& p) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(p.string().c_str(), &db), SQLITE_OK);
    return db;
}

// Gives the first column of the first row, or -1 when the statement does not compile or yields no
// row, so a failed count cannot pass for a count of 0.
int64_t QueryInt(const fs::path& p, const char* sql) {
    sqlite3* db = OpenRaw(p);
    sqlite3_stmt* stmt = nullptr;
    int64_t out = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        out = sqlite3_column_int64(stmt, 0);
    // The statement goes before the connection, since sqlite3_close refuses while a statement is
    // still open. Finalizing the null left by a failed prepare does nothing.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

// Gives each test a folder named after the test and the process, so that parallel runs do not
// share files, and clears it both before and after use.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("sl-settings-") + info->name() + "-" + std::to_string(::getpid());
        // A parameterized test has a slash in its name, which would otherwise split the folder
        // name into two path levels.
        for (char& c : name)
            if (c == '/') c = '_';
        m_dir = fs::temp_directory_path() / name;
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_file = m_dir / "sub" / "settings.db";  // the store has to create "sub" itself
        m_log.SetEcho(false);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::unique_ptr<SettingsStore> Open() { return SettingsStore::OpenFile(m_file, m_log); }

    /// Moved-aside main files, without their WAL companions.
    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> out;
        // The save's folder must exist by now, or the iterator throws; opening a store or
        // preparing a damaged file creates it first.
        for (const auto& entry : fs::directory_iterator(m_file.parent_path())) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("settings.db.corrupt-") && !name.ends_with("-wal") &&
                !name.ends_with("-shm"))
                out.push_back(entry.path());
        }
        // Directory iteration has no guaranteed order, so sorting makes the result repeatable.
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path m_dir;
    fs::path m_file;
    // Shared by the stores a test opens through the fixture, so its lines add up across reopens
    // until a test calls Clear.
    Log m_log;
};

TEST_F(SettingsStoreTest, ValuesSurviveReopenWithOverwritesAndKindChanges) {
    auto check = [](const SettingsStore& s) {
        EXPECT_EQ(s.GetInt("volume"), 7);
        EXPECT_EQ(s.GetString("name"), "Rook");
        EXPECT_EQ(s.GetInt("min"), INT32_MIN);
        EXPECT_EQ(s.GetInt("max"), INT32_MAX);
        EXPECT_EQ(s.GetInt("zero"), 0);
        EXPECT_TRUE(s.HasKey("zero"));  // an explicit 0 is still a saved key
        EXPECT_EQ(s.GetString("empty"), "");
        EXPECT_TRUE(s.HasKey("empty"));
        // Was a string, now an int, and the other way round: the old value is gone.
        EXPECT_EQ(s.GetInt("was_string"), 42);
        EXPECT_EQ(s.GetString("was_string"), "");
        EXPECT_EQ(s.GetString("was_int"), "now text");
        EXPECT_EQ(s.GetInt("was_int"), 0);
        // Case-sensitive keys are distinct.
        EXPECT_EQ(s.GetInt("Volume"), 9);
        EXPECT_FALSE(s.HasKey("never"));
        EXPECT_EQ(s.GetInt("never"), 0);
        EXPECT_EQ(s.GetString("never"), "");
    };
    {
        auto store = Open();
        ASSERT_FALSE(store->IsInMemory());
        EXPECT_EQ(store->File(), m_file);
        EXPECT_FALSE(store->HasKey("volume"));
        store->SetInt("volume", 3);
        store->SetInt("volume", 7);
        store->SetInt("Volume", 9);
        store->SetString("name", "Ash");
        store->SetString("name", "Rook");
        store->SetInt("min", INT32_MIN);
        store->SetInt("max", INT32_MAX);
        store->SetInt("zero", 0);
        store->SetString("empty", "");
        store->SetString("was_string", "text");
        store->SetInt("was_string", 42);
        store->SetInt("was_int", 5);
        store->SetString("was_int", "now text");
        check(*store);
    }
    // The first store went out of scope above, so passing the same checks again shows that the
    // values came from the file.
    auto reopened = Open();
    ASSERT_FALSE(reopened->IsInMemory());
    check(*reopened);
    // Thirteen writes went to nine distinct keys: an overwrite or a change of kind must replace
    // the row, not add another.
    EXPECT_EQ(QueryInt(m_file, "SELECT count(*) FROM settings"), 9);
    EXPECT_TRUE(m_log.All().empty());
}

TEST_F(SettingsStoreTest, InMemoryStoreBehavesTheSameButHasNoFile) {
    auto store = SettingsStore::OpenInMemory(m_log);
    EXPECT_TRUE(store->IsInMemory());
    EXPECT_TRUE(store->File().empty());
    store->SetString("k", "v");
    store->SetInt("k", -1);
    EXPECT_EQ(store->GetInt("k"), -1);
    EXPECT_EQ(store->GetString("k"), "");
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("k"));
    EXPECT_TRUE(m_log.All().empty());
}

TEST_F(SettingsStoreTest, DeleteAllWipesAndPersists) {
    {
        auto store = Open();
        store->SetInt("a", 1);
        store->SetString("b", "two");
        store->DeleteAll();
        EXPECT_FALSE(store->HasKey("a"));
        EXPECT_FALSE(store->HasKey("b"));
        EXPECT_EQ(store->GetInt("a"), 0);
        EXPECT_EQ(store->GetString("b"), "");
        // A write after the wipe must survive it, while the two wiped rows must be gone from the
        // file as well as from memory. That is why the file is expected to hold one row below.
        store->SetInt("after", 3);
    }
    auto store = Open();
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_EQ(store->GetInt("after"), 3);
    EXPECT_EQ(QueryInt(m_file, "SELECT count(*) FROM settings"), 1);
}

TEST_F(SettingsStoreTest, TrickyKeysAndValuesRoundTripAsPlainData) {
    const std::string longKey(5000, 'k');
    const std::vector<std::string> keys = {
        "a'b",
        "x; DROP TABLE settings; --",
        "Ünïcødé名前",
        "N123",
        "",
        "with spaces  ",
        "\"quoted\"",
        "?1",
        "%s",
        longKey,
    };
    {
        auto store = Open();
        for (size_t i = 0; i < keys.size(); ++i) {
            // Each key gets its own number, so a mix-up between keys shows as a wrong value. The
            // empty key is fifth and gets 104 here, then 77 from the write after the loop; the
            // reading loop therefore skips it and it is checked alone.
            store->SetInt(keys[i], static_cast<int>(i) + 100);
            store->SetString(keys[i] + "#s", "'); DELETE FROM settings; -- " + keys[i]);
        }
        // A default-constructed view is the empty key too, not a NULL key.
        store->SetInt(std::string_view{}, 77);
    }
    auto store = Open();
    ASSERT_FALSE(store->IsInMemory());
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].empty()) continue;
        SCOPED_TRACE(keys[i].substr(0, 40));
        EXPECT_EQ(store->GetInt(keys[i]), static_cast<int>(i) + 100);
        EXPECT_EQ(store->GetString(keys[i] + "#s"), "'); DELETE FROM settings; -- " + keys[i]);
    }
    EXPECT_EQ(store->GetInt(""), 77);
    EXPECT_EQ(store->GetInt("a'b"), 100);
    EXPECT_FALSE(store->HasKey("a"));  // no key was cut short at a quote
    // Ten keys with an integer row and a "#s" text row each make 20. The later write to the empty
    // key reuses its row, so it must not raise the count.
    EXPECT_EQ(QueryInt(m_file, "SELECT count(*) FROM settings"), static_cast<int64_t>(keys.size() * 2));
    EXPECT_EQ(QueryInt(m_file, "SELECT count(*) FROM settings WHERE key IS NULL"), 0);
    EXPECT_EQ(QueryInt(m_file, "SELECT count(*) FROM sqlite_master WHERE type = 'table'"), 1);
    EXPECT_TRUE(m_log.All().empty());
}

struct CorruptCase {
    const char* name;
    void (*make)(const fs::path& file);
};

void MakeRandom(const fs::path& file) {
    WriteBytes(file, RandomBytes(8192, 1));
}

// Writes about 400,000 bytes of values so that cutting the file in half loses real pages, while
// the header at the front stays and the file still looks like a database. The store is closed
// before the size is taken, and its log is a local one so that nothing it says is counted by the
// test.
void MakeTruncated(const fs::path& file) {
    Log log;
    log.SetEcho(false);
    {
        auto store = SettingsStore::OpenFile(file, log);
        for (int i = 0; i < 2000; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'v'));
    }
    fs::resize_file(file, fs::file_size(file) / 2);
}

// A sound database whose table has the expected name but lacks the columns the store uses, so only
// a look at the schema or a query can tell it from a real save.
void MakeWrongShape(const fs::path& file) {
    sqlite3* db = OpenRaw(file);
    Exec(db, "CREATE TABLE settings(name TEXT, blob BLOB); INSERT INTO settings VALUES('x', x'00ff')");
    sqlite3_close(db);
}

/// Table pages intact, so every row still loads; only the key index is wiped, which writes would
/// trip over later.
void MakeDamagedIndex(const fs::path& file) {
    {
        Log log;
        log.SetEcho(false);
        auto store = SettingsStore::OpenFile(file, log);
        for (int i = 0; i < 50; ++i) store->SetInt("key" + std::to_string(i), i);
    }
    // SQLite gives this name to the index it builds by itself for the table's first key or unique
    // constraint. If it is not found, the query returns -1 and the check below stops the helper;
    // page 1 is excluded too, as it holds the file header and the schema.
    const int64_t page =
        QueryInt(file, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_settings_1'");
    const int64_t size = QueryInt(file, "PRAGMA page_size");
    ASSERT_GT(page, 1);
    // Opening for both reading and writing keeps the existing contents; an output-only stream
    // would empty the file.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    // SQLite numbers pages from 1, so page 3 of a file with 4096-byte pages starts at byte 8192.
    f.seekp((page - 1) * size);
    const std::string zeros(static_cast<size_t>(size), '\0');
    f.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

TEST_F(SettingsStoreTest, UnreadableFileIsMovedAsideKeptAndReplacedByAFreshStore) {
    const CorruptCase cases[] = {
        {"random bytes", MakeRandom},
        {"truncated", MakeTruncated},
        {"settings table of another shape", MakeWrongShape},
        {"damaged key index", MakeDamagedIndex},
        // Shorter than a database's header: SQLite would take it for an empty one and write over it.
        {"one byte", [](const fs::path& f) { WriteBytes(f, "x"); }},
        {"the first bytes of a header", [](const fs::path& f) { WriteBytes(f, "SQLite for"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting each case with an empty folder is what lets it expect exactly one moved-aside
        // file.
        fs::remove_all(m_file.parent_path());
        fs::create_directories(m_file.parent_path());
        m_log.Clear();
        c.make(m_file);
        const std::string original = ReadBytes(m_file);
        ASSERT_FALSE(original.empty());

        // The name's time stamp is taken somewhere inside the open call, so it is checked against
        // the clock read just before and just after, not against a single moment that could be a
        // second off.
        const std::string before = Stamp(std::time(nullptr));
        auto store = Open();
        const std::string after = Stamp(std::time(nullptr));

        ASSERT_FALSE(store->IsInMemory());
        EXPECT_EQ(store->File(), m_file);
        const auto aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        const std::string name = aside[0].filename().string();
        const std::string stamp = name.substr(std::string("settings.db.corrupt-").size());
        EXPECT_EQ(stamp.size(), 15u) << name;
        EXPECT_GE(stamp, before);
        EXPECT_LE(stamp, after);
        EXPECT_TRUE(ReadBytes(aside[0]) == original);  // binary: keep failure output short

        const auto lines = m_log.All();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(m_file.string()), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(aside[0].string()), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("started fresh"), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].find('\n'), std::string::npos) << lines[0];

        // "x" is the row planted by the wrong-shape case and "key1" one written by the truncated
        // and damaged-index cases; neither may leak into the fresh store.
        EXPECT_FALSE(store->HasKey("x"));
        EXPECT_FALSE(store->HasKey("key1"));
        store->SetInt("fresh", 1);
        store.reset();
        auto reopened = Open();
        EXPECT_EQ(reopened->GetInt("fresh"), 1);
        // Still one line: the replacement must open as an ordinary save, with nothing new to
        // report.
        EXPECT_EQ(m_log.All().size(), 1u);
    }
}

// A save that cannot be opened for a reason other than damage is not damaged: it stays as it is, its
// values are played with where they can be read, and one line says nothing will be saved.
TEST_F(SettingsStoreTest, ASaveBlockedByAFolderBesideItIsLeftAloneAndPlayedWithoutSaving) {
    for (const char* companion : {"-shm", "-wal"}) {
        SCOPED_TRACE(companion);
        fs::remove_all(m_file.parent_path());
        // The temporary store is destroyed at the end of this statement, so the file is closed
        // before its bytes are recorded.
        Open()->SetInt("kept", 7);
        const std::string original = ReadBytes(m_file);
        fs::path beside = m_file;
        beside += companion;
        fs::remove(beside);
        // The inner folder makes the blocking one non-empty, so a plain remove cannot clear it out
        // of the way; its survival is checked at the end.
        fs::create_directories(beside / "inner");
        m_log.Clear();

        auto store = Open();
        EXPECT_FALSE(store->Saving());
        EXPECT_EQ(store->GetInt("kept"), 7);
        // Whether a key is saved depends on memory and file agreeing: 7 in both is saved, 8 in
        // memory against 7 in the file is not, and a key absent from both counts as saved.
        EXPECT_TRUE(store->IsSaved("kept"));
        EXPECT_FALSE(store->SetInt("kept", 8));
        EXPECT_FALSE(store->IsSaved("kept"));
        // A wipe that cannot reach the file leaves keys there that the game no longer holds.
        EXPECT_TRUE(store->IsSaved("never"));
        EXPECT_FALSE(store->DeleteAll());
        EXPECT_FALSE(store->IsSaved("kept"));
        const auto lines = m_log.All();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("settings.db" + std::string(companion) + " beside it is not a regular file"),
                  std::string::npos)
            << lines[0];
        EXPECT_NE(lines[0].find("will not be saved this run"), std::string::npos) << lines[0];
        // Closing comes before the file checks so that anything the store does on its way out is
        // covered too.
        store.reset();
        EXPECT_TRUE(AsideFiles().empty());
        EXPECT_TRUE(ReadBytes(m_file) == original);
        EXPECT_TRUE(fs::is_directory(beside / "inner"));
    }
    // An empty file holds nothing to lose: it becomes the save, without a word.
    fs::remove_all(m_file.parent_path());
    fs::create_directories(m_file.parent_path());
    WriteBytes(m_file, "");
    m_log.Clear();
    EXPECT_TRUE(Open()->SetInt("fresh", 1));
    EXPECT_TRUE(m_log.All().empty());
    EXPECT_TRUE(AsideFiles().empty());
}

// A save is outside input like any file: what its schema carries besides the table does not run.
TEST_F(SettingsStoreTest, TriggersAndViewsInASaveDoNotRun) {
    Open()->SetInt("kept", 1);
    sqlite3* db = OpenRaw(m_file);
    // An overwrite in SQLite can fire insert or update triggers depending on how the statement
    // replaces the row, so both kinds are planted. Each leaves a row in the extra table, and a
    // count of 0 afterwards proves that neither ran.
    Exec(db,
         "CREATE TABLE planted(n INTEGER);"
         "CREATE TRIGGER on_write AFTER INSERT ON settings BEGIN "
         "  INSERT INTO planted VALUES(1); DELETE FROM settings WHERE key = 'kept'; END;"
         "CREATE TRIGGER on_update AFTER UPDATE ON settings BEGIN INSERT INTO planted VALUES(2); END;"
         "CREATE VIEW everything AS SELECT * FROM settings;");
    sqlite3_close(db);
    {
        auto store = Open();
        EXPECT_TRUE(store->SetInt("new", 2));
        EXPECT_TRUE(store->SetInt("kept", 3));
        EXPECT_TRUE(store->DeleteAll());
        EXPECT_TRUE(store->SetInt("after", 4));
    }
    EXPECT_EQ(QueryInt(m_file, "SELECT count(*) FROM planted"), 0);
    auto store = Open();
    EXPECT_EQ(store->GetInt("after"), 4);
    EXPECT_FALSE(store->HasKey("kept"));
    // Extra schema objects alone must not make a save count as damaged.
    EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(SettingsStoreTest, AsideNameAvoidsEarlierOnesAndTakesWalCompanionsAlong) {
    fs::create_directories(m_file.parent_path());
    // Occupy the plain names for the next few seconds so the store has to number its copy.
    const std::time_t now = std::time(nullptr);
    // Covers the current second and the next four; the store's open has to fall within them for
    // the numbered name to be needed.
    std::vector<fs::path> occupied;
    for (int s = 0; s < 5; ++s) {
        occupied.push_back(m_file.string() + ".corrupt-" + Stamp(now + s));
        WriteBytes(occupied.back(), "older copy");
    }
    const std::string main = RandomBytes(4096, 2), wal = RandomBytes(1000, 3);
    WriteBytes(m_file, main);
    WriteBytes(m_file.string() + "-wal", wal);
    WriteBytes(m_file.string() + "-shm", RandomBytes(500, 4));

    auto store = Open();
    ASSERT_FALSE(store->IsInMemory());

    std::optional<fs::path> moved;
    // Which second the store used is not known, so each occupied stamp is tried for a copy ending
    // in "-2", and the older copies are checked for being untouched.
    for (const auto& p : occupied) {
        EXPECT_EQ(ReadBytes(p), "older copy");
        if (fs::exists(p.string() + "-2")) moved = p.string() + "-2";
    }
    ASSERT_TRUE(moved.has_value());
    EXPECT_TRUE(ReadBytes(*moved) == main);
    EXPECT_TRUE(ReadBytes(moved->string() + "-wal") == wal);
    // The shared-memory file is only an index SQLite rebuilds while looking, so its bytes may change.
    EXPECT_TRUE(fs::exists(moved->string() + "-shm"));
    ASSERT_EQ(m_log.All().size(), 1u);
    EXPECT_NE(m_log.All()[0].find(moved->string() + " and started fresh"), std::string::npos)
        << m_log.All()[0];

    store->SetString("k", "v");
    store.reset();
    EXPECT_EQ(Open()->GetString("k"), "v");
}

TEST_F(SettingsStoreTest, UnusableLocationFallsBackToMemoryAndTouchesNothing) {
    struct Case {
        const char* name;
        fs::path file;
        void (*prepare)(const fs::path& dir);
    };
    const Case cases[] = {
        {"parent is a file", m_dir / "blocker" / "settings.db",
         [](const fs::path& dir) { WriteBytes(dir / "blocker", "not a directory"); }},
        {"path is a directory", m_dir / "settings.db",
         [](const fs::path& dir) { fs::create_directories(dir / "settings.db" / "inner"); }},
    };
    // Unlike a blocked companion file, here there is no save to read at all, so the store must
    // report no file and still work for the run.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_log.Clear();
        c.prepare(m_dir);
        auto store = SettingsStore::OpenFile(c.file, m_log);
        EXPECT_TRUE(store->IsInMemory());
        EXPECT_TRUE(store->File().empty());
        const auto lines = m_log.All();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.file.string()), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("will not be saved this run"), std::string::npos) << lines[0];
        store->SetInt("works", 5);
        EXPECT_EQ(store->GetInt("works"), 5);
    }
    EXPECT_EQ(ReadBytes(m_dir / "blocker"), "not a directory");
    EXPECT_TRUE(fs::is_directory(m_dir / "settings.db" / "inner"));
    for (const auto& entry : fs::directory_iterator(m_dir))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
}

TEST_F(SettingsStoreTest, FileLockedByAnotherCopyIsLeftAloneNotMovedAside) {
    {
        auto store = Open();
        store->SetInt("keep", 11);
    }
    sqlite3* other = OpenRaw(m_file);
    // The update makes the lock holder a real writer, yet sets the value already there, so the
    // final read of 11 holds after the commit.
    Exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE settings SET ivalue = 11;");

    auto store = Open();
    EXPECT_TRUE(store->IsInMemory());
    ASSERT_EQ(m_log.All().size(), 1u);
    EXPECT_NE(m_log.All()[0].find("will not be saved this run"), std::string::npos) << m_log.All()[0];
    EXPECT_TRUE(AsideFiles().empty());

    Exec(other, "COMMIT");
    // In exclusive locking mode a commit alone does not give up the file lock; closing the
    // connection does, and only then can the next open succeed.
    sqlite3_close(other);
    EXPECT_EQ(Open()->GetInt("keep"), 11);
}

TEST_F(SettingsStoreTest, FailedWriteIsLoggedKeptInMemoryAndNextWriteStillSaves) {
    auto store = Open();
    store->SetInt("volume", 1);
    sqlite3* other = OpenRaw(m_file);
    Exec(other, "BEGIN IMMEDIATE");  // holds the write lock, so the store's write is refused

    // Refused once the wait for the lock runs out: the caller hears of it, the game keeps the value.
    EXPECT_FALSE(store->SetInt("volume", 2));
    // Memory now holds 2 while the file still holds 1, which is why the key is reported as not
    // saved until the later write of 3 goes through.
    EXPECT_EQ(store->GetInt("volume"), 2);
    EXPECT_FALSE(store->IsSaved("volume"));
    EXPECT_TRUE(store->IsSaved("other"));
    EXPECT_NE(store->WriteProblem().find(sqlite3_errstr(SQLITE_BUSY)), std::string::npos);
    auto lines = m_log.All();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"volume\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(sqlite3_errstr(SQLITE_BUSY)), std::string::npos) << lines[0];

    Exec(other, "ROLLBACK");
    sqlite3_close(other);
    EXPECT_TRUE(store->SetInt("volume", 3));
    EXPECT_TRUE(store->IsSaved("volume"));
    EXPECT_EQ(m_log.All().size(), 1u);
    store.reset();
    EXPECT_EQ(Open()->GetInt("volume"), 3);
}

TEST(SettingsStoreDefaultDirectory, FollowsXdgThenHomeThenWorkingDirectory) {
    // Copies the value into a string, because the pointer from getenv may stop being valid once
    // the variable is changed.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            ::setenv(name, v->c_str(), 1);
        else
            ::unsetenv(name);
    };
    const auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");

    struct Case {
        const char* xdg;
        const char* home;
        fs::path expected;
    };
    // An empty or relative XDG path counts as unset, so "relative/xdg" with home "/home/p" ends up
    // under "/home/p/.local/share". With neither variable set, the result is a folder below the
    // working directory.
    const Case cases[] = {
        {"/data/xdg", "/home/p", "/data/xdg/street-level"},
        {"relative/xdg", "/home/p", "/home/p/.local/share/street-level"},
        {"", "/home/p", "/home/p/.local/share/street-level"},
        {nullptr, "/home/p", "/home/p/.local/share/street-level"},
        {nullptr, nullptr, fs::path(".") / "street-level-data"},
    };
    for (const auto& c : cases) {
        // A null becomes an unset variable while "" stays set but empty, keeping those two cases
        // distinct.
        restore("XDG_DATA_HOME", c.xdg ? std::optional<std::string>(c.xdg) : std::nullopt);
        restore("HOME", c.home ? std::optional<std::string>(c.home) : std::nullopt);
        EXPECT_EQ(SettingsStore::DefaultDirectory(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
    // The environment belongs to the whole process, so it is put back for later tests; the loop
    // uses EXPECT, which lets a failed case still reach this point.
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
    EXPECT_STREQ(SettingsStore::kFileName, "settings.db");
}

}  // namespace
}  // namespace engine
