// The lifecycle rules game components rely on: when Awake and Start run, what deactivation and
// destruction do, searches, templates, and objects that survive a scene load.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "support/fixture.h"

using engine::GameObject;
using engine::World;
using testing_support::EngineFixture;

namespace {

// The log is shared by the components of every test here, so one list shows how calls on different
// objects interleave. It outlives a single test, which is why the fixture empties it.
std::vector<std::string> g_events;

// Logs its lifecycle calls as "id.Method". Update and FixedUpdate are logged on their first call
// only, so an expected list does not grow with the number of frames run.
class Recorder : public engine::Component {
public:
    explicit Recorder(std::string id) : m_id(std::move(id)) {}
    void Awake() override { g_events.push_back(m_id + ".Awake"); }
    void OnEnable() override { g_events.push_back(m_id + ".OnEnable"); }
    void Start() override { g_events.push_back(m_id + ".Start"); }
    void Update() override {
        // The flag belongs to the component and is not reset when g_events is cleared. A Recorder
        // that has already updated therefore adds no second ".Update" to a freshly emptied log.
        if (!m_updated) g_events.push_back(m_id + ".Update");
        m_updated = true;
    }
    void FixedUpdate() override {
        if (!m_fixed) g_events.push_back(m_id + ".FixedUpdate");
        m_fixed = true;
    }
    void OnDisable() override { g_events.push_back(m_id + ".OnDisable"); }
    void OnDestroy() override { g_events.push_back(m_id + ".OnDestroy"); }

private:
    std::string m_id;
    bool m_updated = false, m_fixed = false;
};

// Activates another object from inside its own Update and records what ran inside that call.
class Activator : public engine::Component {
public:
    GameObject* target = nullptr;
    void Update() override {
        // Acts only while the target's own switch is off. Without this check the two brackets
        // would be logged again on every later frame.
        if (!target || target->ActiveSelf()) return;
        // The brackets enclose the SetActive call, so whatever the target logs between them ran
        // synchronously inside it, and whatever comes after "<activate" was put off.
        g_events.push_back("activate>");
        target->SetActive(true);
        g_events.push_back("<activate");
    }
};

class LifecycleTest : public ::testing::Test, public EngineFixture {
protected:
    // Runs before each test body, so events left by an earlier test cannot get into an exact
    // comparison.
    void SetUp() override { g_events.clear(); }
};

TEST_F(LifecycleTest, SceneObjectsWakeAfterTheWholeSceneIsBuiltAndStartBeforeTheirFirstStep) {
    Load([](World& w) {
        GameObject& a = w.CreateObject("A");
        a.AddComponent<Recorder>("a");
        // Pushed after a's Recorder is added but before B exists. As the first entry in the log it
        // proves that adding a component during the build wakes nothing.
        g_events.push_back("built A");
        w.CreateObject("B", &a).AddComponent<Recorder>("b");
    });
    // 1/60 s is less than one physics step, so the first frame has no FixedUpdate.
    std::vector<std::string> expected = {"built A", "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable",
                                         "a.Start", "b.Start", "a.Update",   "b.Update"};
    EXPECT_EQ(g_events, expected);
    // The second frame brings the total to 2/60 s, enough for a first physics step. Both Recorders
    // have already logged their Update, so b.FixedUpdate stays the last entry.
    Frames(1);
    EXPECT_EQ(g_events.back(), "b.FixedUpdate");
}

TEST_F(LifecycleTest, InactiveObjectWakesInsideSetActiveButStartsOnlyAfterTheCall) {
    GameObject* pooled = nullptr;
    Load([&](World& w) {
        pooled = &w.CreateObject("Bullet");
        // Switched off before the Recorder is added, so the component joins an object that is
        // already inactive and has no chance to wake with the scene.
        pooled->SetActive(false);
        pooled->AddComponent<Recorder>("bullet");
        w.CreateObject("Shooter").AddComponent<Activator>().target = pooled;
    });
    // The loading frame's Update already switched the bullet on; it did not wake with the scene.
    Frames(2);
    // Awake and OnEnable fall between the brackets, Start after them. On the next frame Start
    // still comes ahead of the first FixedUpdate and Update, so neither runs on an object that has
    // not started.
    std::vector<std::string> expected = {"activate>",    "bullet.Awake",       "bullet.OnEnable", "<activate",
                                         "bullet.Start", "bullet.FixedUpdate", "bullet.Update"};
    EXPECT_EQ(g_events, expected);
}

TEST_F(LifecycleTest, ActivationFollowsTheHierarchy) {
    GameObject *parent = nullptr, *child = nullptr, *offChild = nullptr;
    Load([&](World& w) {
        parent = &w.CreateObject("P");
        child = &w.CreateObject("C", parent);
        offChild = &w.CreateObject("Off", parent);
        offChild->SetActive(false);
    });
    // Changes the parent's own switch only. The child keeps ActiveSelf true while
    // ActiveInHierarchy turns false, and that kept value is what brings it back when the parent
    // returns.
    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    parent->SetActive(true);
    EXPECT_TRUE(child->ActiveInHierarchy());
    EXPECT_FALSE(offChild->ActiveInHierarchy()) << "a child switched off stays off";
    // Re-parenting under an inactive object deactivates.
    parent->SetActive(false);
    GameObject& loose = world().CreateObject("Loose");
    // Loose's own switch is never touched. The change of parent alone has to work out its state in
    // the hierarchy again.
    loose.transform().SetParent(&parent->transform());
    EXPECT_FALSE(loose.ActiveInHierarchy());
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrameAndDelayedDestroyUsesScaledTime) {
    GameObject *now = nullptr, *later = nullptr;
    Load([&](World& w) {
        now = &w.CreateObject("Now");
        now->AddComponent<Recorder>("now");
        w.CreateObject("Child", now);
        later = &w.CreateObject("Later");
    });
    // Drops the Awake, Start and Update entries of the loading frame, leaving only what happens
    // from the Destroy call on.
    g_events.clear();
    // Only marks the object. From here searches by type skip it, while lookups by path still reach
    // it and its child until the frame ends.
    world().Destroy(*now);
    EXPECT_TRUE(now->IsDestroyed());
    EXPECT_EQ(world().FindObjectOfType<Recorder>(), nullptr) << "searches no longer find it";
    EXPECT_NE(world().FindByPath("Now/Child"), nullptr) << "but it exists until the frame ends";
    Frames(1);
    // It still takes part in the frame it was destroyed in, then goes.
    EXPECT_EQ(g_events, (std::vector<std::string>{"now.FixedUpdate", "now.OnDisable", "now.OnDestroy"}));
    EXPECT_EQ(world().FindByPath("Now"), nullptr);
    EXPECT_EQ(world().FindByPath("Now/Child"), nullptr);

    world().Destroy(*later, 1.0f);
    // At scale 0 the 120 frames, two seconds of real time, add nothing to the one-second delay.
    e.SetTimeScale(0);
    Frames(120);
    EXPECT_NE(world().FindByPath("Later"), nullptr) << "a paused game holds a delayed destroy";
    e.SetTimeScale(1);
    // At 1/60 s a frame, 59 frames leave the delay just short of 1 s and the sixtieth completes
    // it. The pair of checks pins the destroy to that exact frame.
    Frames(59);
    EXPECT_NE(world().FindByPath("Later"), nullptr);
    Frames(1);
    EXPECT_EQ(world().FindByPath("Later"), nullptr);
}

TEST_F(LifecycleTest, FindObjectOfTypeSkipsInactiveObjectsAndSeesPersistentOnes) {
    Load([](World& w) {
        GameObject& off = w.CreateObject("Off");
        off.AddComponent<Recorder>("off");
        off.SetActive(false);
    });
    EXPECT_EQ(world().FindObjectOfType<Recorder>(), nullptr);
    GameObject& keep = world().CreateObject("Keep");
    // The reference is kept so that later checks can compare addresses: after the scene change the
    // search must return this very component, not an equal one built anew.
    Recorder& kept = keep.AddComponent<Recorder>("keep");
    world().DontDestroyOnLoad(keep);
    EXPECT_EQ(world().FindObjectOfType<Recorder>(), &kept);

    e.Scenes().Register("Other", [](engine::Engine& eng) { eng.GetWorld().CreateObject("OtherRoot"); });
    // Only asks for the change. Until a frame runs, the active name and the old scene's objects
    // stay as they were, so code after the call can still use them.
    e.LoadScene("Other");
    EXPECT_EQ(e.Scenes().ActiveName(), "Test") << "a load waits for the next frame";
    EXPECT_NE(world().FindByPath("Off"), nullptr);
    Frames(1);
    EXPECT_EQ(e.Scenes().ActiveName(), "Other");
    EXPECT_EQ(world().FindByPath("Off"), nullptr) << "the old scene is gone";
    EXPECT_NE(world().FindByPath("OtherRoot"), nullptr);
    EXPECT_EQ(world().FindObjectOfType<Recorder>(), &kept) << "the persistent object survived";
}

// Empty on purpose: the test needs a type that only its own objects carry, so the search has no
// other candidates.
class Marker : public engine::Component {};

// The search remembers its answer between changes; after every kind of change that could move the
// answer it still gives what a search of every object in creation order gives.
TEST_F(LifecycleTest, FindObjectOfTypeKeepsTheFirstActiveOneThroughEveryKindOfChange) {
    Load([](World&) {});
    // The reference answer, worked out afresh on each call by walking Objects() from the front. It
    // uses no remembered result, so it cannot go stale along with the search under test.
    auto firstByHand = [&]() -> Marker* {
        for (const auto& o : world().Objects())
            if (o->ActiveInHierarchy() && !o->IsDestroyed())
                if (Marker* m = o->GetComponent<Marker>()) return m;
        return nullptr;
    };
    // Asks twice because the two calls may take different paths: the first may have to search
    // again after the change, the second may reuse the remembered answer. Both must equal the one
    // found by hand.
    auto check = [&](const char* after) {
        Marker* expected = firstByHand();
        EXPECT_EQ(world().FindObjectOfType<Marker>(), expected) << after;
        EXPECT_EQ(world().FindObjectOfType<Marker>(), expected) << after << ", asked again";
    };
    GameObject& holder = world().CreateObject("Holder");
    GameObject& early = world().CreateObject("Early", &holder);
    // Creation order decides every answer below. The objects that will carry a Marker come as
    // Early, Plain, Moved, Late, whatever order their markers are added in.
    early.AddComponent<Marker>();
    early.SetActive(false);
    GameObject& plain = world().CreateObject("Plain");
    GameObject& hiddenParent = world().CreateObject("HiddenParent");
    hiddenParent.SetActive(false);
    GameObject& moved = world().CreateObject("Moved", &hiddenParent);
    moved.AddComponent<Marker>();
    // Early is off itself and Moved is under an inactive parent, so the answer is null. "Nothing
    // found" is a result that must also be dropped when Late appears.
    check("none active");
    GameObject& late = world().CreateObject("Late");
    late.AddComponent<Marker>();
    check("one made after the search");
    // The spares have no Marker and come after Late, half of them ending switched off. None of
    // that may shift the answer away from Late.
    for (int i = 0; i < 40; ++i) {
        GameObject& spare = world().CreateObject("Spare");
        spare.SetActive(i % 2 == 0);
    }
    check("later objects switched on and off");
    early.SetActive(true);
    check("an earlier one switched on");
    // Early's own switch stays on, yet it is no longer active in the hierarchy, so the answer
    // falls back to Late. A change on a parent has to count for the objects below it.
    holder.SetActive(false);
    check("its parent switched off");
    // Plain is older than Late, so giving it a Marker now moves the answer forward to an object
    // that earlier searches had passed over.
    plain.AddComponent<Marker>();
    check("the type added to an object looked at before");
    // Moved becomes active here but was created after Plain, so Plain remains the answer. Being
    // the latest to change must not put an object first.
    moved.transform().SetParent(nullptr);
    check("an earlier one moved out from under a switched-off parent");
    world().Destroy(moved);
    check("that one destroyed");
    // With Plain and Moved both swept at the end of the frame, Late is the first one left. A
    // remembered pointer to Plain would now dangle.
    world().Destroy(plain);
    Frames(1);
    check("destroyed and swept");
    holder.SetActive(true);
    check("the first one back");
}

// Says in its OnDestroy whether the whole scene was going with it.
class Tidier : public engine::Component {
public:
    // The flag is read inside the callback because it holds only while the scene is being cleared;
    // once the frame is over it reads false again.
    void OnDestroy() override {
        g_events.push_back(gameObject().world().ClearingScene() ? "scene going" : "alone");
    }
};

TEST_F(LifecycleTest, AnOnDestroyKnowsWhetherItsWholeSceneGoesWithIt) {
    GameObject* one = nullptr;
    Load([&](World& w) {
        one = &w.CreateObject("One");
        one->AddComponent<Tidier>();
        w.CreateObject("Two").AddComponent<Tidier>();
    });
    world().Destroy(*one);
    Frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"alone"}));
    EXPECT_FALSE(world().ClearingScene());

    g_events.clear();
    e.Scenes().Register("Next", [](engine::Engine& eng) { eng.GetWorld().CreateObject("Next"); });
    e.LoadScene("Next");
    Frames(1);
    // One entry, not two: One was destroyed earlier in the test, so Two is the only Tidier left to
    // go with the scene.
    EXPECT_EQ(g_events, (std::vector<std::string>{"scene going"}));
    EXPECT_FALSE(world().ClearingScene()) << "the next scene's own destroys are single ones again";
}

