/*
 * Pins down when and to whom the event queue delivers. Most tests follow one path: add journal
 * listeners, post events, call ProcessEvents and compare the journal with the exact sequence of
 * calls expected. Hooks on the listeners change the queue from inside a delivery, because adding,
 * removing, posting and sending at that moment follow different rules from the same calls made
 * outside. The later tests leave the fixture aside and check event names, their ids and what is
 * logged about them, then the shared queue and the death of a queue deleted in mid-delivery.
 */
#include "framework/EventQueue.h"

#include "tests/framework/Journal.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The queue comes first so that it lies below the listeners in memory,
// which makes the address-ordered merge of late listeners predictable.
class EventQueueTest : public testing::Test
{
protected:
    // Test.E has to be registered here because a post under an unregistered name is dropped. The
    // listeners get the queue as well, so they can write an event's registered name when its text
    // is empty.
    void SetUp() override
    {
        const char* names[] = {"A", "B", "C", "D"};
        for (int i = 0; i < 4; ++i)
            listeners[i].Setup(names[i], &journal, &queue);
        queue.RegisterEvent("Test.E");
    }

    void Post(const char* text) { queue.PostEvent("Test.E", text); }

    CEventQueue queue;
    JournalListener listeners[4];
    JournalListener& a = listeners[0];
    JournalListener& b = listeners[1];
    JournalListener& c = listeners[2];
    JournalListener& d = listeners[3];
    Journal journal;
};

TEST_F(EventQueueTest, DeliversListenerByListenerInPostingOrder)
{
    queue.AddListener(&a);
    queue.AddListener(&b);
    Post("e1");
    Post("e2");
    EXPECT_TRUE(journal.empty()) << "posting delivers nothing by itself";

    // Each listener gets the whole batch before the next one gets anything, so two events and two
    // listeners give A(e1), A(e2), B(e1), B(e2) and not A(e1), B(e1), A(e2), B(e2).
    queue.ProcessEvents();
    EXPECT_EQ(journal, (Journal{"A(e1)", "A(e2)", "B(e1)", "B(e2)"}));

    journal.clear();
    queue.ProcessEvents();
    EXPECT_TRUE(journal.empty()) << "delivered events are gone";
}

TEST_F(EventQueueTest, AddingTwiceOrRemovingUnknownListenersChangesNothing)
{
    queue.AddListener(&a);
    // If the second add counted, the journal would hold A(e1) twice. It would also take two
    // removals to silence A, yet one is enough below.
    queue.AddListener(&a);
    queue.RemoveListener(&b);
    queue.AddListener(nullptr);
    Post("e1");
    queue.ProcessEvents();
    EXPECT_EQ(journal, (Journal{"A(e1)"}));

    queue.RemoveListener(&a);
    Post("e2");
    queue.ProcessEvents();
    EXPECT_EQ(journal, (Journal{"A(e1)"}));
}

TEST_F(EventQueueTest, ListenerRemovingItselfMissesTheRestOfTheDelivery)
{
    queue.AddListener(&a);
    queue.AddListener(&b);
    queue.AddListener(&c);
    // The journal line is written before the hook runs, so B(e1) still appears. The removal takes
    // effect within the running batch: B misses e2, while C, which comes after B, still gets both
    // events.
    b.hook = [&](const Event& event)
    {
        if (event.text == "e1")
            queue.RemoveListener(&b);
    };
    Post("e1");
    Post("e2");
    queue.ProcessEvents();
    EXPECT_EQ(journal, (Journal{"A(e1)", "A(e2)", "B(e1)", "C(e1)", "C(e2)"}));
    EXPECT_TRUE(b.WasRemovedDuringDelivery());

    journal.clear();
    Post("e3");
    queue.ProcessEvents();
    EXPECT_EQ(journal, (Journal{"A(e3)", "C(e3)"}));
}

