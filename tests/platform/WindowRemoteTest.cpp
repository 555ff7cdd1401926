// Windows of another process: finding them by title, WM_COPYDATA across the
// process boundary, stale sockets, and peers that misbehave. The other
// process is a fork of the test that opens windows and reports what they
// receive through a pipe.

#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <signal.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Runs window messages between real processes. RemoteProcess forks a child that opens titled
// windows, signals through one pipe when they exist and reports each WM_COPYDATA through another,
// while the parent finds the windows by title and sends to them. Later tests turn the roles round:
// the test's own window is served while raw socket peers send it broken input. Windows are reached
// through socket files named after the owner's process id, so the tests also watch that folder to
// see when sockets appear and go.
constexpr const char* RemoteClass = "KorvexRemoteTest";
// An array and not a pointer, so that sizeof gives 5 with the terminator; the sender and
// ReportingProc both compare and send that length.
constexpr char QuitText[] = "quit";
// Set in the child after the fork; the parent's copy stays -1.
int g_reportFd = -1;

// XDG_RUNTIME_DIR must be set, since its value goes straight into a path.
fs::path WindowFolder()
{
    return fs::path(std::getenv("XDG_RUNTIME_DIR")) / "korvex";
}

// Socket names start with the process id and a dash. Matching the dash too keeps process 12 from
// claiming the files of 123. With the error_code a missing folder gives an empty list and does not
// throw.
std::vector<std::string> SocketsOf(pid_t pid)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(WindowFolder(), error))
    {
        std::string name = entry.path().filename().string();
        if (name.rfind(std::to_string(pid) + "-", 0) == 0)
            names.push_back(name);
    }
    return names;
}

// Child side: report each WM_COPYDATA as cbData, dwData and the bytes;
// answer with cbData + 1000; "quit" ends the child's message loop.
LRESULT ReportingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_COPYDATA)
        return DefWindowProcA(window, message, wParam, lParam);
    const auto& data = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    std::uint32_t size = data.cbData;
    std::uint64_t tag = data.dwData;
    // The report is 4 bytes of size, 8 bytes of tag, then the data. RemoteProcess::Read takes them
    // in the same order and widths, so both sides must change together.
    std::string report(reinterpret_cast<const char*>(&size), sizeof size);
    report.append(reinterpret_cast<const char*>(&tag), sizeof tag);
    report.append(static_cast<const char*>(data.lpData), data.cbData);
    // The sender is still waiting for its answer here and reads the pipe afterwards, so the whole
    // report must fit in the pipe's buffer or both sides would wait for each other.
    if (write(g_reportFd, report.data(), report.size()) != static_cast<ssize_t>(report.size()))
        _exit(20);
    // The message loop ends later with code 3; this message is still answered first, with 5 + 1000
    // = 1005.
    if (data.cbData == sizeof QuitText && std::memcmp(data.lpData, QuitText, sizeof QuitText) == 0)
        PostQuitMessage(3);
    return static_cast<LRESULT>(data.cbData) + 1000;
}

struct Report
{
    std::uint32_t cbData = 0;
    std::uint64_t dwData = 0;
    std::string bytes;
};

// Owns one forked child and the reading end of its report pipe. Ready() must be checked before
// use: it stays false when a pipe, the fork or any of the child's windows failed.
class RemoteProcess
{
public:
    explicit RemoteProcess(const std::vector<std::string>& titles)
    {
        int ready[2];
        int report[2];
        if (pipe(ready) != 0 || pipe(report) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0)
        {
            close(ready[0]);
            close(report[0]);
            g_reportFd = report[1];
            // Never returns, so the child cannot run on into the parent's half of the constructor
            // or into the tests.
            RunChild(titles, ready[1]);
        }
        // The parent must drop its own writing ends. While it held them, a read would never see
        // the end of the pipe after the child died, and would block for good.
        close(ready[1]);
        close(report[1]);
        m_report = report[0];
        char byte = 0;
        // Blocks until all of the child's windows exist. A child that exits early closes the pipe,
        // and the read then gives 0.
        m_ready = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
    }

    ~RemoteProcess()
    {
        if (m_pid > 0)
        {
            // SIGKILL also ends a child that is stopped, as the one in the frozen receiver test
            // may be.
            kill(m_pid, SIGKILL);
            Wait();
        }
        if (m_report >= 0)
            close(m_report);
    }

    bool Ready() const { return m_ready; }
    pid_t Pid() const { return m_pid; }

    bool Read(Report& report)
    {
        std::uint32_t size = 0;
        if (!ReadAll(&size, sizeof size) || !ReadAll(&report.dwData, sizeof report.dwData))
            return false;
        report.cbData = size;
        report.bytes.resize(size);
        return ReadAll(report.bytes.data(), size);
    }