TEST_F(LifecycleTest, LoadingAnUnknownSceneIsLoggedAndChangesNothing) {
    Load([](World& w) { w.CreateObject("Stay"); });
    e.LoadScene("Nowhere");
    Frames(1);
    EXPECT_EQ(e.Scenes().ActiveName(), "Test");
    EXPECT_TRUE(e.GetLog().Contains("Scene \"Nowhere\" is not in this build"));
}

TEST_F(LifecycleTest, BuildListGivesScenePositions) {
    // Positions count from 0, which makes "Menu" 1. The list may name scenes that have no builder
    // registered, as "Opening" and "Level1" do here.
    e.Scenes().SetBuildList({"Opening", "Menu", "Level1"});
    e.Scenes().Register("Menu", [](engine::Engine&) {});
    e.Scenes().Register("Loose", [](engine::Engine&) {});
    e.LoadScene("Menu");
    Frames(1);
    EXPECT_EQ(e.Scenes().ActiveBuildIndex(), 1);
    e.LoadScene("Loose");
    Frames(1);
    EXPECT_EQ(e.Scenes().ActiveBuildIndex(), -1) << "a scene outside the build list has no position";
}

class Pickup : public engine::Component {
public:
    GameObject* sparkle = nullptr;  // set by the template, must point into the copy
    bool sawSparkleAtAwake = false;
    // Compares the sparkle's parent with this component's own transform. A pointer that is unset,
    // or that leads into another copy, gives false, as does waking before the child is in place.
    void Awake() override { sawSparkleAtAwake = sparkle && sparkle->transform().Parent() == &transform(); }
};

