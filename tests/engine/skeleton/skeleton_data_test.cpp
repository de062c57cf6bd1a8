/*
 * Feeds skeleton JSON to the loader and checks the two possible outcomes: a result with data, or a
 * null data pointer with an error that names the source and the field at fault. A table of broken
 * inputs pins the exact error texts, and one full file checks how names become indexes and which
 * defaults fill the gaps. The remaining tests go through real files in a temporary directory,
 * first with the plain disk loader and then with the library that keeps what it has read. A result
 * converts to true only on success, so the tests assert on it before they follow its data pointer.
 */
#include "engine/skeleton/skeleton_data.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <fstream>
#include <string>

namespace engine {
namespace {

// Only a label here: the JSON text is passed separately, and this path comes back as the prefix of
// each error. The invalid JSON test spells the path out again, so the two must change together.
constexpr std::string_view kSource = "data/skeletons/agent.json";

// One row of the table below: a label for the failure trace, the JSON text, and the expected
// message. All three point at string literals, so the rows own nothing.
struct BrokenFile {
    const char* what;
    const char* json;
    const char* error;  // everything after "data/skeletons/agent.json: "
};

// Each file is a small valid skeleton with one thing wrong, so the error must point at that field.
const BrokenFile kBrokenFiles[] = {
    {"not an object", R"([1, 2])", "(top): expected an object"},
    {"bones not a list", R"({"bones":{"name":"root"}})", "bones: expected a list"},
    {"no bones", R"({"name":"agent"})", "bones: missing"},
    {"bone without a name", R"({"bones":[{"name":"root"},{"parent":"root"}]})", "bones[1].name: missing"},
    {"duplicate bone", R"({"bones":[{"name":"root"},{"name":"root"}]})",
     "bones[1].name: duplicate bone name \"root\""},
    {"unknown parent", R"({"bones":[{"name":"root"},{"name":"hip","parent":"pelvis"}]})",
     "bones[1].parent: no bone named \"pelvis\""},
    {"parent listed after child",
     R"({"bones":[{"name":"root"},{"name":"hand","parent":"arm"},{"name":"arm","parent":"root"}]})",
     "bones[1].parent: bone \"arm\" must come before \"hand\""},
    {"misspelt field", R"({"bones":[{"name":"root"},{"name":"hip","rotaton":5}]})",
     "bones[1].rotaton: unknown field"},
    {"non-numeric bone value", R"({"bones":[{"name":"root","x":"1"}]})", "bones[0].x: expected a number"},
    {"unknown slot bone",
     R"({"bones":[{"name":"root"}],"slots":[{"name":"a","bone":"root"},{"name":"b","bone":"root"},
        {"name":"gun","bone":"arm"}]})",
     "slots[2].bone: no bone named \"arm\""},
    {"short colour", R"({"bones":[{"name":"root"}],"slots":[{"name":"a","bone":"root","color":"#fff"}]})",
     "slots[0].color: expected a colour \"#rrggbb\" or \"#rrggbbaa\""},
    {"non-hex colour in a key",
     R"({"bones":[{"name":"root"}],"slots":[{"name":"gun","bone":"root"}],
        "animations":{"hit":{"slots":{"gun":{"color":[{"time":0,"color":"#ff00zz"}]}}}}})",
     "animations.hit.slots.gun.color[0].color: expected a colour \"#rrggbb\" or \"#rrggbbaa\""},
    {"unknown setup attachment",
     R"({"bones":[{"name":"root"}],"slots":[{"name":"gun","bone":"root","attachment":"pistol"}]})",
     "slots[0].attachment: no attachment named \"pistol\" for slot \"gun\""},
    {"attachments for an unknown slot",
     R"({"bones":[{"name":"root"}],"attachments":{"gun":{"flash":{"type":"circle","radius":1}}}})",
     "attachments.gun: no slot named \"gun\""},
    {"unknown shape type",
     R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","shape":{"type":"star"}}]})",
     "slots[0].shape.type: unknown type \"star\" (expected \"sprite\", \"rect\", \"ellipse\" or \"circle\")"},
    {"non-numeric key time",
     R"({"bones":[{"name":"root"},{"name":"hip","parent":"root"}],"animations":{"walk2":{"bones":{"hip":{
        "rotate":[{"time":0,"value":0},{"time":0.1,"value":1},{"time":0.2,"value":2},
                  {"time":"0.3","value":3}]}}}}})",
     "animations.walk2.bones.hip.rotate[3].time: expected a number"},
    {"keys out of order",
     R"({"bones":[{"name":"root"},{"name":"hip","parent":"root"}],"animations":{"idle":{"bones":{"hip":{
        "translate":[{"time":0.5,"x":1},{"time":0.25,"x":0}]}}}}})",
     "animations.idle.bones.hip.translate[1].time: keys must be in ascending time order (0.25 after 0.5)"},
    {"unknown curve",
     R"({"bones":[{"name":"root"},{"name":"hip","parent":"root"}],"animations":{"idle":{"bones":{"hip":{
        "rotate":[{"time":0,"value":0,"curve":"bouncy"}]}}}}})",
     "animations.idle.bones.hip.rotate[0].curve: unknown curve \"bouncy\" (expected \"linear\", \"stepped\" "
     "or "
     "[c1x, c1y, c2x, c2y])"},
    {"bezier running backwards in time",
     R"({"bones":[{"name":"root"}],"animations":{"idle":{"bones":{"root":{
        "rotate":[{"time":0,"value":0,"curve":[0.2,0,1.5,1]}]}}}}})",
     "animations.idle.bones.root.rotate[0].curve[2]: c2x must lie in 0..1"},
    {"misspelt field deep in a key",
     R"({"bones":[{"name":"root"}],"animations":{"idle":{"bones":{"root":{
        "rotate":[{"time":0,"value":0},{"time":0.5,"angle":3}]}}}}})",
     "animations.idle.bones.root.rotate[1].angle: unknown field"},
    {"misspelt field in a declared part",
     R"({"bones":[{"name":"root"}],"slots":[{"name":"gun","bone":"root"}],
        "attachments":{"gun":{"flash":{"type":"circle","radius":0.1,"colour":"#ffffff"}}}})",
     "attachments.gun.flash.colour: unknown field"},
    {"non-numeric bezier handle",
     R"({"bones":[{"name":"root"}],"animations":{"idle":{"bones":{"root":{
        "rotate":[{"time":0,"value":0,"curve":[0.2,"up",0.8,1]}]}}}}})",
     "animations.idle.bones.root.rotate[0].curve[1]: expected a number"},
    {"empty slot name", R"({"bones":[{"name":"root"}],"slots":[{"name":"","bone":"root"}]})",
     "slots[0].name: must not be empty"},
    {"animation of an unknown bone",
     R"({"bones":[{"name":"root"}],"animations":{"idle":{"bones":{"hip":{"rotate":[]}}}}})",
     "animations.idle.bones.hip: no bone named \"hip\""},
    {"attachment key naming a missing part",
     R"({"bones":[{"name":"root"}],"slots":[{"name":"gun","bone":"root"}],
        "attachments":{"gun":{"flash":{"type":"circle","radius":0.1}}},
        "animations":{"shoot":{"slots":{"gun":{"attachment":[{"time":0,"name":"flsh"}]}}}}})",
     "animations.shoot.slots.gun.attachment[0].name: no attachment named \"flsh\" for slot \"gun\""},
};

