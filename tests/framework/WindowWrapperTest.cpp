/*
 * Checks how a window being created gets tied to a C++ wrapper object, and how that tie ends.
 * BeginCreate puts the object in a slot, a hook gives the next window created to that object, and
 * a map shared through a named file mapping leads from the window handle back to it. From then on
 * messages go through the wrapper's WindowProc to the class's own procedure, and both sides record
 * what they see. The slot's address and the map's name can be known outside the wrapper code, so
 * the later cases start child processes with strange values in both places.
 */
#include "framework/WindowWrapper.h"

#include "platform/Environment.h"
#include "platform/FileMapping.h"
#include "platform/Files.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const char TestClass[] = "KorvexWrapperTest";
const char CreatingWnd[] = "OzmiCWnd-CreatingWnd";
const char Helper[] = "OzmiCWnd-WNDHELPER";
// A message private to this class. ClassProc answers it with 100 and more, DefWindowProcA with 0,
// so the result tells which of them a message reached.
constexpr UINT Ping = WM_USER + 1;

// Messages the class's own procedure saw.
std::vector<UINT> g_classMessages;

LRESULT ClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_classMessages.push_back(message);
    if (message == Ping)
        return 100 + static_cast<LRESULT>(wParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// The static registers the class once per process, since a second try with the same name would
// fail. A child process started by a death test has to register it for itself.
void RegisterTestClass()
{
    static bool registered = []
    {
        WNDCLASSA cls{};
        cls.lpfnWndProc = &ClassProc;
        cls.lpszClassName = TestClass;
        return RegisterClassA(&cls) != 0;
    }();
    ASSERT_TRUE(registered);
}

// Makes the window without touching a wrapper, so only an object already waiting in the slot can
// become tied to it.
HWND CreateTestWindow()
{
    return CreateWindowExA(0, TestClass, "wrapped", 0, 0, 0, 64, 64, nullptr, nullptr, nullptr,
                           nullptr);
}

bool IsSet(const char* variable)
{
    char buffer[MAX_PATH];
    // The call returns the length of the value, so a variable that is set but empty counts as not
    // set.
    return GetEnvironmentVariableA(variable, buffer, sizeof buffer) != 0;
}

std::string Value(const char* variable)
{
    // Starts out empty so that a variable that is not set gives an empty string.
    char buffer[MAX_PATH] = "";
    GetEnvironmentVariableA(variable, buffer, sizeof buffer);
    return buffer;
}

class RecordingWnd : public OzmiCWnd
{
public:
    std::vector<UINT> messages;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        messages.push_back(message);
        if (message == Ping)
        {
            // While a message is being handled, the wrapper's current message must be that same
            // one.
            EXPECT_EQ(GetCurrentMessage().wParam, wParam);
        }
        // The base class passes the message on to the procedure the window had before. Without
        // this call the class would see nothing.
        return OzmiCWnd::WindowProc(message, wParam, lParam);
    }

    bool Saw(UINT message) const
    {
        for (UINT seen : messages)
            if (seen == message)
                return true;
        return false;
    }
};

class WindowWrapperTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTestClass();
        g_classMessages.clear();
    }
    void TearDown() override
    {
        for (HWND window : m_windows)
            if (IsWindow(window))
                DestroyWindow(window);
    }

    HWND Keep(HWND window)
    {
        m_windows.push_back(window);
        return window;
    }

    std::vector<HWND> m_windows;
};

// Null means either that there is no shared map or that the window is not in it. Tests that care
// about the difference ask GetShared themselves.
OzmiCWnd* MappedObject(HWND window)
{
    CWndMap* map = CWndMap::GetShared();
    OzmiCWnd* object = nullptr;
    if (map == nullptr || !map->Find(window, &object))
        return nullptr;
    return object;
}

