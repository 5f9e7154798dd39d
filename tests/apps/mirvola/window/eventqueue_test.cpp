/*
 * Exercises the front end's event queue through a RecordingFrontend, which notes the handlers that
 * run. An event posted by name joins the queue or replaces a pending one of the same id, and it
 * runs once the queue is not held, no handler is busy and its delay has passed. The fixture starts
 * with a held queue on a clock made from a plain number, so a test can collect posts and then call
 * Release, or set hold to 0 first and have posts run at once. Payload ownership is followed by
 * counting live objects. The death tests provoke the fatal exits in a child process.
 */
#include "recordingfrontend.h"
#include "window/windowids.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace {

int Id(const char* name) {
    return WindowIdRegistry::GetId(name);
}

// Counts live payloads, so a leak or a double delete shows.
struct CountedData : AEData {
    // Shared by all tests in the process, so each test that counts sets it to 0 first; otherwise a
    // leak in one test would spoil the numbers of the next.
    static inline int alive = 0;
    CountedData() { ++alive; }
    // The queue holds payloads as AEData pointers, and the virtual destructor is what brings their
    // deletion here.
    ~CountedData() override { --alive; }
    void Print() const override {}
};

// A registered front end on a clock the test moves by hand.
class EventQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before any event runs, since an event whose id has no handler is fatal.
        app.RegisterEventHandlers();
        app.Queue().SetClock([this] { return now; });
    }
    // Clearing hold runs nothing by itself, hence the pump after it. Hold stays 0 from then on, so
    // a later post without a delay runs at once.
    void Release() {
        app.Queue().hold = 0;
        app.ProcessPendingEvents();
    }
    std::vector<int> DataRun() const {
        std::vector<int> data;
        for (const auto& r : app.ran) data.push_back(r.data);
        return data;
    }
    // Declared before app and therefore destroyed after it, so the clock the queue reads through
    // this fixture stays valid as long as the queue lives.
    std::int64_t now = 1000;
    RecordingFrontend app;
};

TEST_F(EventQueueTest, TableHasItsRowsInOrderEachOnItsHandler) {
    const auto& table = FrontendHandlerTable();
    ASSERT_EQ(table.size(), 34u);
    EXPECT_EQ(app.Queue().HandlerCount(), 34);
    // The expected table is written out in full, so a changed order, name, handler or keepAll flag
    // shows up at its row. Six of the rows keep all their events: stroke, fillall, undo, redo,
    // canvasdraw are checked again for this in the merging test below.
    const struct {
        const char* name;
        const char* handler; // empty for the filter buttons, which run nothing
        bool keepAll;
    } rows[] = {
        {"opacitychoice", "OnOpacityChoice", false},
        {"stroke", "OnStroke", true},
        {"filterchoice", "OnFilterChoice", false},
        {"blendmodechoice", "OnBlendModeChoice", false},
        {"presets", "OnPresets", false},
        {"openwithname", "OnOpenWithName", false},
        {"openwithoutname", "OnOpenWithoutName", false},
        {"examples", "OnExamples", false},
        {"fillall", "OnFillAll", true},
        {"filterok", "", false},
        {"filtercancel", "", false},
        {"undo", "OnUndo", true},
        {"redo", "OnRedo", true},
        {"saveas", "OnSaveAs", false},
        {"brushsize", "OnBrushSize", false},
        {"selectbrush", "OnSelectBrush", false},
        {"about", "OnAbout", false},
        {"support", "OnSupport", false},
        {"help", "OnHelp", false},
        {"check_for_update", "OnCheckForUpdate", false},
        {"filtersettingsnotebook", "OnFilterSettingsNotebook", false},
        {"restartcurpreset", "OnRestartCurPreset", false},
        {"quitapp", "OnQuitApp", false},
        {"resetneedsave", "OnResetNeedSave", false},
        {"updatedialogs", "OnUpdateDialogs", false},
        {"updatethumbnails", "OnUpdateThumbnails", false},
        {"tablet_radius", "OnTabletRadius", false},
        {"tablet_opacity", "OnTabletOpacity", false},
        {"canvasdraw", "OnCanvasDraw", true},
        {"delayedstart", "OnDelayedStart", false},
        {"selectpreview", "OnSelectPreview", false},
        {"filteringdone", "OnFilteringDone", false},
        {"clearcanvas", "OnClearCanvas", false},
        {"allowpainting", "OnAllowPainting", false},
    };
    // With nothing holding the queue, PostEvent runs the handler before it returns, so each row
    // can be checked right after its post.
    app.Queue().hold = 0;
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_STREQ(table[i].name, rows[i].name) << i;
        EXPECT_EQ(table[i].keepAll, rows[i].keepAll) << rows[i].name;
        const FAEHandler* row = app.Queue().FindHandler(Id(rows[i].name));
        ASSERT_NE(row, nullptr) << rows[i].name;
        EXPECT_EQ(row->keepAll, rows[i].keepAll) << rows[i].name;
        app.ran.clear();
        // The row number serves as data, which ties the recorded run to this very post.
        app.PostEvent(rows[i].name, int(i), true);
        if (*rows[i].handler) {
            ASSERT_EQ(app.ran.size(), 1u) << rows[i].name;
            EXPECT_EQ(app.ran[0],
                      (RecordingFrontend::Ran{rows[i].handler, Id(rows[i].name), int(i), true, ""}));
        } else {
            EXPECT_TRUE(app.ran.empty()) << rows[i].name;
        }
        // The filter buttons record no run, but their events must leave the queue like the others.
        EXPECT_EQ(app.Queue().Count(), 0) << rows[i].name << " ran";
    }
}