// Compares the whole message, not a part of it, so any rewording in the loader has to be repeated
// in the table. Field paths count list items from 0: a fault in the second bone reads "bones[1]".
TEST(SkeletonLoader, BrokenFilesNameTheFileAndTheField) {
    for (const BrokenFile& c : kBrokenFiles) {
        // Adds the row's label to any failure inside the loop; without it a failed check would not
        // say which row it came from.
        SCOPED_TRACE(c.what);
        SkeletonLoadResult r = ParseSkeletonData(c.json, kSource);
        // A rejected file must yield no skeleton at all, not one filled in up to the faulty field.
        EXPECT_EQ(r.data, nullptr);
        EXPECT_EQ(r.error, std::string(kSource) + ": " + c.error);
    }
}

TEST(SkeletonLoader, InvalidJsonIsReportedNotThrown) {
    SkeletonLoadResult r = ParseSkeletonData("{\"bones\": [\n  {\"name\": \"root\"\n", kSource);
    EXPECT_EQ(r.data, nullptr);
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // starts-with check. The rest of the message is left open because its wording belongs to the
    // JSON parser.
    EXPECT_EQ(r.error.rfind("data/skeletons/agent.json: invalid JSON: parse error at line 3", 0), 0u)
        << r.error;
}

// One file that uses the optional parts together: inline shapes, sprite names, declared
// attachments, both special curves, and animations with and without a duration.
TEST(SkeletonLoader, ReadsAFullFile) {
    constexpr const char* kAgent = R"({
      "name": "agent",
      "bones": [{"name":"root"},
                {"name":"hip","parent":"root","x":0.1,"y":0.9,"rotation":5,"length":0.3,
                 "scaleX":2,"scaleY":0.5},
                {"name":"arm","parent":"hip"}],
      "slots": [{"name":"shadow","bone":"root",
                 "shape":{"type":"ellipse","w":0.6,"h":0.1,"color":"#00000040"}},
                {"name":"torso","bone":"hip","attachment":"agent/torso.svg","color":"#ff8000"},
                {"name":"gun","bone":"arm","attachment":"pistol"}],
      "attachments": {"gun": {
          "pistol": {"sprite":"agent/pistol.svg","x":0.2,"rotation":-10,"w":0.3,"h":0.12},
          "flash": {"type":"circle","radius":0.05,"color":"#ffff00"}}},
      "animations": {
          "walk": {"bones": {"hip": {"rotate": [{"time":0,"value":0,"curve":[0.25,0,0.75,1]},
                                                {"time":0.8,"value":10}],
                                     "scale": [{"time":0,"y":2,"curve":"stepped"}]}}},
          "shoot": {"duration": 0.3,
                    "slots": {"gun": {"attachment": [{"time":0,"name":"flash"},{"time":0.05,"name":null}]}}}}
    })";
    SkeletonLoadResult r = ParseSkeletonData(kAgent, kSource);
    // Must stop the test on failure, since the next line dereferences the data pointer.
    ASSERT_TRUE(r) << r.error;
    const SkeletonData& d = *r.data;
    EXPECT_EQ(d.name, "agent");

    ASSERT_EQ(d.bones.size(), 3u);
    const BoneData& hip = d.bones[1];
    // Parent names are resolved to positions in the bone list: "root" is 0 and "hip" is 1. A
    // parent has to be listed before its children, so a parent index is smaller than the bone's
    // own.
    EXPECT_EQ(hip.parent, 0);
    EXPECT_EQ(d.bones[2].parent, 1);
    EXPECT_FLOAT_EQ(hip.y, 0.9f);
    EXPECT_FLOAT_EQ(hip.rotation, 5);
    EXPECT_FLOAT_EQ(hip.scaleY, 0.5f);

    ASSERT_EQ(d.slots.size(), 3u);
    const SlotData& shadow = d.slots[0];
    // The slot's attachment is an index into that slot's own list, not a global one. An inline
    // shape becomes the first entry, so the index is 0 without any attachment being named.
    ASSERT_EQ(shadow.attachment, 0);
    EXPECT_EQ(shadow.attachments[0].type, AttachmentType::Ellipse);
    EXPECT_FLOAT_EQ(shadow.attachments[0].width, 0.6f);
    // The last two hex digits are alpha: 40 in hex is 64, which gives 64 / 255, about 0.25.
    EXPECT_FLOAT_EQ(shadow.attachments[0].color.a, 64 / 255.0f);

    // A bare SVG part name is a sprite drawn at its natural size.
    const SlotData& torso = d.slots[1];
    ASSERT_EQ(torso.attachment, 0);
    EXPECT_EQ(torso.attachments[0].sprite, "agent/torso.svg");
    EXPECT_FLOAT_EQ(torso.attachments[0].width, 0);
    // Hex 80 is 128, so green is 128 / 255. A colour with six digits has no alpha part and comes
    // out fully opaque.
    EXPECT_EQ(torso.color, (Color{1, 128 / 255.0f, 0, 1}));

    const SlotData& gun = d.slots[2];
    // Asks only for a valid index, because the test does not rely on the order in which "pistol"
    // and "flash" are stored. The entry is then identified by its name.
    ASSERT_GE(gun.attachment, 0);
    const AttachmentData& pistol = gun.attachments[static_cast<size_t>(gun.attachment)];
    EXPECT_EQ(pistol.name, "pistol");
    EXPECT_FLOAT_EQ(pistol.rotation, -10);
    int flash = gun.FindAttachment("flash");
    // Checked before the casts below: a negative index turned into size_t would become a huge
    // number and read far outside the list.
    ASSERT_GE(flash, 0);
    EXPECT_EQ(gun.attachments[static_cast<size_t>(flash)].type, AttachmentType::Circle);
    EXPECT_FLOAT_EQ(gun.attachments[static_cast<size_t>(flash)].width, 0.1f);  // diameter

    const AnimationData* walk = d.FindAnimation("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_FLOAT_EQ(walk->duration, 0.8f);  // no duration given: the last key
    ASSERT_EQ(walk->bones.size(), 1u);
    // The curve belongs to the key it is written on and shapes the stretch from that key to the
    // next.
    EXPECT_EQ(walk->bones[0].rotate[0].curve.type, Curve::Type::Bezier);
    EXPECT_EQ(walk->bones[0].scale[0].curve.type, Curve::Type::Stepped);
    // The key gives only y = 2. A missing x becomes 1 because scale multiplies the setup value, so
    // 0 would flatten the bone.
    EXPECT_EQ(walk->bones[0].scale[0].value, (Vector2{1, 2}));  // x defaults to 1 for scale

    const AnimationData* shoot = d.FindAnimation("shoot");
    ASSERT_NE(shoot, nullptr);
    // A written duration wins over the last key: the keys end at 0.05, yet the animation lasts
    // 0.3.
    EXPECT_FLOAT_EQ(shoot->duration, 0.3f);
    ASSERT_EQ(shoot->slots.size(), 1u);
    // Keys store the index of the part, not its name, so it must equal what FindAttachment
    // returned for "flash".
    EXPECT_EQ(shoot->slots[0].attachment[0].attachment, flash);
    // A null name means that no part is shown. It is stored as -1, which cannot clash with a real
    // index because those start at 0.
    EXPECT_EQ(shoot->slots[0].attachment[1].attachment, -1);
    EXPECT_EQ(d.FindAnimation("jump"), nullptr);
}

