/*
 * Checks the order in which a chain of named window message handlers runs, and what is logged when
 * the chain is used wrongly. Send puts a message into the manager's Dispatch, which calls the
 * newest handler; Callback notes the handler's name in m_calls and goes on through CallNext until
 * DefWindowProcA answers. The tests then compare m_calls, the result and the captured log lines.
 * The window itself keeps DefWindowProcA as its procedure, so a test sees only the messages it
 * dispatches itself.
 */
#include "framework/SubclassManager.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <string>
#include <vector>

namespace
{
// Compared as whole lines, so the prefix and the wording must match what the manager logs to the
// letter.
const char ListEmpty[] =
    "[Error]SubclassManager: Callnext - List is empty! This should never happen!";
const char RanOut[] =
    "[Error]SubclassManager: Ran out of current handlers! This should never happen!";
const char SizeCorrupted[] = "[Error]CSubclassManager: Handler list size corrupted!";

// DefWindowProcA answers WM_NCCREATE for a window with TRUE, which no handler
// here returns on its own, so a result of TRUE shows the message fell off
// the chain's end. (Without a window it answers 0, as Win32 does.)
constexpr UINT Probe = WM_NCCREATE;

class SubclassManagerTest : public testing::Test
{
protected:
    SubclassManagerTest()
    {
        // A class name can be registered only once in a process, while the fixture is built anew
        // for each test. The static keeps the first result for the later ones.
        static const bool registered = []
        {
            WNDCLASSA cls{};
            cls.lpfnWndProc = &DefWindowProcA;
            cls.lpszClassName = "KorvexSubclassTest";
            return RegisterClassA(&cls) != 0;
        }();
        EXPECT_TRUE(registered);
        m_window = CreateWindowExA(0, "KorvexSubclassTest", "probe", 0, 0, 0, 0, 0, nullptr,
                                   nullptr, nullptr, nullptr);
        EXPECT_NE(m_window, nullptr);
        m_create.lpszName = "probe";
        m_create.lpszClass = "KorvexSubclassTest";
    }
    ~SubclassManagerTest() override { DestroyWindow(m_window); }

    // A handler that notes its name, runs an optional action, then passes
    // the message on (or answers with its own result).
    struct Handler
    {
        SubclassManagerTest* test = nullptr;
        std::string name;
        bool passOn = true;
        LRESULT result = 0;
        std::function<void()> action;
    };

    // The manager hands back the object pointer given to AddHandler, which is how a static
    // function finds its Handler. The name is noted before the action runs, so m_calls shows the
    // order of entry even when an action dispatches again.
    static LRESULT Callback(void* object, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* handler = static_cast<Handler*>(object);
        handler->test->m_calls.push_back(handler->name);
        if (handler->action)
            handler->action();
        if (!handler->passOn)
            return handler->result;
        return handler->test->m_manager.CallNext(window, message, wParam, lParam);
    }

    // The added apostrophe tells this callback from Callback in m_calls. The result 5 cannot be
    // mistaken for the TRUE or 0 that the end of the chain gives.
    static LRESULT OtherCallback(void* object, HWND, UINT, WPARAM, LPARAM)
    {
        auto* handler = static_cast<Handler*>(object);
        handler->test->m_calls.push_back(handler->name + "'");
        return 5;
    }

    Handler& Add(const std::string& name)
    {
        Handler added;
        added.test = this;
        added.name = name;
        m_handlers.push_back(added);
        // The manager gets the address of the element in the list, not of the local copy, which is
        // gone when Add returns.
        Handler& handler = m_handlers.back();
        EXPECT_TRUE(m_manager.AddHandler(name, &handler, &Callback));
        return handler;
    }

    // The probe carries what WM_NCCREATE carries, for DefWindowProcA to read.
    LRESULT Send(UINT message = Probe)
    {
        return m_manager.Dispatch(m_window, message, 0, Create());
    }
    LPARAM Create() { return reinterpret_cast<LPARAM>(&m_create); }

    HWND m_window = nullptr;
    CREATESTRUCTA m_create{};
    CSubclassManager m_manager;
    // A list, because the manager and the tests hold pointers and references to its elements. A
    // vector would move them as it grows.
    std::list<Handler> m_handlers;
    std::vector<std::string> m_calls;
};

TEST_F(SubclassManagerTest, HandlerAddedLastRunsFirstAndTheChainEndsInDefWindowProc)
{
    LogCapture log;
    Add("VexelApp2d");
    Add("A");
    Add("B");

    EXPECT_EQ(Send(), TRUE);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"B", "A", "VexelApp2d"}));
    EXPECT_EQ(m_manager.HandlerNames(), (std::vector<std::string>{"B", "A", "VexelApp2d"}));
    EXPECT_TRUE(log.Lines().empty());
}