TEST_F(EventQueueTest, NewestPendingEventOfAnIdReplacesTheOthersExceptKeepAll) {
    app.PostEvent("filterchoice", 3);
    app.PostEvent("stroke", 1);
    app.PostEvent("filterchoice", 5);
    app.PostEvent("stroke", 2);
    app.PostEvent("brushsize", 40);
    app.PostEvent("stroke", 3);
    for (const char* kept : {"undo", "redo", "fillall", "canvasdraw"}) {
        app.PostEvent(kept, 1);
        app.PostEvent(kept, 2);
    }
    // Fourteen posts leave 13 events: filterchoice 5 replaced filterchoice 3, while the three
    // strokes and the four pairs from the loop were all kept.
    ASSERT_EQ(app.Queue().Count(), 13);
    Release();
    EXPECT_EQ(app.ran[0], (RecordingFrontend::Ran{"OnStroke", Id("stroke"), 1, false, ""}));
    std::vector<std::string> order;
    for (const auto& r : app.ran) order.push_back(r.handler + "=" + std::to_string(r.data));
    // The newer "filterchoice" takes the place of a new post, behind the first stroke.
    EXPECT_EQ(order,
              (std::vector<std::string>{"OnStroke=1", "OnFilterChoice=5", "OnStroke=2", "OnBrushSize=40",
                                        "OnStroke=3", "OnUndo=1", "OnUndo=2", "OnRedo=1", "OnRedo=2",
                                        "OnFillAll=1", "OnFillAll=2", "OnCanvasDraw=1", "OnCanvasDraw=2"}));
}

TEST_F(EventQueueTest, DelayedEventsRunWhenDueAndDoNotBlockThoseBehind) {
    app.Queue().hold = 0;
    app.PostEvent("restartcurpreset", 7, false, nullptr, 200);
    EXPECT_TRUE(app.ran.empty());
    // A delay of -1 counts as due at once, just like 0. Both events overtake the one that is still
    // waiting ahead of them in the queue.
    app.PostEvent("brushsize", 1, false, nullptr, -1);
    app.PostEvent("presets", 2, false, nullptr, 0);
    EXPECT_EQ(DataRun(), (std::vector<int>{1, 2}));
    // Posted at 1000 with a delay of 200, the event is due at 1200. At 1199 it still waits, and at
    // exactly 1200 it runs.
    now += 199;
    app.ProcessPendingEvents();
    EXPECT_EQ(app.ran.size(), 2u);
    now += 1;
    app.ProcessPendingEvents();
    EXPECT_EQ(DataRun(), (std::vector<int>{1, 2, 7}));
    EXPECT_EQ(app.Queue().Count(), 0);
}