TEST_F(EventQueueTest, ListenerRemovedAndDeletedDuringDeliveryIsNeverCalledAgain)
{
    auto doomed = std::make_unique<JournalListener>("X", &journal, &queue);
    queue.AddListener(&a);
    queue.AddListener(doomed.get());
    a.hook = [&](const Event&)
    {
        if (doomed)
        {
            // The queue was given a plain pointer, so the listener must be removed before it is
            // deleted. X is next in line when this runs, so the delivery must notice the removal
            // before it calls X.
            queue.RemoveListener(doomed.get());
            doomed.reset();
        }
    };
    Post("e1");
    queue.ProcessEvents();
    EXPECT_EQ(journal, (Journal{"A(e1)"}));
    // The queue listens to itself to handle its Queue.* events, so the count is one higher than
    // the number of listeners added from outside.
    EXPECT_EQ(queue.GetListenerCount(), 2u) << "the queue itself and A";
}

TEST_F(EventQueueTest, ListenersAddedDuringDeliveryJoinInAddressOrderForTheNextOne)
{
    queue.AddListener(&b);
    b.hook = [&](const Event& event)
    {
        if (event.text != "e1")
            return;
        // The hook also runs for e2 and e3, hence the check for e1 above. D and A miss the rest of
        // this delivery, and A's second add is ignored. They are then merged by address:
        // listeners[0], [1] and [3] give A, B, D although D was added first.
        queue.AddListener(&d);
        queue.AddListener(&a);
        queue.AddListener(&a);
    };
    Post("e1");
    Post("e2");
    queue.ProcessEvents();
    EXPECT_EQ(journal, (Journal{"B(e1)", "B(e2)"}));

    journal.clear();
    Post("e3");
    queue.ProcessEvents();
    EXPECT_EQ(journal, (Journal{"A(e3)", "B(e3)", "D(e3)"}));
}

TEST_F(EventQueueTest, ListenerAddedAndRemovedInOneDeliveryEndsUpRemoved)
{
    queue.AddListener(&a);
    a.hook = [&](const Event&)
    {
        // Both changes are made while the queue is delivering, and the later one wins: B hears
        // neither e1 nor e2.
        queue.AddListener(&b);
        queue.RemoveListener(&b);
    };
    Post("e1");
    queue.ProcessEvents();
    // Clearing the hook lets the second delivery show what the first one left behind, without
    // another add and remove.
    a.hook = nullptr;
    Post("e2");
    queue.ProcessEvents();
    EXPECT_EQ(journal, (Journal{"A(e1)", "A(e2)"}));
}

TEST_F(EventQueueTest, EventsPostedDuringDeliveryWaitForTheNextCall)
{
    queue.AddListener(&a);
    queue.AddListener(&b);
    a.hook = [&](const Event& event)
    {
        // B has not been called yet when "late" is posted, but it still does not get it in this
        // call. Without the check for e1, A would also post again on hearing "late", and there
        // would be one more event after each call.
        if (event.text == "e1")
            Post("late");
    };
    Post("e1");
    queue.ProcessEvents();
    EXPECT_EQ(journal, (Journal{"A(e1)", "B(e1)"}));

    journal.clear();
    queue.ProcessEvents();
    EXPECT_EQ(journal, (Journal{"A(late)", "B(late)"}));
}

TEST_F(EventQueueTest, ProcessEventsFromInsideADeliveryDoesNothing)
{
    queue.AddListener(&a);
    queue.AddListener(&b);
    // The nested call returns without delivering and the outer one carries on with B. If it did
    // deliver, e1 could reach a listener twice or call this hook again without end.
    a.hook = [&](const Event&) { queue.ProcessEvents(); };
    Post("e1");
    queue.ProcessEvents();
    EXPECT_EQ(journal, (Journal{"A(e1)", "B(e1)"}));
}