// The application's name earns no special place: only the order of adding counts.
TEST_F(SubclassManagerTest, ApplicationAddedLastRunsFirst)
{
    Add("A");
    Add("VexelApp2d");

    EXPECT_EQ(Send(), TRUE);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"VexelApp2d", "A"}));
}

TEST_F(SubclassManagerTest, HandlerThatAnswersItselfEndsTheChain)
{
    Add("A");
    Handler& b = Add("B");
    b.passOn = false;
    b.result = 42;

    EXPECT_EQ(Send(), 42);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"B"}));
}

TEST_F(SubclassManagerTest, AddingANameAgainKeepsItsPlaceWithTheNewCallback)
{
    Add("VexelApp2d");
    Handler& a = Add("A");
    Add("B");

    // The object is the same and only the callback changes. B still runs first, then the new
    // callback answers 5 and ends the chain, so VexelApp2d is not reached.
    EXPECT_TRUE(m_manager.AddHandler("A", &a, &OtherCallback));

    EXPECT_EQ(m_manager.HandlerNames(), (std::vector<std::string>{"B", "A", "VexelApp2d"}));
    EXPECT_EQ(Send(), 5);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"B", "A'"}));
}

TEST_F(SubclassManagerTest, RemovingAndEmptyChain)
{
    EXPECT_TRUE(m_manager.IsEmpty());
    EXPECT_EQ(Send(), TRUE); // straight to DefWindowProcA

    Add("A");
    Add("B");
    EXPECT_FALSE(m_manager.IsEmpty());
    EXPECT_TRUE(m_manager.RemoveHandler("B"));
    // Removing a name that was not added also counts as success and leaves A in place.
    EXPECT_TRUE(m_manager.RemoveHandler("unknown"));
    EXPECT_EQ(m_manager.HandlerNames(), (std::vector<std::string>{"A"}));
    EXPECT_TRUE(m_manager.RemoveHandler("A"));
    EXPECT_TRUE(m_manager.IsEmpty());
    // A handler without a callback is refused, and the chain stays empty.
    EXPECT_FALSE(m_manager.AddHandler("C", nullptr, nullptr));
    EXPECT_TRUE(m_manager.IsEmpty());
}

TEST_F(SubclassManagerTest, CallNextOutsideDispatchReportsTheBrokenChain)
{
    LogCapture log;
    // The two calls fail differently: here there is no handler at all, while after Add there is
    // one but no dispatch is running that could give a position in the chain.
    EXPECT_EQ(m_manager.CallNext(nullptr, Probe, 0, 0), 0);
    Add("A");
    EXPECT_EQ(m_manager.CallNext(nullptr, Probe, 0, 0), 0);

    EXPECT_EQ(log.Lines(), (std::vector<std::string>{ListEmpty, RanOut}));
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(SubclassManagerTest, HandlerRemovedWhileRunningCannotPassOn)
{
    LogCapture log;
    Add("A");
    Handler& b = Add("B");
    b.action = [this] { m_manager.RemoveHandler("B"); };

    // B takes itself out and then calls CallNext, which logs ListEmpty and returns 0. A is still
    // in the chain but is not called for this message.
    EXPECT_EQ(Send(), 0);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"B"}));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{ListEmpty}));

    // The chain itself is intact afterwards.
    log.Clear();
    m_calls.clear();
    EXPECT_EQ(Send(), TRUE);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"A"}));
    EXPECT_FALSE(log.Contains(SizeCorrupted));
}

TEST_F(SubclassManagerTest, NestedDispatchAndRepeatedCallNextKeepTheChainPosition)
{
    LogCapture log;
    Add("VexelApp2d");
    Add("A");
    Handler& b = Add("B");
    // Stops the action from repeating itself, because the inner Send runs B again. The lambda
    // holds it by reference, so the inner call sees the change.
    bool nested = false;
    b.action = [&]
    {
        if (nested)
            return;
        nested = true;
        // A handler that sends the window another message meanwhile...
        EXPECT_EQ(Send(WM_NULL), 0);
        // ...and asks the rest of the chain twice.
        EXPECT_EQ(m_manager.CallNext(m_window, Probe, 0, Create()), TRUE);
    };

    EXPECT_EQ(Send(), TRUE);
    // The outer B comes first, the inner message adds B, A and VexelApp2d, the extra CallNext adds
    // A and VexelApp2d, and B's own passing on adds them once more: 1 + 3 + 2 + 2 = 8 calls.
    EXPECT_EQ(m_calls, (std::vector<std::string>{"B", "B", "A", "VexelApp2d", "A", "VexelApp2d",
                                                 "A", "VexelApp2d"}));
    EXPECT_TRUE(log.Lines().empty());
}
} // namespace