    // Returns the child's exit code, 128 plus the signal number if a signal ended it (137 for
    // SIGKILL), or -1 if there is nothing to wait for. Resetting m_pid keeps the destructor from
    // signalling a process id that may have been given to another process.
    int Wait()
    {
        int status = 0;
        if (m_pid <= 0 || waitpid(m_pid, &status, 0) != m_pid)
            return -1;
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // Needs a child that has not been waited for: kill with -1 would address every process the
    // caller may signal.
    void Kill()
    {
        kill(m_pid, SIGKILL);
        Wait();
    }

private:
    // Each way to fail has its own exit code: 10 for a window that is missing or not shared, 11
    // for the ready byte, 12 for a failed GetMessageA, and 20 from ReportingProc. A normal end
    // gives the code passed to PostQuitMessage.
    [[noreturn]] static void RunChild(const std::vector<std::string>& titles, int readyFd)
    {
        WNDCLASSA cls{};
        cls.lpfnWndProc = &ReportingProc;
        cls.lpszClassName = RemoteClass;
        RegisterClassA(&cls);
        std::vector<HWND> windows;
        for (const std::string& title : titles)
        {
            windows.push_back(CreateWindowExA(0, RemoteClass, title.c_str(), 0, 0, 0, 0, 0, nullptr,
                                              nullptr, nullptr, nullptr));
            if (windows.back() == nullptr || !IsWindowShared(windows.back()))
                _exit(10);
        }
        char byte = 1;
        // Sent only after the last window is open, so the parent can search for any title at once.
        if (write(readyFd, &byte, 1) != 1)
            _exit(11);
        MSG msg{};
        BOOL result = 0;
        while ((result = GetMessageA(&msg, nullptr, 0, 0)) > 0)
            DispatchMessageA(&msg);
        for (HWND window : windows)
            DestroyWindow(window);
        // _exit: the test program's own exit code belongs to the parent.
        _exit(result == 0 ? static_cast<int>(msg.wParam) : 12);
    }

    // A pipe may hand over a large report in pieces, so this reads until the full size is there.
    // End of pipe and errors both give false; a size of 0 succeeds without reading, which an empty
    // message needs.
    bool ReadAll(void* data, std::size_t size)
    {
        auto* bytes = static_cast<char*>(data);
        while (size > 0)
        {
            ssize_t done = read(m_report, bytes, size);
            if (done <= 0)
                return false;
            bytes += done;
            size -= static_cast<std::size_t>(done);
        }
        return true;
    }

    pid_t m_pid = -1;
    int m_report = -1;
    bool m_ready = false;
};

LRESULT Send(HWND window, ULONG_PTR tag, const std::string& bytes)
{
    COPYDATASTRUCT data{tag, static_cast<DWORD>(bytes.size()), const_cast<char*>(bytes.data())};
    return SendMessageA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

TEST(WindowRemoteTest, CopyDataReachesAWindowOfAnotherProcess)
{
    RemoteProcess remote({"Remote Viewer"});
    ASSERT_TRUE(remote.Ready());
    HWND window = FindWindowA(nullptr, "Remote Viewer");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(FindWindowA(nullptr, "Remote Viewer"), window) << "one handle per window";
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(FindWindowA(nullptr, "Remote"), nullptr);

    struct Case
    {
        ULONG_PTR tag;
        std::string bytes;
    };
    // Lengths are given explicitly because the data holds zero bytes: the first text is 12 bytes
    // with its final zero. The other rows cover a large tag, an empty message and a big one.
    const Case cases[] = {
        {0, std::string("[Warning]x\n\0", 12)},
        {0xDEADBEEF, std::string("\0\1\2\xff", 4)},
        {7, std::string()},
        {1, std::string(60000, 'z')}, // still fits the report pipe
    };
    for (const Case& c : cases)
    {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(Send(window, c.tag, c.bytes), static_cast<LRESULT>(c.bytes.size()) + 1000);
        // The error was cleared beforehand, so this shows that a successful send leaves it alone.
        EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
        Report report;
        ASSERT_TRUE(remote.Read(report));
        EXPECT_EQ(report.cbData, c.bytes.size());
        EXPECT_EQ(report.dwData, c.tag);
        // Compared as a plain bool so that a mismatch does not print 60000 bytes.
        EXPECT_TRUE(report.bytes == c.bytes);
    }

    // Other messages carry pointers that mean nothing over there.
    EXPECT_EQ(SendMessageA(window, WM_USER, 1, 2), 0);
    EXPECT_EQ(SendMessageA(window, WM_COPYDATA, 0, 0), 0);
    // One byte more than 1 MiB, with a pointer to an empty string behind it. The send has to be
    // refused on the size alone, before any data is read.
    COPYDATASTRUCT tooBig{0, (1u << 20) + 1, const_cast<char*>("")};
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(SendMessageA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&tooBig)), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    EXPECT_EQ(Send(window, 0, std::string(QuitText, sizeof QuitText)), 1005);
    // The 3 comes from PostQuitMessage in ReportingProc, by way of the child's message loop and
    // its exit code.
    EXPECT_EQ(remote.Wait(), 3);
    EXPECT_TRUE(SocketsOf(remote.Pid()).empty()) << "DestroyWindow withdraws the socket";
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(FindWindowA(nullptr, "Remote Viewer"), nullptr);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(Send(window, 0, "late"), 0);
    EXPECT_NE(GetLastError(), ERROR_SUCCESS);
}

TEST(WindowRemoteTest, TitlesOfEveryShapeAreFoundExactly)
{
    // The literal with the umlaut is split because "e" is a hex digit and would be read as part of
    // the escape. The two long titles exceed the 255 bytes a Linux file name may have and differ
    // only in their last byte, so cutting them short would mix them up.
    const std::vector<std::string> titles = {
        "TraceDock V2",
        "a/b c%d.e",
        "Gr\xfc\xdf"
        "e",
        "",
        std::string(300, 'L'),
        std::string(300, 'L') + "M",
    };
    RemoteProcess remote(titles);
    ASSERT_TRUE(remote.Ready());
    std::vector<HWND> found;
    for (const std::string& title : titles)
    {
        HWND window = FindWindowA(nullptr, title.c_str());
        EXPECT_NE(window, nullptr) << title;
        for (HWND other : found)
            EXPECT_NE(window, other) << title;
        found.push_back(window);
    }
    // Near misses: two titles without their last character and one in the wrong case.
    for (const char* missing : {"TraceDock V", "a/b c%d.", "tracedock v2"})
        EXPECT_EQ(FindWindowA(nullptr, missing), nullptr) << missing;
    EXPECT_EQ(SocketsOf(remote.Pid()).size(), titles.size());
}

TEST(WindowRemoteTest, SocketsOfADeadProcessAreRemoved)
{
    RemoteProcess remote({"Doomed"});
    ASSERT_TRUE(remote.Ready());
    HWND window = FindWindowA(nullptr, "Doomed");
    ASSERT_NE(window, nullptr);
    // Kept now, because Kill resets the stored id to -1.
    pid_t pid = remote.Pid();
    remote.Kill();
    ASSERT_EQ(SocketsOf(pid).size(), 1u) << "a killed process leaves its socket";

    // A send to the handle found earlier fails and clears the way ...
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(Send(window, 0, "x"), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_TRUE(SocketsOf(pid).empty());

    // ... and so does a search.
    RemoteProcess second({"Doomed"});
    ASSERT_TRUE(second.Ready());
    pid = second.Pid();
    second.Kill();
    EXPECT_EQ(FindWindowA(nullptr, "Doomed"), nullptr);
    EXPECT_TRUE(SocketsOf(pid).empty());
}

TEST(WindowRemoteTest, AStoppedReceiverDoesNotHangTheSender)
{
    RemoteProcess remote({"Frozen"});
    ASSERT_TRUE(remote.Ready());
    HWND window = FindWindowA(nullptr, "Frozen");
    ASSERT_NE(window, nullptr);
    // The process still exists and its socket can still be connected to, but nobody reads or
    // answers.
    kill(remote.Pid(), SIGSTOP);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(Send(window, 0, "anyone there?"), 0);
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);

    // With a limit of its own the sender waits that long instead.
    COPYDATASTRUCT data{0, 3, const_cast<char*>("hi")};
    // A recognisable value, to prove below that a timed-out send does not touch the answer.
    DWORD_PTR answer = 7;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SendMessageTimeoutA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                  SMTO_ABORTIFHUNG, 200, &answer),
              FALSE);
    // Far above the 200 ms limit, so a slow machine does not fail the test.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    EXPECT_EQ(answer, 7u);
    kill(remote.Pid(), SIGCONT);
}

