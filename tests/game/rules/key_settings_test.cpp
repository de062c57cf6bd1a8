// The play keys as the Keys panel saves them: they come back from the file in a new store, a save
// without them plays on the first keys, and a name the game cannot use leaves its action alone
// with a log line.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/data/settings_store.h"
#include "engine/input/key_bindings.h"
#include "engine/log.h"
#include "game/rules/player_settings.h"
#include "game/rules/saved_keys.h"
#include "support/script_run.h"

namespace {

using engine::KeyBindings;
using engine::PlayKey;

// One folder and one log shared by the stores a test opens, each on the same saves.db. Declare it
// before those stores: locals are destroyed in reverse order, so the log handed to OpenFile
// outlives them.
struct Saves {
    Saves() { log.SetEcho(false); }
    std::unique_ptr<engine::SettingsStore> Open() {
        return engine::SettingsStore::OpenFile(dir.path / "saves.db", log);
    }
    testing_support::FreshDir dir{"key_settings"};
    engine::Log log;
};

TEST(KeySettingsTest, SavedKeysComeBackInANewStoreOnTheSameFile) {
    Saves saves;
    KeyBindings chosen;
    chosen.Bind(PlayKey::Jump, KeyBindings::KeyFromName("Return"));
    chosen.Bind(PlayKey::Left, KeyBindings::KeyFromName("J"));  // fire's: fire takes the arrow
    chosen.Bind(PlayKey::Pause, KeyBindings::KeyFromName("P"));
    {
        // This store is destroyed at the end of the inner block, before the second Open, so the
        // keys loaded later have to come from the file.
        auto store = saves.Open();
        ASSERT_TRUE(store);
        game::SaveKeyBindings(*store, chosen);
        // Fire was not bound directly above. It holds "Left" because binding J to the left action
        // made the two trade keys, and the save has to include that displaced action as well.
        EXPECT_EQ(store->GetString(game::keys::kKeyFire), "Left");
    }
    auto store = saves.Open();
    ASSERT_TRUE(store);
    KeyBindings loaded;
    game::LoadKeyBindings(*store, loaded, saves.log);
    for (int i = 0; i < engine::kPlayKeyCount; ++i)
        EXPECT_EQ(loaded.Key(static_cast<PlayKey>(i)), chosen.Key(static_cast<PlayKey>(i)))
            << KeyBindings::ActionName(static_cast<PlayKey>(i));
    // Both opens and the load wrote to this one log, so a complaint from any of them fails here.
    EXPECT_TRUE(saves.log.All().empty());
}

TEST(KeySettingsTest, AbsentKeysPlayOnTheFirstKeysAndUnusableNamesKeepThemWithALogLine) {
    struct Case {
        const char* what;
        const char* saved;  // KeyJump's value; null: absent
        bool logged;
    };
    const Case cases[] = {
        {"absent", nullptr, false},
        {"no such key", "Hyperdrive", true},
        {"empty", "", true},
        {"esc, kept for going back", "Escape", true},
        {"the full-screen key", "F11", true},
        {"its own first key", "Space", false},
    };
    for (const Case& c : cases) {
        engine::Log log;
        log.SetEcho(false);
        auto store = engine::SettingsStore::OpenInMemory(log);
        // A null skips the write, which leaves the store with no KeyJump entry at all.
        if (c.saved) store->SetString(game::keys::kKeyJump, c.saved);
        store->SetString(game::keys::kKeyInvisible, "K");  // a good one beside it still applies
        KeyBindings keys;
        keys.Bind(PlayKey::Jump, KeyBindings::KeyFromName("Q"));  // loading starts from the first keys
        game::LoadKeyBindings(*store, keys, log);
        // Space is right for every row, and the Q bound beforehand must be gone even when nothing
        // was saved.
        EXPECT_EQ(KeyBindings::KeyName(keys.Key(PlayKey::Jump)), "Space") << c.what;
        EXPECT_EQ(KeyBindings::KeyName(keys.Key(PlayKey::Invisible)), "K") << c.what;
        const std::vector<std::string> lines = log.All();
        if (c.logged) {
            // Exactly one line also proves that the good K drew no complaint. The assert stops the
            // test before lines[0] is read from an empty list.
            ASSERT_EQ(lines.size(), 1u) << c.what;
            // Appending c.saved needs a non-null pointer, so a row with a null name must keep
            // logged false.
            EXPECT_NE(lines[0].find(std::string("KeyJump holds \"") + c.saved + "\""), std::string::npos)
                << lines[0];
            EXPECT_NE(lines[0].find("stays on Space"), std::string::npos) << lines[0];
        } else {
            EXPECT_TRUE(lines.empty()) << c.what;
        }
    }
}

TEST(KeySettingsTest, AHandEditedSaveNamingOneKeyTwiceStillGivesEveryActionItsOwnKey) {
    engine::Log log;
    log.SetEcho(false);
    auto store = engine::SettingsStore::OpenInMemory(log);
    store->SetString(game::keys::kKeyJump, "J");
    // The lower-case name resolves to the same key as "J", so both actions claim it.
    store->SetString(game::keys::kKeyFire, "j");
    KeyBindings keys;
    game::LoadKeyBindings(*store, keys, log);
    EXPECT_EQ(KeyBindings::KeyName(keys.Key(PlayKey::Fire)), "J");
    // Fire keeps J, and jump ends on its own first key instead of sharing.
    EXPECT_EQ(KeyBindings::KeyName(keys.Key(PlayKey::Jump)), "Space");
}

}  // namespace