TEST_F(EventQueueTest, DueOrderIsQueueOrderAmongDueEvents) {
    app.PostEvent("opacitychoice", 1, false, nullptr, 50);
    app.PostEvent("brushsize", 2, false, nullptr, 10);
    app.PostEvent("presets", 3, false, nullptr, 30);
    // The events are due at 1050, 1010 and 1030. At 1040 the last two run and the first stays
    // behind without blocking them; at exactly 1050 it runs too.
    now += 40;
    Release();
    EXPECT_EQ(DataRun(), (std::vector<int>{2, 3}));
    now += 10;
    app.ProcessPendingEvents();
    EXPECT_EQ(DataRun(), (std::vector<int>{2, 3, 1}));
}

TEST_F(EventQueueTest, DelayedPostRestartsTheWaitOfTheEventItReplaces) {
    app.Queue().hold = 0;
    app.PostEvent("restartcurpreset", 1, false, nullptr, 200);
    // The first post would be due at 1200. The second replaces it at 1150 and is due at 1350, so
    // nothing runs at 1250, and at 1350 only the newer data 2 does.
    now += 150;
    app.PostEvent("restartcurpreset", 2, false, nullptr, 200);
    now += 100;
    app.ProcessPendingEvents();
    EXPECT_TRUE(app.ran.empty());
    now += 100;
    app.ProcessPendingEvents();
    EXPECT_EQ(DataRun(), (std::vector<int>{2}));
}

TEST_F(EventQueueTest, PostInsideAHandlerRunsRightAfterItWithoutReentry) {
    app.Queue().hold = 0;
    int depth = 0;
    // Called from within the running handler, while the queue is marked busy. The post below may
    // only join the queue, because a nested run would start a second handler in the middle of the
    // first.
    app.inside = [&](FAEvent&) {
        ++depth;
        EXPECT_TRUE(app.Queue().busy);
        app.PostEvent("updatedialogs", 2);
        // A filter run yields to the toolkit here, which pumps the queue: nothing may run inside.
        EXPECT_FALSE(app.DispatchEvents());
        app.ProcessPendingEvents();
        // The running handler has already been recorded, so a count of 1 means that neither the
        // post nor the two attempts to pump the queue ran anything further.
        EXPECT_EQ(app.ran.size(), 1u);
        --depth;
    };
    app.PostEvent("filterchoice", 1);
    EXPECT_EQ(depth, 0);
    // The event posted inside has run by the time the outer PostEvent returns, with no further
    // pump from the test.
    ASSERT_EQ(app.ran.size(), 2u);
    EXPECT_EQ(app.ran[1].handler, "OnUpdateDialogs");
    EXPECT_FALSE(app.Queue().busy);
}

TEST_F(EventQueueTest, HeldQueueWaitsUntilReleasedAndPumped) {
    EXPECT_EQ(app.Queue().hold, 1);
    app.PostEvent("delayedstart");
    app.ProcessPendingEvents();
    EXPECT_TRUE(app.ran.empty());
    app.Queue().hold = 0;
    EXPECT_TRUE(app.ran.empty()) << "releasing alone runs nothing";
    app.ProcessPendingEvents();
    ASSERT_EQ(app.ran.size(), 1u);
    EXPECT_EQ(app.ran[0].handler, "OnDelayedStart");
}

TEST_F(EventQueueTest, RemoveDropsEveryEventOfTheIdWithItsPayload) {
    CountedData::alive = 0;
    app.PostEvent("allowpainting", 1, false, new CountedData);
    app.PostEvent("stroke", 1, false, new CountedData);
    app.PostEvent("stroke", 2, false, new CountedData);
    app.PostEvent("undo", 3);
    EXPECT_EQ(CountedData::alive, 3);
    // Both strokes go, although stroke keeps all its events, and their payloads go with them: 3
    // live objects become 1. RemoveById on the queue then does the same for the last one.
    app.RemoveEvents(Id("stroke"));
    EXPECT_EQ(CountedData::alive, 1);
    app.Queue().RemoveById(Id("allowpainting"));
    EXPECT_EQ(CountedData::alive, 0);
    Release();
    // Only the undo event is left to run, so the removed ones did not merely lose their payloads.
    EXPECT_EQ(DataRun(), (std::vector<int>{3}));
}