TEST_F(LifecycleTest, InstantiateBuildsAnIndependentCopyAndWakesItWhenComplete) {
    Load([](World& w) {
        // The template is a function that builds into the root it is given. Each Instantiate runs
        // it anew, so the captured pointers belong to that copy.
        w.AddTemplate("Money", [](GameObject& root) {
            Pickup& p = root.AddComponent<Pickup>();
            GameObject& s = root.world().CreateObject("Sparkle", &root);
            s.transform().SetLocalPosition({0, 0.5f, 0});
            p.sparkle = &s;
        });
    });
    const engine::Template* money = world().FindTemplate("Money");
    ASSERT_NE(money, nullptr);
    GameObject& a = world().Instantiate(*money, {1, 2, 0});
    GameObject& b = world().Instantiate(*money, {-3, 0, 0});
    Pickup* pa = a.GetComponent<Pickup>();
    Pickup* pb = b.GetComponent<Pickup>();
    EXPECT_TRUE(pa->sawSparkleAtAwake);
    EXPECT_NE(pa->sparkle, pb->sparkle);
    // The root's position (-3, 0, 0) plus the child's local (0, 0.5, 0) gives (-3, 0.5, 0): the
    // child follows the place passed to Instantiate.
    EXPECT_EQ(pb->sparkle->transform().Position(), (engine::Vector3{-3, 0.5f, 0}));
    EXPECT_EQ(a.transform().Position(), (engine::Vector3{1, 2, 0}));
}

}  // namespace