TEST(WindowRemoteTest, SendWithATimeLimitGivesTheAnswer)
{
    RemoteProcess remote({"Answering"});
    ASSERT_TRUE(remote.Ready());
    HWND window = FindWindowA(nullptr, "Answering");
    ASSERT_NE(window, nullptr);
    COPYDATASTRUCT data{0, 3, const_cast<char*>("hi")};
    DWORD_PTR answer = 0;
    EXPECT_EQ(SendMessageTimeoutA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                  SMTO_BLOCK | SMTO_ABORTIFHUNG, 5000, &answer),
              TRUE);
    EXPECT_EQ(answer, 1003u); // what the remote window answers: cbData + 1000
}

// The serving side, faced with peers that connect to our own window directly.
int g_received = 0;

// Answers 1 to each WM_COPYDATA and counts it. Tag 99 also ends the message loop with code 4,
// which lets the test wait in GetMessageA for one known message.
LRESULT CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA)
    {
        ++g_received;
        if (reinterpret_cast<const COPYDATASTRUCT*>(lParam)->dwData == 99)
            PostQuitMessage(4);
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Returns a connected socket that the caller must close, or -1 if the path does not fit with its
// terminator or nobody listens there.
int ConnectTo(const std::string& name)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = (WindowFolder() / name).string();
    if (path.size() >= sizeof address.sun_path)
        return -1;
    std::strcpy(address.sun_path, path.c_str());
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    {
        close(fd);
        return -1;
    }
    return fd;
}