TEST_F(EventQueueTest, QueueEventsSubscribeAndUnsubscribeAtTheNextDelivery)
{
    queue.AddListener(&a);
    // These events have no text, so the journal shows their registered names. The queue handles
    // the add at the start of this delivery, but B, as a listener added during a delivery, waits
    // for its end and misses e1 too.
    queue.PostEvent("Queue.AddListener", PointerParam(&b));
    Post("e1");
    queue.ProcessEvents();
    EXPECT_EQ(journal, (Journal{"A(Queue.AddListener)", "A(e1)"}));

    journal.clear();
    queue.PostEvent("Queue.RemoveListener", PointerParam(&a));
    Post("e2");
    queue.ProcessEvents();
    EXPECT_EQ(journal, (Journal{"B(Queue.RemoveListener)", "B(e2)"}))
        << "the queue hears its own event first, so A is gone before it hears anything";
}

TEST_F(EventQueueTest, SendEventDeliversAtOnceWithoutTouchingTheQueue)
{
    queue.AddListener(&a);
    queue.AddListener(&b);
    Post("queued");
    Event event;
    event.text = "now";
    event.param2 = 7;
    event.params["k"] = "v";
    std::vector<Event> heard;
    // The hook keeps copies so that the fields can be checked after the call. The id is not set in
    // this test: SendEvent fills it in from the name.
    a.hook = [&](const Event& e) { heard.push_back(e); };

    queue.SendEvent("Test.E", event);
    EXPECT_EQ(journal, (Journal{"A(now)", "B(now)"}));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].id, queue.GetEventId("Test.E"));
    EXPECT_EQ(heard[0].param2, 7);
    EXPECT_EQ(heard[0].params.at("k"), "v");
    EXPECT_EQ(queue.GetQueuedCount(), 1u);

    journal.clear();
    // An unknown name reaches no listener, even though the event passed in is otherwise complete.
    queue.SendEvent("Test.Unknown", event);
    EXPECT_TRUE(journal.empty());
}

TEST_F(EventQueueTest, SendEventSkipsListenersRemovedMeanwhile)
{
    queue.AddListener(&a);
    queue.AddListener(&b);
    queue.AddListener(&c);
    // Outside a delivery removal is immediate, inside one it is deferred:
    // either way the removed listener hears nothing more of the event.
    a.hook = [&](const Event& event)
    {
        if (event.text == "sent")
            queue.RemoveListener(&b);
    };
    Event event;
    event.text = "sent";
    queue.SendEvent("Test.E", event);
    EXPECT_EQ(journal, (Journal{"A(sent)", "C(sent)"}));

    journal.clear();
    queue.AddListener(&b);
    // Sending from inside a delivery nests: A hears "queued" and sends, A and B hear "sent", and
    // then the outer delivery goes on to B. C was removed just before the send and hears neither
    // event. The check on the text keeps A from sending again when it hears "sent".
    a.hook = [&](const Event& e)
    {
        if (e.text == "queued")
        {
            queue.RemoveListener(&c);
            queue.SendEvent("Test.E", event);
        }
    };
    Post("queued");
    queue.ProcessEvents();
    EXPECT_EQ(journal, (Journal{"A(queued)", "A(sent)", "B(sent)", "B(queued)"}));
}

TEST_F(EventQueueTest, ParameterTablesTravelWithPostedEvents)
{
    queue.AddListener(&a);
    std::vector<Event> heard;
    a.hook = [&](const Event& e) { heard.push_back(e); };
    Event event;
    event.text = "table";
    event.param1 = 1;
    event.param4 = 4;
    event.params["Level"] = "3";
    queue.PostEvent("Test.E", event);
    // This form fills param1 to param4 in order and leaves the text empty, whereas the post above
    // carries a whole event with its text and parameter table.
    queue.PostEvent("Test.E", 5, 6, 7, 8);
    queue.ProcessEvents();

    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].params.at("Level"), "3");
    EXPECT_EQ(heard[0].param1, 1);
    EXPECT_EQ(heard[0].param4, 4);
    EXPECT_TRUE(heard[1].text.empty());
    EXPECT_EQ((std::vector<std::intptr_t>{heard[1].param1, heard[1].param2, heard[1].param3,
                                          heard[1].param4}),
              (std::vector<std::intptr_t>{5, 6, 7, 8}));
}

