/*
 * Exercises a timeline component that calls operations on other objects when its playhead passes
 * their times. The scene text pairs a recording component with an inactive object carrying the
 * timeline, so a test decides when playback begins. Frames then move the playhead in game time,
 * and the recorded times and counts show which calls were made and when. Pausing, stopping,
 * wrapping, copying and refused definitions are checked the same way.
 */
#include <gtest/gtest.h>

#include "platform/anim/timeline.hpp"
#include "platform/anim/types.hpp"
#include "support/world.hpp"

namespace gw {
namespace {

constexpr double kTimelineFrame = 1.0 / 60.0;

// The sequencer side of a cutscene: records when the timeline called it.
struct Cutscene : Component {
    std::vector<double> talks;
    std::vector<std::pair<std::string, double>> marks;
    // Stores the game time of the frame that made the call, so the tests allow up to one frame of
    // lateness.
    void StartDialogs() { talks.push_back(host().time()); }
    void Mark(std::string what) { marks.emplace_back(std::move(what), host().time()); }
    int count(const std::string& what) const {
        int n = 0;
        for (auto& m : marks)
            n += m.first == what;
        return n;
    }
    static void reflect(TypeBuilder<Cutscene>& t) {
        t.op("StartDialogs", &Cutscene::StartDialogs).op("Mark", &Cutscene::Mark);
    }
};

void register_timeline_test_types(TypeRegistry& r) {
    register_anim_types(r);
    r.reflect_component<Cutscene>("Cutscene");
}

// The settings text is pasted in front of the "timeline" field, so it must be empty or end with a
// comma. The default events are listed as 2.5, 4 and 0, out of time order, so playback must not
// depend on the order of the list.
std::string scene(const std::string& timeline_settings, const std::string& timeline = R"({
    "duration": 4, "events": [
      {"time": 2.5, "calls": [{"target": "/Sequencer", "op": "StartDialogs"}]},
      {"time": 4, "calls": [{"target": "/Sequencer", "op": "Mark", "args": ["end"]}]},
      {"time": 0, "calls": [{"target": "/Sequencer", "op": "Mark", "args": ["start"]}]}]})") {
    // Chapter is inactive at first, which holds back playback on awake too. It is the second
    // object, and the load error test relies on that position in its paths.
    return R"([{"name": "Sequencer", "components": [{"type": "Cutscene"}]},
               {"name": "Chapter", "active": false, "components": [{"type": "Timeline", )" +
           timeline_settings + R"("timeline": )" + timeline + "}]}]";
}

struct CutWorld : test::TestWorld {
    explicit CutWorld(const std::string& settings) : TestWorld(register_timeline_test_types) {
        load(Json::parse(scene(settings)));
    }
    Timeline& timeline() { return get<Timeline>("/Chapter"); }
    Cutscene& seq() { return get<Cutscene>("/Sequencer"); }
    // With playOnAwake off, activating the object alone leaves the timeline stopped, so play() is
    // called explicitly afterwards.
    void start() {
        host.find_path("/Chapter")->set_active(true);
        timeline().play();
    }
};

TEST(Timeline, CallsFireAtTheirTimesInGameTime) {
    CutWorld w(R"("playOnAwake": false, )");
    Timeline& t = w.timeline();
    EXPECT_EQ(t.state(), PlayState::Stopped);
    w.host.run_frames(30);  // time passes before the chapter starts
    const double started = w.host.time();
    w.start();
    EXPECT_EQ(t.state(), PlayState::Playing);

    w.host.run_frames(60);
    ASSERT_EQ(w.seq().count("start"), 1);
    // The call at time 0 is made by the first frame after play(), not inside play() itself, so it
    // carries the time of that frame's end.
    EXPECT_NEAR(w.seq().marks[0].second, started + kTimelineFrame, 1e-9)
        << "events at 0 fire at once";
    EXPECT_NEAR(t.time(), 1.0, 1e-9);

    // Paused by the game: game time stands still, and so does the timeline.
    w.host.set_time_scale(0);
    w.host.run_frames(600);
    EXPECT_NEAR(t.time(), 1.0, 1e-9);
    EXPECT_TRUE(w.seq().talks.empty());
    w.host.set_time_scale(1);

    // 60 frames have been played, so 89 more make 149, or about 2.483 s, just before 2.5. Two more
    // make 151, about 2.517 s, so rounding at exactly frame 150 cannot decide the result.
    w.host.run_frames(89);
    EXPECT_TRUE(w.seq().talks.empty());
    w.host.run_frames(2);
    ASSERT_EQ(w.seq().talks.size(), 1u);
    EXPECT_NEAR(w.seq().talks[0] - started, 2.5, kTimelineFrame + 1e-9);

    // This brings the total to 271 frames, about 4.52 s. The call placed exactly at the duration
    // must still be made before the timeline stops and its time returns to 0.
    w.host.run_frames(120);
    EXPECT_EQ(w.seq().count("end"), 1);
    EXPECT_EQ(t.state(), PlayState::Stopped) << "None stops at the end";
    EXPECT_EQ(t.time(), 0);
    EXPECT_EQ(w.seq().talks.size(), 1u);
}

TEST(Timeline, WrapModes) {
    struct Case {
        const char* mode;
        PlayState state;  // after 9 s
        double time;
        int starts, talks, ends;
    };
    // Eighteen frames of 0.5 s make 9 s. Looping over 4 s leaves the playhead at 1, with talks at
    // 2.5 and 6.5 and ends at 4 and 8. Hold keeps reporting Playing while its time rests at 4.
    const Case cases[] = {
        {"None", PlayState::Stopped, 0, 1, 1, 1},
        {"Hold", PlayState::Playing, 4, 1, 1, 1},
        {"Loop", PlayState::Playing, 1, 3, 2, 2},  // passes start at 0, 4 and 8
    };
    for (const Case& c : cases) {
        CutWorld w(std::string(R"("playOnAwake": false, "wrapMode": ")") + c.mode + "\", ");
        w.start();
        for (int i = 0; i < 18; ++i)
            w.host.frame(0.5);
        Timeline& t = w.timeline();
        EXPECT_EQ(t.state(), c.state) << c.mode;
        EXPECT_NEAR(t.time(), c.time, 1e-9) << c.mode;
        EXPECT_EQ(w.seq().count("start"), c.starts) << c.mode;
        EXPECT_EQ(static_cast<int>(w.seq().talks.size()), c.talks) << c.mode;
        EXPECT_EQ(w.seq().count("end"), c.ends) << c.mode;
    }
}

TEST(Timeline, PlayPauseStopAndPlayOnAwake) {
    CutWorld w("");  // plays when it becomes enabled
    Timeline& t = w.timeline();
    w.host.find_path("/Chapter")->set_active(true);
    EXPECT_EQ(t.state(), PlayState::Playing);
    w.host.frame(1.0);
    t.pause();
    // Five seconds would pass every remaining event, so a pause that let time through would show
    // at once.
    w.host.frame(5.0);
    EXPECT_EQ(t.state(), PlayState::Paused);
    EXPECT_DOUBLE_EQ(t.time(), 1.0);
    t.play();  // resumes
    // Resuming at 1 and adding 2 s passes 2.5, while the start mark stays at one because it lies
    // behind the playhead.
    w.host.frame(2.0);
    EXPECT_EQ(w.seq().talks.size(), 1u);
    EXPECT_EQ(w.seq().count("start"), 1);

    t.stop();
    EXPECT_EQ(t.state(), PlayState::Stopped);
    EXPECT_EQ(t.time(), 0);
    // Setting the time while stopped must survive the following play(). From 3.5 one second passes
    // the end at 4, but not the talk at 2.5.
    t.set_time(3.5);
    t.play();  // from where the playhead stands: 2.5 is not passed again
    w.host.frame(1.0);
    EXPECT_EQ(w.seq().talks.size(), 1u);
    EXPECT_EQ(w.seq().count("end"), 1);

    // The run above ended and put the playhead back to 0, so this starts a new run for the
    // disabling to interrupt.
    t.play();
    w.host.frame(1.0);
    w.host.find_path("/Chapter")->set_active(false);  // disabling stops it
    EXPECT_EQ(t.state(), PlayState::Stopped);
}

TEST(Timeline, CopiesCallTheirOwnTree) {
    test::TestWorld w(register_timeline_test_types);
    // The target has no leading slash and is found from the timeline's own object, so a copy can
    // resolve it within its own tree.
    w.load(R"([{"name": "Chapter", "components": [{"type": "Timeline", "timeline": {"duration": 1,
        "events": [{"time": 0.5, "calls": [{"target": "Voice", "op": "StartDialogs"}]}]}}],
        "children": [{"name": "Voice", "components": [{"type": "Cutscene"}]}]}])");
    Object& copy = w.host.instantiate(*w.host.find_path("/Chapter"));
    // One frame to 0.75 s passes the event at 0.5 but not the duration of 1.
    w.host.frame(0.75);
    // If the copy still called the original's receiver, this count would be 2 and the copy's own
    // would be 0.
    EXPECT_EQ(w.get<Cutscene>("/Chapter/Voice").talks.size(), 1u);
    EXPECT_EQ(copy.child(0)->get_component<Cutscene>()->talks.size(), 1u)
        << "the copy's binding points at the copy's own receiver";
}