// Builds the 24-byte header by hand: magic at 0, message at 4, an 8-byte tag of zero at 8, the
// data size at 16, and four zero bytes at the end. Numbers go in the machine's own byte order.
std::string Header(std::uint32_t magic, std::uint32_t message, std::uint32_t cbData)
{
    std::string header(24, '\0');
    std::uint64_t tag = 0;
    std::memcpy(&header[0], &magic, 4);
    std::memcpy(&header[4], &message, 4);
    std::memcpy(&header[8], &tag, 8);
    std::memcpy(&header[16], &cbData, 4);
    return header;
}

TEST(WindowRemoteTest, GarbageFromAPeerIsDroppedAndServingGoesOn)
{
    WNDCLASSA cls{};
    cls.lpfnWndProc = &CountingProc;
    cls.lpszClassName = "KorvexServedTest";
    ASSERT_NE(RegisterClassA(&cls), 0);
    HWND window = CreateWindowExA(0, "KorvexServedTest", "Served", 0, 0, 0, 0, 0, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_TRUE(IsWindowShared(window));
    std::vector<std::string> names = SocketsOf(getpid());
    ASSERT_EQ(names.size(), 1u);

    const std::uint32_t magic = 0x4D58564B;
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // Each row breaks off or goes wrong at a different point. The 18 bytes of text are already
    // less than a header, and the row before the last announces nearly 4 GiB but brings three
    // bytes.
    const Case cases[] = {
        {"nothing at all", ""},
        {"text", "GET / HTTP/1.0\r\n\r\n"},
        {"a short header", Header(magic, WM_COPYDATA, 4).substr(0, 10)},
        {"a message other than WM_COPYDATA", Header(magic, WM_USER, 0)},
        {"more bytes than allowed", Header(magic, WM_COPYDATA, 0xFFFFFFF0u) + "abc"},
        {"fewer bytes than announced", Header(magic, WM_COPYDATA, 100) + "abc"},
    };
    g_received = 0;
    for (const Case& c : cases)
    {
        int fd = ConnectTo(names[0]);
        ASSERT_GE(fd, 0) << c.what;
        // MSG_NOSIGNAL turns a closed connection into an error result; otherwise SIGPIPE would end
        // the test program.
        EXPECT_EQ(send(fd, c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(c.bytes.size()));
        // The peer stays connected and silent: serving gives up after a while.
        MSG msg{};
        // The window is served from inside this call, on the same thread. The connection and its
        // bytes wait in the kernel until then.
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
        char answer = 0;
        ssize_t got = recv(fd, &answer, 1, MSG_DONTWAIT);
        // A close reads as 0, or as ECONNRESET when the other side closed with bytes still unread.
        // Serving is over by now, so the read need not wait.
        EXPECT_TRUE(got == 0 || (got < 0 && errno == ECONNRESET))
            << c.what << ": closed without an answer";
        close(fd);
    }
    EXPECT_EQ(g_received, 0);

    // A good message from another process still gets through afterwards.
    pid_t child = fork();
    if (child == 0)
    {
        // The child's copy of the window must not answer for the real one;
        // destroying it must not withdraw the parent's socket either.
        DestroyWindow(window);
        HWND served = FindWindowA(nullptr, "Served");
        COPYDATASTRUCT data{99, 2, const_cast<char*>("x")};
        // _exit keeps the child from running the rest of the test program; the parent checks the
        // code below.
        _exit(served && SendMessageA(served, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)) == 1
                  ? 0
                  : 1);
    }
    MSG msg{};
    // The parent has to take messages before it waits for the child, since the child's send is
    // answered from within this call. FALSE is the quit that tag 99 caused.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.wParam, 4u);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(g_received, 1);
    DestroyWindow(window);
    EXPECT_TRUE(SocketsOf(getpid()).empty());
    UnregisterClassA("KorvexServedTest", nullptr);
}
} // namespace