TEST(EventQueueNames, IdsAreStableAndNeverReused)
{
    CEventQueue queue;
    // A new queue has already registered its own two names, so the first name added from outside
    // gets id 3.
    EXPECT_EQ(queue.GetEventId("Queue.AddListener"), 1);
    EXPECT_EQ(queue.GetEventId("Queue.RemoveListener"), 2);

    int first = queue.RegisterEvent("App.ChangeState");
    EXPECT_EQ(first, 3);
    EXPECT_EQ(queue.RegisterEvent("App.ChangeState"), first);
    queue.UnregisterEvent(first);
    EXPECT_EQ(queue.GetEventId("App.ChangeState"), 0);
    int again = queue.RegisterEvent("App.ChangeState");
    // The name comes back under a higher id, so an old copy of id 3 cannot come to mean the new
    // registration.
    EXPECT_GT(again, first);

    queue.UnregisterEvent(999);
    EXPECT_EQ(queue.GetEventName(again), "App.ChangeState");
    queue.UnregisterEvent(again);
}

TEST(EventQueueNames, UnregisteredNamesAreRefused)
{
    CEventQueue queue;
    JournalListener listener("L", nullptr);
    int heard = 0;
    listener.hook = [&](const Event&) { ++heard; };
    queue.AddListener(&listener);
    queue.RegisterEvent("Known");
    {
        LogCapture log;
        // The three names counted in the log line are the queue's own two and "Known". Three posts
        // give two lines, because the form with plain numbers is dropped silently.
        queue.PostEvent("App.Missing", "text");
        Event event;
        queue.PostEvent("App.Missing", event);
        queue.PostEvent("App.Missing", 1, 2, 3, 4);
        EXPECT_EQ(log.Lines(),
                  (std::vector<std::string>{"Event App.Missing not found (3 Events registered)",
                                            "Event App.Missing not found (3 Events registered)"}))
            << "only the forms that carry a text or an event report it";
    }
    int id = queue.GetEventId("Known");
    queue.UnregisterEvent(id);
    queue.PostEvent("Known", 1);
    queue.ProcessEvents();
    EXPECT_EQ(heard, 0);
}

TEST(EventQueueNames, DestructorReportsNamesLeftRegistered)
{
    // The capture must exist before the inner scope ends, since the lines come from the queue's
    // destructor. They leave out the queue's own two names and are sorted by name: Alpha comes
    // before Zeta although it was registered later.
    LogCapture log;
    {
        CEventQueue queue;
        queue.RegisterEvent("Zeta.Late");
        queue.RegisterEvent("Alpha.Early");
    }
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"CEventQueue 2 Events not unregistered!",
                                                     "Event Alpha.Early", "Event Zeta.Late"}));

    log.Clear();
    {
        CEventQueue tidy;
        tidy.UnregisterEvent(tidy.RegisterEvent("Gone"));
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST(EventQueueService, ProcessWideQueueIsOneObject)
{
    CEventQueue* queue = GetEventQueue();
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue, GetEventQueue());
    EXPECT_NE(queue->GetEventId("Queue.AddListener"), 0);
}
#if defined(KORVEX_ASSERTIONS)
// The destructor asserts that no delivery is running, so this test is built only where assertions
// are. EXPECT_DEATH runs the block in a child process, which keeps the damage away from the other
// tests.
TEST(EventQueueDeathTest, QueueDeletedByItsOwnListenerDuringADeliveryIsCaught)
{
    EXPECT_DEATH(
        {
            auto* queue = new CEventQueue;
            queue->RegisterEvent("Test.E");
            JournalListener deleter;
            deleter.hook = [queue](const Event&) { delete queue; };
            queue->AddListener(&deleter);
            queue->PostEvent("Test.E", "x");
            queue->ProcessEvents();
        },
        "assertion failed: !m_delivering");
}
#endif
} // namespace