TEST_F(EventQueueTest, ReplacedAndRunEventsDeleteTheirPayloads) {
    CountedData::alive = 0;
    app.PostEvent("openwithname", 0, false, new CountedData);
    // openwithname does not keep all its events, so this post replaces the pending one. The old
    // payload has to be deleted right then, before anything has run.
    app.PostEvent("openwithname", 0, false, new StringData("/tmp/a b.jpg"));
    EXPECT_EQ(CountedData::alive, 0);
    app.PostEvent("stroke", 0, false, new CountedData);
    Release();
    // Running an event deletes its payload as well, so a handler must not keep the pointer for
    // later.
    EXPECT_EQ(CountedData::alive, 0);
    ASSERT_EQ(app.ran.size(), 2u);
    EXPECT_EQ(app.ran[0].payload, "/tmp/a b.jpg");
}

TEST_F(EventQueueTest, ClosedQueueIgnoresPostsAndDeletesTheirPayloads) {
    CountedData::alive = 0;
    app.PostEvent("undo", 1, false, new CountedData);
    // Clear(true) deletes what is pending and also closes the queue. A later post is dropped, and
    // its payload is still deleted, so the caller has nothing to free in either case.
    app.Queue().Clear(true);
    EXPECT_EQ(CountedData::alive, 0);
    EXPECT_EQ(app.Queue().Count(), 0);
    app.PostEvent("redo", 2, false, new CountedData);
    EXPECT_EQ(CountedData::alive, 0);
    EXPECT_EQ(app.Queue().Count(), 0);
    Release();
    EXPECT_TRUE(app.ran.empty());
    // Clearing without closing keeps the queue open.
    app.Queue().Clear(false);
    // The queue was closed above, so this post running shows that Clear(false) leaves it open even
    // then. Hold is still 0 from Release, which is why no pump is needed.
    app.PostEvent("redo", 3);
    EXPECT_EQ(DataRun(), (std::vector<int>{3}));
}

TEST_F(EventQueueTest, DestroyingTheQueueDeletesPendingPayloads) {
    CountedData::alive = 0;
    {
        // A front end of its own, so that its queue can be destroyed inside the test while two
        // payloads are still pending in it.
        RecordingFrontend other;
        other.RegisterEventHandlers();
        other.PostEvent("stroke", 0, false, new CountedData);
        other.PostEvent("stroke", 0, false, new CountedData);
        EXPECT_EQ(CountedData::alive, 2);
    }
    EXPECT_EQ(CountedData::alive, 0);
}

TEST_F(EventQueueTest, RecorderSeesEveryPostWithNameDataFlagDelayAndPayload) {
    std::vector<PostedEvent> posts;
    // The recorder is set on the class, not on one front end, and it sees posts at the moment they
    // are made: this queue is held, so nothing has run yet.
    FrontendAppEvents::SetPostRecorder([&](const PostedEvent& e) { posts.push_back(e); });
    app.PostEvent("restartcurpreset", 4, true, nullptr, 200);
    app.PostEvent("openwithname", 0, false, new StringData("x.png"));
    // The lambda refers to the local posts, so it has to be taken out before the test ends. The
    // undo that follows must not be recorded.
    FrontendAppEvents::SetPostRecorder(nullptr);
    app.PostEvent("undo");
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].name, "restartcurpreset");
    EXPECT_EQ(posts[0].data, 4);
    EXPECT_TRUE(posts[0].flag);
    EXPECT_EQ(posts[0].delay, 200);
    EXPECT_FALSE(posts[0].hasPayload);
    EXPECT_EQ(posts[1].name, "openwithname");
    EXPECT_EQ(posts[1].payload, "x.png");
    EXPECT_TRUE(posts[1].hasPayload);
}