TEST_F(WindowWrapperTest, HookTiesTheNextWindowToTheObjectInTheSlot)
{
    RecordingWnd wrapper;
    wrapper.BeginCreate();
    HWND window = Keep(CreateTestWindow());
    ASSERT_NE(window, nullptr);

    EXPECT_EQ(wrapper.GetHwnd(), window);
    EXPECT_EQ(MappedObject(window), &wrapper);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)),
              &OzmiCWnd::WrapperWindowProc);
    EXPECT_EQ(wrapper.GetOldWndProc(), &ClassProc);
    // Caught before the first message, so the object sees the creation too,
    // and passes everything on to the class's procedure.
    EXPECT_TRUE(wrapper.Saw(WM_NCCREATE));
    EXPECT_TRUE(wrapper.Saw(WM_CREATE));
    // Equal lists show that each message went through the wrapper once and reached the class once,
    // in the same order. SetUp empties the class's list for this.
    EXPECT_EQ(g_classMessages, wrapper.messages);

    // ClassProc answers 100 + 7, so the wrapper handed back the result and wParam unchanged.
    EXPECT_EQ(SendMessageA(window, Ping, 7, 8), 107);
    EXPECT_EQ(wrapper.messages.back(), Ping);
    EXPECT_EQ(wrapper.GetLastMessage().hwnd, window);
    EXPECT_EQ(wrapper.GetLastMessage().message, Ping);
    EXPECT_EQ(wrapper.GetLastMessage().lParam, 8);

    // The slot was emptied: the next window belongs to nobody.
    HWND plain = Keep(CreateTestWindow());
    // A window made without a new BeginCreate keeps the class's procedure and does not take the
    // wrapper away from its first window.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(plain, GWLP_WNDPROC)), &ClassProc);
    EXPECT_EQ(MappedObject(plain), nullptr);
    EXPECT_EQ(wrapper.GetHwnd(), window);
}

TEST_F(WindowWrapperTest, SlotIsPublishedAsADecimalAddress)
{
    RecordingWnd wrapper;
    HWND window = Keep(wrapper.Create(0, TestClass, "wrapped", 0, 0, 0, 64, 64, nullptr, nullptr,
                                      nullptr, nullptr));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(wrapper.GetHwnd(), window);

    std::string slot = Value(CreatingWnd);
    ASSERT_FALSE(slot.empty());
    // The address is printed as a signed number, so a minus sign is allowed as well.
    EXPECT_EQ(slot.find_first_not_of("-0123456789"), std::string::npos) << slot;
    EXPECT_FALSE(IsSet(Helper));

    // The map lives in this process at a full 64-bit address, found by name.
    char name[64];
    // The mapping's name ends in the process id in hexadecimal: process 4660 would look for
    // Ozmi_CWND_HELPER_1234.
    std::snprintf(name, sizeof name, "Ozmi_CWND_HELPER_%x",
                  static_cast<unsigned>(GetCurrentProcessId()));
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, name);
    EXPECT_NE(mapping, nullptr);
    if (mapping != nullptr)
        CloseHandle(mapping);
}

TEST_F(WindowWrapperTest, ObjectThatAlreadyHasAWindowIsMovedWithALogLine)
{
    RecordingWnd wrapper;
    HWND first = Keep(
        wrapper.Create(0, TestClass, "one", 0, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr));
    ASSERT_NE(first, nullptr);

    LogCapture log;
    HWND second = Keep(
        wrapper.Create(0, TestClass, "two", 0, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr));
    ASSERT_NE(second, nullptr);

    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"OVERRIDE HWND!!!!\n"}));
    EXPECT_EQ(wrapper.GetHwnd(), second);
    // The first window still maps to the object, but the object no longer
    // answers for it: its messages go to DefWindowProcA.
    wrapper.messages.clear();
    // The result is 0 and not 101, so the message reached neither the wrapper nor the class's own
    // procedure. The second window gives 100 + 1.
    EXPECT_EQ(SendMessageA(first, Ping, 1, 0), 0);
    EXPECT_TRUE(wrapper.messages.empty());
    EXPECT_EQ(SendMessageA(second, Ping, 1, 0), 101);
}