// An animator that records its advances and, on its first one, switches on the objects it names.
class Animator : public engine::Component {
public:
    explicit Animator(std::string id) : m_id(std::move(id)) {}
    std::vector<GameObject*> wake;
    void AdvanceAnimation(float) override {
        g_events.push_back(m_id + ".advance");
        for (GameObject* o : wake) o->SetActive(true);
        // Emptied after use so the objects are switched on once, and later advances only log.
        wake.clear();
    }

private:
    std::string m_id;
};

// Switched on in the animation phase, an animator made later than the one that switched it on is
// advanced in the same phase, one made earlier waits for the next frame; either way once a frame.
TEST_F(LifecycleTest, AnimatorsSwitchedOnInTheAnimationPhaseKeepCreationOrder) {
    Load([](World& w) {
        // Creation order is the point of this setup: Early before the trigger, Late after it, both
        // switched off until the trigger's first advance.
        GameObject& early = w.CreateObject("Early");
        early.AddComponent<Animator>("early");
        early.SetActive(false);
        GameObject& trigger = w.CreateObject("Trigger");
        Animator& t = trigger.AddComponent<Animator>("trigger");
        GameObject& late = w.CreateObject("Late");
        late.AddComponent<Animator>("late");
        late.SetActive(false);
        t.wake = {&early, &late};
    });
    // Early's turn had passed when it was switched on, so it is absent from the loading frame.
    // Late's turn was still to come, so it is advanced at once.
    EXPECT_EQ(g_events, (std::vector<std::string>{"trigger.advance", "late.advance"}));
    g_events.clear();
    Frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"early.advance", "trigger.advance", "late.advance"}));
}