TEST(EventQueueClock, DelayedEventWaitsOnTheRealClock) {
    RecordingFrontend app;
    app.RegisterEventHandlers();
    app.Queue().hold = 0;
    // Taken before the post, so the time measured at the end cannot come out shorter than the
    // event's own wait.
    const std::int64_t start = SteadyMilliseconds();
    app.PostEvent("restartcurpreset", 1, false, nullptr, 200);
    app.ProcessPendingEvents();
    // On a slow machine the 200 ms may already be over here, so the check that nothing ran counts
    // only while less than 190 ms have passed.
    if (SteadyMilliseconds() - start < 190) {
        EXPECT_TRUE(app.ran.empty());
    }
    // Ten milliseconds more than the delay, so the event is due at the next pump.
    std::this_thread::sleep_for(std::chrono::milliseconds(210));
    app.ProcessPendingEvents();
    ASSERT_EQ(app.ran.size(), 1u);
    EXPECT_GE(SteadyMilliseconds() - start, 200);
}

TEST(EventQueuePayload, StringPrintsItsText) {
    testing::internal::CaptureStdout();
    StringData("a b.jpg").Print();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "string >a b.jpg<");
}

TEST(FrontendEventsDeathTest, FortyFirstHandlerIsFatal) {
    // The 34 rows of the table and six more fill all 40 places, and the next one aborts. The id of
    // "dummy" may be added again and again without setting off the duplicate check. The pattern is
    // anchored at both ends, so the message must be the whole error output.
    EXPECT_EXIT(
        {
            RecordingFrontend app;
            app.RegisterEventHandlers();
            for (int i = 0; i < 6; ++i)
                app.AddHandler(WindowIdRegistry::GetId("dummy"), &FrontendAppEvents::OnFilterButton, false);
            app.AddHandler(WindowIdRegistry::GetId("dummy"), &FrontendAppEvents::OnFilterButton, false);
        },
        testing::KilledBySignal(SIGABRT),
        "^Fatal: Need more FAE handlers, increase MAXFAEHANDLERS in common/photo_defines\nProgram will be "
        "Aborted. \n$");
}

TEST(FrontendEventsDeathTest, FortiethHandlerIsAccepted) {
    RecordingFrontend app;
    app.RegisterEventHandlers();
    // 34 + 6 = 40, the last count that is accepted. Together with the test above this pins the
    // limit from both sides.
    for (int i = 0; i < 6; ++i)
        app.AddHandler(WindowIdRegistry::GetId("dummy"), &FrontendAppEvents::OnFilterButton, false);
    EXPECT_EQ(app.Queue().HandlerCount(), 40);
}

TEST(FrontendEventsDeathTest, DuplicateIdIsFatal) {
    // The id alone decides: "undo" already has its row in the table, and giving another handler
    // does not make it a new entry.
    EXPECT_EXIT(
        {
            RecordingFrontend app;
            app.RegisterEventHandlers();
            app.AddHandler(WindowIdRegistry::GetId("undo"), &FrontendAppEvents::OnRedo, true);
        },
        testing::KilledBySignal(SIGABRT),
        "^Fatal: duplicate id in FrontendApp::AddHandler\nProgram will be Aborted. \n$");
}

TEST(FrontendEventsDeathTest, EventWithoutHandlerIsFatalNamingIt) {
    // "zoom_in" has an id but no handler. With hold at 0 the post tries to run it at once. The
    // pattern contains the number 6156, so a change in how ids are given out breaks this test too.
    EXPECT_EXIT(
        {
            RecordingFrontend app;
            app.RegisterEventHandlers();
            app.Queue().hold = 0;
            app.PostEvent("zoom_in", 1);
        },
        testing::KilledBySignal(SIGABRT),
        "^Fatal: no event handler defined for event with id 6156 \\('zoom_in'\\)\nProgram will be Aborted. "
        "\n$");
}

} // namespace