TEST_F(WindowWrapperTest, DestroyedWindowOrObjectLeavesTheMap)
{
    auto* wrapper = new RecordingWnd;
    HWND window = Keep(
        wrapper->Create(0, TestClass, "w", 0, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr));
    ASSERT_NE(window, nullptr);
    // The object goes before its window here. Its destructor must take it out of the map and give
    // the window its old procedure back, or the next message would reach a deleted object.
    delete wrapper;
    EXPECT_EQ(MappedObject(window), nullptr);
    // Back on the class's own procedure.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)), &ClassProc);
    EXPECT_EQ(SendMessageA(window, Ping, 2, 0), 102);

    RecordingWnd kept;
    HWND other =
        kept.Create(0, TestClass, "w", 0, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(DestroyWindow(other));
    // WM_NCDESTROY is the last message a window gets. The wrapper still sees it, and afterwards
    // holds no handle and has no entry in the map.
    EXPECT_TRUE(kept.Saw(WM_NCDESTROY));
    EXPECT_EQ(kept.GetHwnd(), nullptr);
    EXPECT_EQ(MappedObject(other), nullptr);
}

// The object waits in the slot and dies before a window is made. If its address stayed there, the
// hook would tie the next window to a dead object.
TEST_F(WindowWrapperTest, ObjectDeletedBeforeItsWindowWasMadeLeavesTheSlot)
{
    {
        RecordingWnd gone;
        gone.BeginCreate();
    }
    HWND window = Keep(CreateTestWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)), &ClassProc);
}

TEST(CWndMapTest, SetUpdatesFindsAndRemoves)
{
    CWndMap map;
    RecordingWnd a;
    RecordingWnd b;
    // The map uses handles only as keys here, so small numbers can stand for windows that do not
    // exist.
    auto window = [](std::uintptr_t n) { return reinterpret_cast<HWND>(n); };

    EXPECT_TRUE(map.Set(window(1), &a));
    EXPECT_TRUE(map.Set(window(2), &b));
    EXPECT_TRUE(map.Set(window(3), &a));
    EXPECT_TRUE(map.Set(window(1), &b)); // update, no new node
    // Windows 1 and 2 now lead to the second object and window 3 to the first. The fourth Set
    // replaced an entry, which leaves 3.
    EXPECT_EQ(map.GetCount(), 3u);

    OzmiCWnd* found = nullptr;
    ASSERT_TRUE(map.Find(window(1), &found));
    EXPECT_EQ(found, &b);
    EXPECT_FALSE(map.Find(window(9), &found));

    map.Remove(window(2));
    // Window 2 is already gone and this takes out window 3, the only one left with the first
    // object, so window 1 remains.
    map.RemoveObject(&a);
    EXPECT_EQ(map.GetCount(), 1u);
    // Find accepts a null result pointer when only the presence of a window matters.
    EXPECT_TRUE(map.Find(window(1), nullptr));
    map.Remove(window(1));
    // Removing a window that is no longer there changes nothing.
    map.Remove(window(1));
    EXPECT_EQ(map.GetCount(), 0u);
}

