/*
 * Installs CBT hooks through the Win32 hook calls and runs them with RunCbtCreateWindowHooks to
 * pin down call order, passing on, refusal and removal. Each hook procedure goes through Record,
 * which logs a name in g_calls and checks the arguments against g_expectedWindow and
 * g_expectedCreate, so SetUp must have filled those before a chain runs. The tests then compare
 * the returned verdict with the logged names. Install keeps its handles for TearDown, so that
 * hooks of one test do not reach the next.
 */
#include "platform/Clock.h"
#include "platform/Hooks.h"
#include "platform/posix/HookChain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_calls;
HWND g_expectedWindow;
CREATESTRUCTA* g_expectedCreate;
// Must hold RemovingItself's handle before a chain runs, because a hook procedure is not told its
// own handle.
HHOOK g_selfRemoving;

void Record(const char* name, int code, WPARAM wParam, LPARAM lParam)
{
    g_calls.push_back(name);
    EXPECT_EQ(code, HCBT_CREATEWND);
    EXPECT_EQ(reinterpret_cast<HWND>(wParam), g_expectedWindow);
    EXPECT_EQ(reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs, g_expectedCreate);
}

LRESULT PassingA(int code, WPARAM wParam, LPARAM lParam)
{
    Record("A", code, wParam, lParam);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT PassingB(int code, WPARAM wParam, LPARAM lParam)
{
    Record("B", code, wParam, lParam);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A non-zero result without CallNextHookEx stops the chain and turns the verdict to false.
LRESULT Refusing(int code, WPARAM wParam, LPARAM lParam)
{
    Record("refuse", code, wParam, lParam);
    return 1;
}

LRESULT Swallowing(int code, WPARAM wParam, LPARAM lParam)
{
    Record("swallow", code, wParam, lParam);
    return 0;
}

// Unhooks itself while the chain is still inside it, so CallNextHookEx has to find the next older
// hook although the current one is already gone.
LRESULT RemovingItself(int code, WPARAM wParam, LPARAM lParam)
{
    Record("self", code, wParam, lParam);
    EXPECT_TRUE(UnhookWindowsHookEx(g_selfRemoving));
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class HookTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_calls.clear();
        // The address of a member serves as a distinct non-null handle; the procedures here only
        // compare it.
        g_expectedWindow = reinterpret_cast<HWND>(&m_window);
        g_expectedCreate = &m_create;
    }
    void TearDown() override
    {
        // A test may have unhooked some of these already, so the result is not checked.
        for (HHOOK hook : m_hooks)
            UnhookWindowsHookEx(hook);
    }

    HHOOK Install(HOOKPROC procedure, DWORD threadId)
    {
        HHOOK hook = SetWindowsHookExA(WH_CBT, procedure, nullptr, threadId);
        EXPECT_NE(hook, nullptr);
        m_hooks.push_back(hook);
        return hook;
    }
    HHOOK Install(HOOKPROC procedure) { return Install(procedure, GetCurrentThreadId()); }

    bool CreateWindow() { return RunCbtCreateWindowHooks(g_expectedWindow, &m_create); }

    std::vector<HHOOK> m_hooks;

private:
    int m_window = 0;
    CREATESTRUCTA m_create{};
};

TEST_F(HookTest, LastInstalledRunsFirstAndPassesOn)
{
    EXPECT_TRUE(CreateWindow()); // no hooks: nothing to ask
    Install(Refusing);
    Install(PassingA);
    Install(PassingB, 0); // every thread, this one included
    EXPECT_FALSE(CreateWindow());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"B", "A", "refuse"}));

    g_calls.clear();
    // The three earlier hooks stay installed beneath these two. If Swallowing passed the call on,
    // Refusing would still be reached and the verdict would be false.
    Install(Swallowing);
    Install(PassingA);
    EXPECT_TRUE(CreateWindow()); // the swallowing hook ends the chain and allows creation
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A", "swallow"}));
}

TEST_F(HookTest, UnhookedProceduresAreNoLongerCalled)
{
    HHOOK refusing = Install(Refusing);
    Install(PassingA);
    EXPECT_TRUE(UnhookWindowsHookEx(refusing));
    EXPECT_TRUE(CreateWindow());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A"}));

    EXPECT_FALSE(UnhookWindowsHookEx(refusing));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HOOK_HANDLE);
    EXPECT_FALSE(UnhookWindowsHookEx(nullptr));
}

TEST_F(HookTest, HookRemovingItselfStillReachesTheNext)
{
    Install(PassingA);
    // Not done through Install, since the hook takes itself out during the first run and leaves
    // nothing for TearDown.
    g_selfRemoving = SetWindowsHookExA(WH_CBT, RemovingItself, nullptr, GetCurrentThreadId());
    Install(PassingB);
    EXPECT_TRUE(CreateWindow());
    // The first run logs B, self, A and the second only B, A.
    EXPECT_TRUE(CreateWindow());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"B", "self", "A", "B", "A"}));
}

TEST_F(HookTest, HooksOfOtherThreadsAreLeftOut)
{
    Install(PassingA);
    // Only the id has to differ from this thread's; were the hook run anyway, the verdict would
    // turn false.
    Install(Refusing, GetCurrentThreadId() + 1);
    EXPECT_TRUE(CreateWindow());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A"}));
}

TEST_F(HookTest, RefusesWhatItCannotHook)
{
    EXPECT_EQ(SetWindowsHookExA(2, PassingA, nullptr, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HOOK_FILTER);
    EXPECT_EQ(SetWindowsHookExA(WH_CBT, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FILTER_PROC);
    // Outside a hook there is nothing to pass on to.
    EXPECT_EQ(CallNextHookEx(nullptr, HCBT_CREATEWND, 0, 0), 0);
}
} // namespace