TEST(Timeline, BadTimelinesFailTheLoad) {
    struct Case {
        const char* timeline;
        const char* path;
        const char* message;
    };
    // Times must lie between 0 and the duration, and each event needs a call. Operation names and
    // target paths are resolved while loading, so a misspelt one fails there and not in the middle
    // of a cutscene.
    const Case cases[] = {
        {R"({"duration": -1})", "/duration", "duration must be greater than 0 seconds, got -1"},
        {R"({"duration": 0})", "/duration", "greater than 0"},
        {R"({"duration": 4, "events": [{"time": 5, "calls": [{"target": "/Sequencer", "op": "StartDialogs"}]}]})",
         "/events/0/time", "from 0 to the duration (4 s), got 5"},
        {R"({"duration": 4, "events": [{"time": -1, "calls": [{"target": "/Sequencer", "op": "StartDialogs"}]}]})",
         "/events/0/time", "got -1"},
        {R"({"duration": 4, "events": [{"time": 1, "calls": []}]})", "/events/0/calls",
         "at least one call"},
        {R"({"duration": 4, "events": [{"time": 1, "calls": [{"target": "/Sequencer", "op": "StartDialog"}]}]})",
         "/events/0/calls/0/op", "unknown operation 'StartDialog'"},
        {R"({"duration": 4, "events": [{"time": 1, "calls": [{"target": "/Nobody", "op": "StartDialogs"}]}]})",
         "/events/0/calls/0/target", "no object at path '/Nobody'"},
    };
    for (const Case& c : cases) {
        test::TestWorld w(register_timeline_test_types);
        try {
            w.load(Json::parse(scene("", c.timeline)));
            ADD_FAILURE() << "loaded: " << c.timeline;
        } catch (const LoadError& e) {
            // Index 1 is Chapter, which follows Sequencer in the scene text.
            EXPECT_EQ(e.json_path(), std::string("/objects/1/components/0/timeline") + c.path)
                << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    test::TestWorld w(register_timeline_test_types);
    // An unknown wrap mode belongs to the component's settings, not to the timeline definition, so
    // it does not fit the table above, whose paths all lie below the timeline field.
    EXPECT_THROW(w.load(Json::parse(scene(R"("wrapMode": "Forever", )"))), LoadError);
}

}  // namespace
}  // namespace gw