// The process id in the directory name keeps test processes that run at the same time from
// touching each other's files.
TEST(SkeletonLoader, LoadsFromDiskAndReportsMissingFiles) {
    std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("skeleton_loader_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::path good = dir / "crate.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader opens it.
    std::ofstream(good) << R"({"bones":[{"name":"root"}]})";
    SkeletonLoadResult r = LoadSkeletonData(good);
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.data->name, "crate");  // unnamed skeletons take the file's name

    std::filesystem::path missing = dir / "nope.json";
    SkeletonLoadResult m = LoadSkeletonData(missing);
    EXPECT_EQ(m.data, nullptr);
    // The path is expected with forward slashes on every platform, hence generic_string.
    EXPECT_EQ(m.error, missing.generic_string() + ": cannot open file");
    std::filesystem::remove_all(dir);
}

// Successful loads are kept per file, failed ones are not. Each half rewrites its file between two
// calls to Get, so the second result shows whether the disk was read again.
TEST(SkeletonLibrary, AFileIsReadOnceForEveryUseAndAFailureIsReportedEachTime) {
    std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("skeleton_library_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "gunman.json";
    std::ofstream(file) << R"({"bones":[{"name":"root"}]})";
    SkeletonLibrary library;
    SkeletonLoadResult first = library.Get(file);
    ASSERT_TRUE(first) << first.error;
    // Changed on disk afterwards: the library still hands out what it read.
    std::ofstream(file) << "not a skeleton";
    SkeletonLoadResult second = library.Get(file);
    // Compares pointers, not contents: both callers must share one skeleton object. A second read
    // would have failed, since the file no longer holds JSON.
    EXPECT_EQ(second.data, first.data);

    const std::filesystem::path broken = dir / "broken.json";
    std::ofstream(broken) << "{";
    EXPECT_FALSE(library.Get(broken));
    // Repairs the file in place, so the next Get can succeed only by reading it again.
    std::ofstream(broken) << R"({"bones":[{"name":"root"}]})";
    EXPECT_TRUE(library.Get(broken)) << "a failure is not kept";
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