// The names are per process, so the cases that start with strange values run
// in a fresh copy of this program.
class WindowWrapperProcessTest : public WindowWrapperTest
{
protected:
    void SetUp() override
    {
        WindowWrapperTest::SetUp();
        // In this style the child starts the program afresh instead of going on from a copy of the
        // parent, so start-up code runs again with the environment the parent has set.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

// Exits 0 when a wrapper still ties its window to itself and, with an
// unusable map, that nothing was dereferenced on the way.
[[noreturn]] void CreateWrappedWindowAndExit(bool expectMap)
{
    RegisterTestClass();
    RecordingWnd wrapper;
    HWND window =
        wrapper.Create(0, TestClass, "w", 0, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
    // The window must be tied to the wrapper whether or not the map can be used. Only the way its
    // messages travel differs between the two cases below.
    bool ok = window != nullptr && wrapper.GetHwnd() == window;
    if (expectMap)
        ok = ok && MappedObject(window) == &wrapper && SendMessageA(window, Ping, 3, 0) == 103 &&
             wrapper.Saw(Ping);
    else
        ok = ok && CWndMap::GetShared() == nullptr && SendMessageA(window, Ping, 3, 0) == 0;
    // Ends the child at once, so the rest of the test body does not run in it. The parent sees
    // only this status.
    std::exit(ok ? 0 : 1);
}

TEST_F(WindowWrapperProcessTest, NamesInheritedFromAParentAreClearedAtStart)
{
    // The child runs this test body again: only the parent sets the names,
    // which the child inherits and must not use.
    const char parentMarker[] = "KorvexWrapperTestParent";
    bool isChild = IsSet(parentMarker);
    // Without the marker the child would set both names again when it runs this body, and the
    // check for exit status 2 would find them.
    if (!isChild)
    {
        SetEnvironmentVariableA(parentMarker, "1");
        SetEnvironmentVariableA(CreatingWnd, "4096");
        SetEnvironmentVariableA(Helper, "x");
    }
    EXPECT_EXIT(
        {
            if (IsSet(CreatingWnd) || IsSet(Helper))
                std::exit(2);
            CreateWrappedWindowAndExit(true);
        },
        testing::ExitedWithCode(0), "");
    // The parent has to clear all three, since its environment outlives this test and would be
    // inherited by later children.
    SetEnvironmentVariableA(parentMarker, nullptr);
    SetEnvironmentVariableA(CreatingWnd, nullptr);
    SetEnvironmentVariableA(Helper, nullptr);
}

TEST_F(WindowWrapperProcessTest, SlotAddressSetLaterIsNotTrusted)
{
    struct Case
    {
        const char* value;
    };
    // The values are a small address, a negative number, text without digits, a number with text
    // after it, and an empty string.
    const Case cases[] = {{"4096"}, {"-1"}, {"garbage"}, {"12x"}, {""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        // BeginCreate must replace the value with the address of the real slot, or the child exits
        // with 3. The first wrapper is still waiting in the slot when CreateWrappedWindowAndExit
        // makes a second, and the window must go to the second. The variable is changed in the
        // child only, so each case starts clean.
        EXPECT_EXIT(
            {
                SetEnvironmentVariableA(CreatingWnd, c.value);
                RecordingWnd wrapper;
                wrapper.BeginCreate();
                // The variable now names the slot actually used.
                if (Value(CreatingWnd) == c.value)
                    std::exit(3);
                wrapper.BeginCreate();
                CreateWrappedWindowAndExit(true);
            },
            testing::ExitedWithCode(0), "");
    }
}

TEST_F(WindowWrapperProcessTest, ForeignMappingContentIsNeverFollowed)
{
    struct Case
    {
        const char* what;
        // Six words make 24 bytes: 4 for the tag, 4 for the process id and 8 for each address, low
        // word first, so 0x1000, 0 reads as 0x1000.
        std::uint32_t words[6];
    };
    // Little-endian words: tag, process id (0: this one, patched below),
    // then two 64-bit addresses.
    const Case cases[] = {
        {"zeros", {0, 0, 0, 0, 0, 0}},
        {"another process", {0x57434F5A, 1, 0x1000, 0, 0x2000, 0}},
        {"no tag", {0x12345678, 0, 0x1000, 0, 0x2000, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The child creates the mapping under the name the wrapper will look for, before the
        // wrapper needs it. The handle is left open so that the name lives on after the view is
        // unmapped. This process's id goes in only where the tag is not zero, so the "no tag" case
        // differs in the tag alone and the zeros stay zeros. Following either address would crash
        // the child, which then could not exit with 0; status 4 means the mapping itself could not
        // be set up.
        EXPECT_EXIT(
            {
                char name[64];
                std::snprintf(name, sizeof name, "Ozmi_CWND_HELPER_%x",
                              static_cast<unsigned>(GetCurrentProcessId()));
                HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                                    0, sizeof c.words, name);
                void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof c.words);
                if (view == nullptr)
                    std::exit(4);
                std::uint32_t words[6];
                std::memcpy(words, c.words, sizeof words);
                if (words[1] == 0 && words[0] != 0)
                    words[1] = GetCurrentProcessId();
                std::memcpy(view, words, sizeof words);
                UnmapViewOfFile(view);
                CreateWrappedWindowAndExit(false);
            },
            testing::ExitedWithCode(0), "");
    }
}
} // namespace
