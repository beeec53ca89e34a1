/*
 * Exercises an animation state machine that is defined in JSON and advanced by the host's frames.
 * A test splices a controller into a small scene, loads it, sets parameters or calls play(), steps
 * frames and then reads the current state and its normalised time. Parameters act when the next
 * frame evaluates the transitions, whereas play() changes state at once, and the expected frame
 * counts depend on that difference. Events met on the way call operations on components of the
 * animator's object, and the helper components here record those calls. The last test feeds in
 * faulty definitions and checks where and how loading refuses them.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/anim/animation_service.hpp"
#include "platform/anim/animator.hpp"
#include "platform/anim/types.hpp"
#include "support/world.hpp"

namespace gw {
namespace {

// The step a frame takes when no length is given: 30 such frames bring the one-second Idle state
// to 0.5.
constexpr double kFrame = 1.0 / 60.0;

// Hears animation events: when each came (game time) and with what.
struct Body : Component {
    std::vector<double> attacks;
    std::vector<int> hits;
    // This is the time of the frame that delivers the event, not the exact moment inside it. Three
    // blows passed in a single 3.2 s frame are all recorded at 3.2.
    void Attack() { attacks.push_back(host().time()); }
    void Hit(int n) { hits.push_back(n); }
    static void reflect(TypeBuilder<Body>& t) {
        // These names are what an event's "function" refers to. Loading checks the name and the
        // number of arguments against the registered operations, so renaming one here breaks the
        // controllers that use it.
        t.op("Attack", &Body::Attack).op("Hit", &Body::Hit);
    }
};

// An event handler that switches its own object off mid-step.
struct Sleeper : Component {
    int calls = 0;
    void Sleep() {
        ++calls;
        object().set_active(false);
    }
    static void reflect(TypeBuilder<Sleeper>& t) { t.op("Sleep", &Sleeper::Sleep); }
};

// A zombie's brain on the root: plays a state on its body's animator whenever it is enabled,
// which happens before the body's own animator is enabled (parents first).
struct Brain : Component {
    // Relies on the animator sitting on the first child, as scene_with lays it out. The animator's
    // own enabling comes afterwards and must not put it back to the default state.
    void on_enable() override { object().child(0)->get_component<Animator>()->play("Die"); }
    static void reflect(TypeBuilder<Brain>&) {}
};

// Has to run before a scene is loaded, because event functions are looked up among the registered
// component types at load time.
void register_animator_test_types(TypeRegistry& r) {
    register_anim_types(r);
    r.reflect_component<Body>("Body");
    r.reflect_component<Sleeper>("Sleeper");
    r.reflect_component<Brain>("Brain");
}

// A zombie's body: idle / walking loops, an attack with its blow at half time, and death.
const char* kZombie = R"({
  "defaultState": "Idle",
  "parameters": [{"name": "walking", "type": "Bool"}, {"name": "Attack_0", "type": "Bool"},
                 {"name": "Die", "type": "Trigger"}, {"name": "AnimState", "type": "Int"},
                 {"name": "blend", "type": "Float", "defaultFloat": 0.25}],
  "states": [{"name": "Idle", "length": 1, "loop": true},
             {"name": "walking", "length": 0.5, "loop": true},
             {"name": "Attack_0", "length": 1, "events": [{"time": 0.5, "function": "Attack"}]},
             {"name": "Die", "length": 2},
             {"name": "Run"}, {"name": "Shoot"}, {"name": "Calm"}],
  "transitions": [
    {"from": "*", "to": "Die", "conditions": [{"parameter": "Die", "mode": "If"}]},
    {"from": "*", "to": "Attack_0", "conditions": [{"parameter": "Attack_0", "mode": "If"}]},
    {"from": "Idle", "to": "walking", "conditions": [{"parameter": "walking", "mode": "If"}]},
    {"from": "walking", "to": "Idle", "conditions": [{"parameter": "walking", "mode": "IfNot"}]},
    {"from": "Attack_0", "to": "Idle", "hasExitTime": true, "exitTime": 1},
    {"from": "Idle", "to": "Run", "conditions": [{"parameter": "AnimState", "mode": "Equals", "threshold": 2}]},
    {"from": "Run", "to": "Shoot", "conditions": [{"parameter": "AnimState", "mode": "Greater", "threshold": 2}]},
    {"from": "Shoot", "to": "Calm", "conditions": [{"parameter": "blend", "mode": "Less", "threshold": 0.1},
                                                   {"parameter": "AnimState", "mode": "NotEqual", "threshold": 3}]}
  ]})";

// The controller is pasted in as raw JSON. Extra components follow the Body entry in the same
// list, so their text must begin with a comma. Animator has to stay first in that list, since the
// load error test expects it at components/0.
std::string scene_with(const std::string& controller, const std::string& extra_components = "") {
    return R"([{"name": "Zombie", "children": [{"name": "Body", "components": [
        {"type": "Animator", "controller": )" +
           controller + "}, {\"type\": \"Body\"}" + extra_components + "]}]}]";
}

struct AnimWorld : test::TestWorld {
    explicit AnimWorld(const std::string& scene) : TestWorld(register_animator_test_types) {
        load(Json::parse(scene));
    }
    Animator& anim() { return get<Animator>("/Zombie/Body"); }
    Body& body() { return get<Body>("/Zombie/Body"); }
    // Matches on level and part of the text, which lets a test check that a message was logged
    // once without spelling it out in full.
    int log_count(LogLevel level, std::string_view part) {
        int n = 0;
        for (auto& l : host.log().lines())
            if (l.level == level && l.text.find(part) != std::string::npos) ++n;
        return n;
    }
};

TEST(Animator, TransitionsFollowParameters) {
    AnimWorld w(scene_with(kZombie));
    Animator& a = w.anim();
    // The default state is in place as soon as the scene is loaded, so a query before the first
    // step is valid.
    EXPECT_TRUE(a.current_state_info().is_name("Idle"));  // before any frame
    w.host.frame();

    a.set_bool("walking", true);
    w.host.frame();
    EXPECT_TRUE(a.current_state_info().is_name("walking"));
    EXPECT_FLOAT_EQ(a.current_state_info().normalized_time, 0);  // entered at the end of the step

    a.set_bool("walking", false);
    w.host.frame();
    EXPECT_TRUE(a.current_state_info().is_name("Idle"));

    // A "*" transition does not restart the state it leads to while its bool stays set.
    a.set_bool("Attack_0", true);
    w.host.run_frames(30);
    AnimatorStateInfo info = a.current_state_info();
    EXPECT_TRUE(info.is_name("Attack_0"));
    // The first of the 30 frames only enters the state at its end, which leaves 29 to advance it:
    // 29/60 is about 0.483 of the one-second length. A restart on every frame would keep this at
    // 0.
    EXPECT_NEAR(info.normalized_time, 29 * kFrame, 1e-5);

    // The trigger takes its transition once and is consumed.
    a.set_bool("Attack_0", false);
    // The attack bool is cleared beforehand, because its "*" transition would otherwise lead out
    // of Die again on a later frame.
    a.set_trigger("Die");
    EXPECT_TRUE(a.get_bool("Die"));
    w.host.frame();
    EXPECT_TRUE(a.current_state_info().is_name("Die"));
    EXPECT_FALSE(a.get_bool("Die"));
    w.host.run_frames(5);
    // Five frames of 1/60 s in a two-second state make about 0.042.
    EXPECT_NEAR(a.current_state_info().normalized_time, 5 * kFrame / 2, 1e-5);  // not re-entered
}

TEST(Animator, ExitTimeAndNumericConditions) {
    AnimWorld w(scene_with(kZombie));
    Animator& a = w.anim();
    a.play("Attack_0");
    // play() enters the state immediately, so all 59 frames count and the time stands at 59/60,
    // just short of the exit time of 1. The next two frames go clearly past it, so rounding at
    // exactly 60 frames cannot decide the result.
    w.host.run_frames(59);
    EXPECT_TRUE(a.current_state_info().is_name("Attack_0"));
    w.host.run_frames(2);
    EXPECT_TRUE(a.current_state_info().is_name("Idle")) << "leaves at its exit time";

    // Equals 2 -> Run; Greater 2 -> Shoot; Less 0.1 and NotEqual 3 -> Calm.
    struct Step {
        int anim_state;
        float blend;
        const char* expected;
    };
    // Every row starts from the state the previous row left, so their order matters. The repeated
    // 2 stays in Run because Greater excludes equality. In the fifth row blend already satisfies
    // Less 0.1, but AnimState is still 3, which shows that all conditions of a transition must
    // hold together.
    const Step steps[] = {{1, 0.25f, "Idle"},  {2, 0.25f, "Run"},  {2, 0.25f, "Run"},
                          {3, 0.25f, "Shoot"}, {3, 0.0f, "Shoot"}, {4, 0.0f, "Calm"}};
    for (const Step& s : steps) {
        a.set_integer("AnimState", s.anim_state);
        a.set_float("blend", s.blend);
        w.host.frame();
        EXPECT_TRUE(a.current_state_info().is_name(s.expected))
            << "AnimState " << s.anim_state << " blend " << s.blend << ": in "
            << a.current_state_info().name;
    }
    EXPECT_EQ(a.get_integer("AnimState"), 4);
    EXPECT_FLOAT_EQ(a.get_float("blend"), 0);
}

TEST(Animator, PlayAndNormalisedTime) {
    AnimWorld w(scene_with(kZombie));
    Animator& a = w.anim();
    w.host.run_frames(30);
    EXPECT_NEAR(a.current_state_info().normalized_time, 0.5, 1e-5);

    EXPECT_TRUE(a.play("Idle"));  // already playing: goes on
    EXPECT_NEAR(a.current_state_info().normalized_time, 0.5, 1e-5);
    // Giving a start time forces the state to begin again even when it is already playing; without
    // one the call leaves the time alone.
    EXPECT_TRUE(a.play("Idle", 0));  // restart
    EXPECT_FLOAT_EQ(a.current_state_info().normalized_time, 0);

    // A state that does not loop keeps counting past 1; a looping one counts its passes.
    a.play("Die");
    EXPECT_TRUE(a.current_state_info().is_name("Die"));
    // 180 frames are 3 s, which is 1.5 times the two-second length. Die has no exit transition of
    // its own, so it stays current after its end.
    w.host.run_frames(180);
    AnimatorStateInfo die = a.current_state_info();
    EXPECT_NEAR(die.normalized_time, 1.5, 1e-4);
    EXPECT_FLOAT_EQ(die.length, 2);
    EXPECT_FALSE(die.loop);
    // Must be set before playing: with the bool off, the transition from walking back to Idle
    // would leave the state on the first frame.
    a.set_bool("walking", true);
    a.play("walking");
    // 75 frames are 1.25 s, or 2.5 passes of the half-second loop.
    w.host.run_frames(75);
    EXPECT_NEAR(a.current_state_info().normalized_time, 2.5, 1e-4);

    EXPECT_FALSE(a.current_state_info(1).is_name("walking")) << "only layer 0 exists";
    a.set_speed(2);
    // At double speed 15 frames advance the state by 0.5 s, exactly one more pass.
    w.host.run_frames(15);
    EXPECT_NEAR(a.current_state_info().normalized_time, 3.5, 1e-4);

    // An unknown state returns false and leaves the current one playing. Asking twice checks that
    // the error is logged once per name, not once per call.
    EXPECT_FALSE(a.play("Attak_0"));
    EXPECT_FALSE(a.play("Attak_0"));
    EXPECT_TRUE(a.current_state_info().is_name("walking"));
    EXPECT_EQ(w.log_count(LogLevel::Error, "no state 'Attak_0'"), 1);

    a.set_bool("walkng", true);
    a.set_bool("walkng", true);
    // A setter of the wrong type warns and changes nothing: the bool stays true below, and reading
    // it as an integer gives 0.
    a.set_integer("walking", 3);  // a Bool
    EXPECT_EQ(w.log_count(LogLevel::Warning, "no parameter 'walkng'"), 1);
    EXPECT_EQ(w.log_count(LogLevel::Warning, "set_integer on the Bool parameter 'walking'"), 1);
    EXPECT_TRUE(a.get_bool("walking"));
    EXPECT_EQ(a.get_integer("walking"), 0);
}

TEST(Animator, EventsFireAsTheNormalisedTimePassesThem) {
    const char* looping = R"({"states": [{"name": "Swing", "length": 1, "loop": true,
        "events": [{"time": 0.5, "function": "Attack"}, {"time": 0, "function": "Hit", "args": [7]}]}]})";
    struct Case {
        const char* what;
        std::vector<double> frames;   // lengths of the frames run
        std::vector<double> attacks;  // game times at which Attack is heard
        int hits;                     // Hit(7) at 0, 1, 2, ...
    };
    std::vector<double> almost_two_seconds(110, kFrame);
    // The 110 frames cover about 1.83 s, passing 0.5 and 1.5 for Attack, and 0 and 1 for Hit. A
    // single frame of 3.2 s passes 0.5, 1.5 and 2.5, and also 0, 1, 2 and 3, so no pass is lost in
    // a long step.
    const Case cases[] = {
        {"each loop", almost_two_seconds, {0.5, 1.5}, 2},
        {"one long frame", {3.2}, {3.2, 3.2, 3.2}, 4},
        {"frozen", {}, {}, 0},
    };
    for (const Case& c : cases) {
        AnimWorld w(scene_with(looping));
        // With the time scale at 0 even the event at time 0 stays silent, however many frames run.
        if (c.frames.empty()) {
            w.host.set_time_scale(0);
            w.host.run_frames(120);
            EXPECT_FLOAT_EQ(w.anim().current_state_info().normalized_time, 0) << c.what;
        }
        for (double dt : c.frames)
            w.host.frame(dt);
        const Body& b = w.body();
        // Stops the test on a size mismatch, because the loop after it indexes both lists
        // together.
        ASSERT_EQ(b.attacks.size(), c.attacks.size()) << c.what;
        // An event is heard in the frame that passes it, up to one frame late, hence the tolerance
        // of one frame plus a little for rounding.
        for (std::size_t i = 0; i < c.attacks.size(); ++i)
            EXPECT_NEAR(b.attacks[i], c.attacks[i], kFrame + 1e-9) << c.what << " #" << i;
        // Compares against a list of sevens, which checks the number of calls and the argument
        // passed in one go.
        EXPECT_EQ(b.hits, std::vector<int>(static_cast<std::size_t>(c.hits), 7)) << c.what;
    }
}

TEST(Animator, EventsReachEveryReceiverOfTheObjectOnly) {
    // A revived zombie has one more relay each time: every relay hears the blow.
    AnimWorld w(scene_with(kZombie, R"(, {"type": "Body"})"));
    w.host.find_path("/Zombie")->add_component<Body>();  // another object: hears nothing
    Object& body = *w.host.find_path("/Zombie/Body");
    // Added after loading, so receivers cannot be a list fixed when the scene was built.
    Body& late = body.add_component<Body>();
    w.anim().play("Attack_0");
    // 40 frames reach about 0.67 of the attack, past its blow at 0.5 but short of its end, so one
    // blow is due.
    w.host.run_frames(40);
    std::vector<Body*> bodies;
    body.get_components(bodies);
    // One from the base scene, one from the extra components and one added at run time.
    ASSERT_EQ(bodies.size(), 3u);
    for (Body* b : bodies)
        EXPECT_EQ(b->attacks.size(), 1u);
    EXPECT_EQ(late.attacks.size(), 1u);
    EXPECT_TRUE(w.host.find_path("/Zombie")->get_component<Body>()->attacks.empty());
}

TEST(Animator, EventWithoutReceiverIsReportedOnce) {
    const char* ctl = R"({"states": [{"name": "Loop", "length": 0.25, "loop": true,
        "events": [{"time": 0.5, "function": "Sleep"}]}]})";
    // This loads although the object has no Sleeper: loading asks whether some registered type
    // offers the operation, and the object's own components matter only when the event fires.
    AnimWorld w(scene_with(ctl));
    w.host.run_frames(120);  // eight passes
    EXPECT_EQ(
        w.log_count(LogLevel::Error, "animation event 'Sleep' of state 'Loop' has no receiver"), 1);

    // A receiver that switches the object off ends the step: the next pass does not fire.
    w.host.find_path("/Zombie/Body")->add_component<Sleeper>();
    // One second covers four passes of the 0.25 s loop, so the event would fire four times if the
    // step carried on after the first call switched the object off.
    w.host.frame(1.0);
    auto& sleeper = w.get<Sleeper>("/Zombie/Body");
    EXPECT_EQ(sleeper.calls, 1);
    // The scene's one animator has been disabled with its object, so the service must no longer
    // hold it.
    EXPECT_EQ(w.host.service<AnimationService>().animator_count(), 0u);
}

TEST(Animator, DisablingResetsUnlessKept) {
    for (bool keep : {false, true}) {
        AnimWorld w(scene_with(kZombie));
        Animator& a = w.anim();
        a.keep_state_on_disable = keep;
        a.set_integer("AnimState", 9);
        a.play("Die");
        w.host.run_frames(10);
        Object& zombie = *w.host.find_path("/Zombie");
        // The root is switched off rather than the body, so the animator is disabled and enabled
        // again through its parent.
        zombie.set_active(false);
        w.host.run_frames(10);  // a disabled animator does not advance
        zombie.set_active(true);
        EXPECT_EQ(a.current_state_info().is_name("Die"), keep);
        // AnimState declares no default in the controller, so a reset brings it back to 0.
        EXPECT_EQ(a.get_integer("AnimState"), keep ? 9 : 0);
        EXPECT_FLOAT_EQ(a.get_float("blend"), 0.25f) << "defaults come back";
        if (keep) {
            // Only the ten frames before disabling count: 10/60 s of a two-second state is about
            // 0.083. The ten frames run while it was off add nothing.
            EXPECT_NEAR(a.current_state_info().normalized_time, 10 * kFrame / 2, 1e-5);
        }
    }
}

TEST(Animator, PlayFromAParentsEnableSurvivesTheAnimatorsOwn) {
    test::TestWorld w(register_animator_test_types);
    Json scene = Json::parse(scene_with(kZombie));
    // Element 0 is the root, which scene_with leaves without components, so Brain sits one level
    // above the animator it drives.
    scene[0]["components"] = Json::parse(R"([{"type": "Brain"}])");
    w.load(scene);
    Animator& a = w.get<Animator>("/Zombie/Body");
    Object& zombie = *w.host.find_path("/Zombie");
    // The first round checks the enabling done by the load, the second the one done by switching
    // the object off and on.
    for (int revival = 0; revival < 2; ++revival) {
        EXPECT_TRUE(a.current_state_info().is_name("Die")) << "revival " << revival;
        w.host.run_frames(30);
        // 30 frames are 0.5 s of the two-second state, a quarter. Getting the same figure in both
        // rounds shows that Die began from 0 each time.
        EXPECT_NEAR(a.current_state_info().normalized_time, 0.25, 1e-5);
        zombie.set_active(false);
        zombie.set_active(true);
    }
}

TEST(Animator, DefinitionFromAnIncludedDataFileIsSharedByCopies) {
    test::TestWorld w(register_animator_test_types);
    std::filesystem::create_directories(w.data_dir / "data");
    // The temporary stream closes at the end of this statement, so the text is fully on disk
    // before the include is expanded.
    std::ofstream(w.data_dir / "data" / "zombie_anim.json") << kZombie;
    Json scene = Json::parse(scene_with(R"({"include": "data/zombie_anim.json"})"));
    // Replaces the include with the file's content before loading, resolving the path against the
    // data directory.
    expand_includes(scene, w.data_dir, "test");
    w.load(scene);
    Animator& a = w.get<Animator>("/Zombie/Body");
    a.play("Die");
    Object& copy = w.host.instantiate(*w.host.find_path("/Zombie"));
    Animator& b = *copy.child(0)->get_component<Animator>();
    // Both animators point at one controller object, while the current state belongs to each
    // animator, as the next two checks show.
    EXPECT_EQ(a.controller.get(), b.controller.get());
    EXPECT_TRUE(b.current_state_info().is_name("Idle")) << "a copy starts fresh";
    EXPECT_TRUE(a.current_state_info().is_name("Die"));
}

TEST(Animator, BadDefinitionsFailTheLoad) {
    struct Case {
        const char* controller;
        const char* path;     // JSON path of the fault, below the controller
        const char* message;  // part of the message
    };
    // Each row holds a single fault, so the reported path is unambiguous. Rows about wrong state
    // names set hasExitTime, because a transition with neither a condition nor an exit time is an
    // error of its own. "Hit" without arguments fails since that operation takes one.
    const Case cases[] = {
        {R"({"states": []})", "/states", "at least one state"},
        {R"({"states": [{"name": "A", "length": -1}]})", "/states/0/length",
         "length must be greater than 0 seconds, got -1"},
        {R"({"states": [{"name": "A", "length": 0}]})", "/states/0/length", "greater than 0"},
        {R"({"states": [{"name": "A", "speed": -2}]})", "/states/0/speed",
         "speed must be 0 or more"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "/states/1/name", "defined twice"},
        {R"({"states": [{"length": 1}]})", "/states/0/name", "needs a name"},
        {R"({"defaultState": "B", "states": [{"name": "A"}]})", "/defaultState",
         "unknown state 'B' (states: A)"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Atack", "hasExitTime": true}]})",
         "/transitions/0/to", "unknown state 'Atack' (states: A)"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "Z", "to": "A", "hasExitTime": true}]})",
         "/transitions/0/from", "unknown state 'Z'"},
        {R"({"states": [{"name": "A"}], "transitions": [{"to": "A", "hasExitTime": true}]})",
         "/transitions/0/from", "needs a source state"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "*", "to": "A"}]})",
         "/transitions/0", "a condition or an exit time"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "*", "to": "A",
             "conditions": [{"parameter": "go", "mode": "If"}]}]})",
         "/transitions/0/conditions/0/parameter", "unknown parameter 'go'"},
        {R"({"parameters": [{"name": "speed", "type": "Float"}], "states": [{"name": "A"}],
             "transitions": [{"from": "*", "to": "A", "conditions": [{"parameter": "speed", "mode": "Equals"}]}]})",
         "/transitions/0/conditions/0/mode",
         "condition Equals does not apply to the Float parameter 'speed' (use Greater or Less)"},
        {R"({"parameters": [{"name": "Die", "type": "Trigger"}], "states": [{"name": "A"}],
             "transitions": [{"from": "*", "to": "A", "conditions": [{"parameter": "Die", "mode": "IfNot"}]}]})",
         "/transitions/0/conditions/0/mode", "use If"},
        {R"({"parameters": [{"name": "a"}, {"name": "a"}], "states": [{"name": "A"}]})",
         "/parameters/1/name", "defined twice"},
        {R"({"states": [{"name": "A", "events": [{"time": 1.5, "function": "Attack"}]}]})",
         "/states/0/events/0/time", "from 0 to 1, got 1.5"},
        {R"({"states": [{"name": "A", "events": [{"time": 0.5, "function": "Atack"}]}]})",
         "/states/0/events/0/function", "no component type has an operation 'Atack'"},
        {R"({"states": [{"name": "A", "events": [{"time": 0.5, "function": "Hit"}]}]})",
         "/states/0/events/0/function", "taking 0 argument(s)"},
        {R"({"states": [{"name": "A", "events": [{"time": 0.5, "function": "Hit", "args": 3}]}]})",
         "/states/0/events/0/args", "args must be a list"},
        {R"({"states": [{"name": "A", "loop": "yes"}]})", "/states/0/loop", "expected a boolean"},
        {R"({"states": [{"name": "A"}], "layers": 2})", "/layers", "unknown field 'layers'"},
        {R"({"parameters": [{"name": "a", "type": "Boolean"}], "states": [{"name": "A"}]})",
         "/parameters/0/type", "'Boolean' is not a member of AnimatorParameterType"},
    };
    for (const Case& c : cases) {
        test::TestWorld w(register_animator_test_types);
        try {
            w.load(Json::parse(scene_with(c.controller)));
            // Records a failure without throwing, so a definition that loads by mistake does not
            // keep the remaining rows from being checked.
            ADD_FAILURE() << "loaded: " << c.controller;
        } catch (const LoadError& e) {
            // The prefix follows scene_with: Zombie is object 0, its body child 0 and the Animator
            // component 0.
            EXPECT_EQ(e.json_path(),
                      std::string("/objects/0/children/0/components/0/controller") + c.path)
                << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace gw
