/*
 * Checks how messages reach receivers, either sent to the whole list with Dispatch or taken from
 * each receiver's own pending queue with DrainReceivers. Journal receivers record the calls, and
 * their hooks change the list or dispatch again from inside a call. Changes to the list made
 * during a pass show up in it after the outermost pass has ended, while a removed receiver is no
 * longer called. A true answer means different things on the two paths: Dispatch merely reports
 * it, but a drain stops that receiver for the time being.
 */
#include "framework/MessageDispatcher.h"

#include "tests/framework/Journal.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// Writes "name(type)" for each message and answers with `answer`.
class JournalReceiver : public CMessageReceiver
{
public:
    void Setup(std::string name, Journal* journal)
    {
        m_name = std::move(name);
        m_journal = journal;
    }

    // The hook runs before the answer is read, so it can decide the answer to the very message
    // being handled. The drain test relies on this.
    bool HandleMessage(const AppMessage& message) override
    {
        m_journal->push_back(m_name + "(" + std::to_string(message.type) + ")");
        if (hook)
            hook(message);
        return answer;
    }

    bool answer = false;
    std::function<void(const AppMessage&)> hook;

private:
    std::string m_name;
    Journal* m_journal = nullptr;
};

AppMessage Message(int type)
{
    AppMessage message;
    message.type = type;
    return message;
}

class MessageDispatcherTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* names[] = {"A", "B", "C"};
        for (int i = 0; i < 3; ++i)
            receivers[i].Setup(names[i], &journal);
    }

    CMessageDispatcher dispatcher;
    JournalReceiver receivers[3];
    JournalReceiver& a = receivers[0];
    JournalReceiver& b = receivers[1];
    JournalReceiver& c = receivers[2];
    Journal journal;
};

TEST_F(MessageDispatcherTest, ResultIsTrueWhenAnyReceiverAnswersTrue)
{
    EXPECT_FALSE(dispatcher.Dispatch(Message(MSG_WINDOW_CHANGED))) << "no receivers";

    dispatcher.AddReceiver(&a);
    dispatcher.AddReceiver(&b);
    // The second add of A has no effect: A gets one call for each message. The numbers in the
    // journal are the message types, 3 for MSG_WINDOW_CHANGED and 8 for MSG_SHUTTING_DOWN.
    dispatcher.AddReceiver(&a);
    EXPECT_FALSE(dispatcher.Dispatch(Message(MSG_WINDOW_CHANGED)));

    a.answer = true;
    EXPECT_TRUE(dispatcher.Dispatch(Message(MSG_SHUTTING_DOWN)));
    EXPECT_EQ(journal, (Journal{"A(3)", "B(3)", "A(8)", "B(8)"}))
        << "a true answer does not keep the message from the later receivers";

    journal.clear();
    dispatcher.RemoveReceiver(&a);
    // C was never added, and removing it changes nothing.
    dispatcher.RemoveReceiver(&c);
    EXPECT_FALSE(dispatcher.Dispatch(Message(MSG_SHUTTING_DOWN)));
    EXPECT_EQ(journal, (Journal{"B(8)"}));
}

TEST_F(MessageDispatcherTest, ChangesDuringADispatchWaitForItsEnd)
{
    dispatcher.AddReceiver(&a);
    dispatcher.AddReceiver(&c);
    a.hook = [&](const AppMessage& message)
    {
        if (message.type != 1)
            return;
        // B misses message 1 although it is added while that message is still on its way to C.
        // Without the check on the type, the hook could repeat these changes for other messages.
        dispatcher.AddReceiver(&b);
        dispatcher.RemoveReceiver(&a);
    };
    dispatcher.Dispatch(Message(1));
    EXPECT_EQ(journal, (Journal{"A(1)", "C(1)"}));

    journal.clear();
    dispatcher.Dispatch(Message(2));
    EXPECT_EQ(journal, (Journal{"B(2)", "C(2)"})) << "B joins in address order, A has left";
}

TEST_F(MessageDispatcherTest, ReceiverRemovedAndDeletedDuringDispatchIsNotCalled)
{
    auto doomed = std::make_unique<JournalReceiver>();
    doomed->Setup("X", &journal);
    dispatcher.AddReceiver(&a);
    dispatcher.AddReceiver(doomed.get());
    a.hook = [&](const AppMessage&)
    {
        // The dispatcher holds a plain pointer to X, so X must be removed before it is deleted.
        // The loop then has to pass over X, which was next in line.
        dispatcher.RemoveReceiver(doomed.get());
        doomed.reset();
    };
    dispatcher.Dispatch(Message(1));
    EXPECT_EQ(journal, (Journal{"A(1)"}));
    EXPECT_EQ(dispatcher.Receivers().size(), 1u);
}

TEST_F(MessageDispatcherTest, NestedDispatchKeepsTheOuterLoopIntact)
{
    dispatcher.AddReceiver(&a);
    dispatcher.AddReceiver(&b);
    a.hook = [&](const AppMessage& message)
    {
        if (message.type != 1)
            return;
        // The inner dispatch ends while the outer one is still running, so C must not join yet: it
        // gets neither 2 nor 1. Merging it at the inner end would alter the list under the outer
        // loop, which still has B to call.
        dispatcher.AddReceiver(&c);
        dispatcher.Dispatch(Message(2));
    };
    dispatcher.Dispatch(Message(1));
    EXPECT_EQ(journal, (Journal{"A(1)", "A(2)", "B(2)", "B(1)"}));

    journal.clear();
    a.hook = nullptr;
    dispatcher.Dispatch(Message(3));
    EXPECT_EQ(journal, (Journal{"A(3)", "B(3)", "C(3)"}));
}

TEST_F(MessageDispatcherTest, DrainStopsAtTheFirstMessageAnsweredTrue)
{
    dispatcher.AddReceiver(&a);
    dispatcher.AddReceiver(&b);
    for (int type : {1, 2, 3})
        a.QueueMessage(Message(type));
    b.QueueMessage(Message(9));
    // A answers true to 2, so 3 stays pending until the next drain. That ends A's turn only, and B
    // still gets 9 in the same pass.
    a.hook = [&](const AppMessage& message) { a.answer = message.type == 2; };

    dispatcher.DrainReceivers();
    EXPECT_EQ(journal, (Journal{"A(1)", "A(2)", "B(9)"}));
    EXPECT_EQ(a.GetPendingCount(), 1u);

    journal.clear();
    dispatcher.DrainReceivers();
    EXPECT_EQ(journal, (Journal{"A(3)"}));
    EXPECT_EQ(a.GetPendingCount(), 0u);
}

TEST_F(MessageDispatcherTest, ReceiverAddedWhileDrainingJoinsAfterwards)
{
    dispatcher.AddReceiver(&a);
    a.QueueMessage(Message(1));
    // A message can be queued before its receiver is added. C joins after this drain, so 5 waits
    // for the next one.
    c.QueueMessage(Message(5));
    a.hook = [&](const AppMessage&) { dispatcher.AddReceiver(&c); };
    dispatcher.DrainReceivers();
    EXPECT_EQ(journal, (Journal{"A(1)"}));
    EXPECT_EQ(dispatcher.Receivers().size(), 2u);

    journal.clear();
    dispatcher.DrainReceivers();
    EXPECT_EQ(journal, (Journal{"C(5)"}));
}
} // namespace
