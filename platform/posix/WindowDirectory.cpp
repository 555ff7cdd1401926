#include "platform/posix/WindowDirectory.h"

#include "platform/NeverDestroyed.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace WindowDirectory
{
namespace
{
using Clock = std::chrono::steady_clock;

// A peer has this long to hand over its whole message, so a stalled or
// hostile sender cannot freeze our message loop for longer.
constexpr int ServeTimeoutMs = 1000;
// Connections taken per listener and wait round, so one busy window cannot
// starve the rest of the loop.
constexpr int AcceptsPerRound = 16;
// Socket names are reached through /proc/self/fd/<n>/, which leaves about 85
// of sun_path's 108 bytes; titles that do not fit are named by a hash.
constexpr std::size_t MaxTitleKey = 60;

constexpr std::uint32_t RequestMagic = 0x4D58564B; // "KVXM"
constexpr std::uint32_t AnswerMagic = 0x4158564B;  // "KVXA"

struct RequestHeader
{
    std::uint32_t magic;
    std::uint32_t message;
    std::uint64_t dwData;
    std::uint32_t cbData;
    std::uint32_t reserved;
};

struct Answer
{
    std::uint32_t magic;
    std::uint32_t reserved;
    std::int64_t result;
};

struct Listener
{
    HWND window;
    int fd;
    std::string name;
};

struct DirectoryState
{
    bool folderTried = false;
    int folderFd = -1;
    std::vector<Listener> listeners;
    std::vector<IMessageSource*> sources;
    unsigned serial = 0;

    void CloseListeners(bool unlinkSockets)
    {
        for (const Listener& listener : listeners)
        {
            if (unlinkSockets)
                unlinkat(folderFd, listener.name.c_str(), 0);
            close(listener.fd);
        }
        listeners.clear();
    }
};

// Never destroyed: log lines sent while the process exits still find their
// viewer. Sockets are withdrawn at exit by WithdrawAll (see FolderFd).
DirectoryState& State()
{
    static NeverDestroyed<DirectoryState> state;
    return *state;
}

// The self-pipe of Wake. Atomics, because Wake may run in a signal handler.
std::atomic<int> g_wakeRead{-1};
std::atomic<int> g_wakeWrite{-1};

// A forked child must neither serve nor remove its parent's windows.
void ForgetInheritedListeners()
{
    State().CloseListeners(false);
}

int RemainingMs(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<std::int64_t>(0, left.count()));
}

// The folder, opened once and checked through its descriptor so that it
// cannot be swapped underneath us; -1 when it is unusable.
int FolderFd()
{
    DirectoryState& state = State();
    if (state.folderTried)
        return state.folderFd;
    state.folderTried = true;

    std::string path;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/')
        path = std::string(runtime) + "/korvex";
    else
        path = "/tmp/korvex-" + std::to_string(getuid());

    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return -1;
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info
    {
    };
    if (fd < 0 || fstat(fd, &info) != 0)
    {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & 077) != 0)
    {
        // Someone else could read or plant sockets there: share nothing.
        std::fprintf(stderr, "korvex: not sharing windows: %s is not private to this user\n",
                     path.c_str());
        close(fd);
        return -1;
    }
    static bool forkHandler = pthread_atfork(nullptr, nullptr, &ForgetInheritedListeners) == 0;
    // Process exit withdraws what DestroyWindow did not.
    static bool exitHandler = std::atexit(&WithdrawAll) == 0;
    (void)forkHandler;
    (void)exitHandler;
    state.folderFd = fd;
    return fd;
}

std::uint64_t Fnv1a(const std::string& text, std::uint64_t hash)
{
    for (unsigned char c : text)
    {
        hash ^= c;
        hash *= 0x100000001B3ull;
    }
    return hash;
}

// The part of a socket name that stands for the title: "t" and the title
// percent-encoded, or "h" and a 128-bit hash when that is too long.
std::string TitleKey(const std::string& title)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string key = "t";
    for (unsigned char c : title)
    {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '_' || c == '-')
        {
            key += static_cast<char>(c);
        }
        else
        {
            key += '%';
            key += hex[c >> 4];
            key += hex[c & 15];
        }
    }
    if (key.size() <= MaxTitleKey)
        return key;
    char hashed[40];
    std::snprintf(hashed, sizeof hashed, "h%016" PRIx64 "%016" PRIx64,
                  Fnv1a(title, 0xCBF29CE484222325ull), Fnv1a(title, 0x84222325CBF29CE4ull));
    return hashed;
}

// Socket names are "<pid>-<serial>-<title key>".
bool ParseName(const char* name, long& pid, std::string& key)
{
    char* end = nullptr;
    pid = std::strtol(name, &end, 10);
    if (end == name || *end != '-' || pid <= 0)
        return false;
    const char* serial = end + 1;
    std::strtoul(serial, &end, 10);
    if (end == serial || *end != '-' || (end[1] != 't' && end[1] != 'h'))
        return false;
    key = end + 1;
    return true;
}

// Binds and connects go through the folder's descriptor: the address stays
// short whatever the folder's path, and it is the folder we checked.
bool SocketAddress(const std::string& name, sockaddr_un& address)
{
    int folder = FolderFd();
    if (folder < 0)
        return false;
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    int length = std::snprintf(address.sun_path, sizeof address.sun_path, "/proc/self/fd/%d/%s",
                               folder, name.c_str());
    return length > 0 && static_cast<std::size_t>(length) < sizeof address.sun_path;
}

bool PeerIsUs(int fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

// Moves exactly `size` bytes before the deadline; false on error, end of
// stream or time-out.
bool Transfer(int fd, void* data, std::size_t size, bool reading, Clock::time_point deadline)
{
    auto* bytes = static_cast<char*>(data);
    while (size > 0)
    {
        ssize_t done = reading ? recv(fd, bytes, size, MSG_DONTWAIT)
                               : send(fd, bytes, size, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (done > 0)
        {
            bytes += done;
            size -= static_cast<std::size_t>(done);
            continue;
        }
        if (done == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            return false;
        pollfd wait{fd, static_cast<short>(reading ? POLLIN : POLLOUT), 0};
        int left = RemainingMs(deadline);
        if (left == 0 || (poll(&wait, 1, left) < 0 && errno != EINTR))
            return false;
    }
    return true;
}

bool Receive(int fd, void* data, std::size_t size, Clock::time_point deadline)
{
    return Transfer(fd, data, size, true, deadline);
}

bool Deliver(int fd, const void* data, std::size_t size, Clock::time_point deadline)
{
    return Transfer(fd, const_cast<void*>(data), size, false, deadline);
}

// One connection to one of our windows: at most one message, then closed.
// Returns whether a message was handed to the window.
bool ServeConnection(HWND window, int fd)
{
    if (!PeerIsUs(fd))
        return false;
    auto deadline = Clock::now() + std::chrono::milliseconds(ServeTimeoutMs);
    RequestHeader header{};
    // A finder only checks that we are alive and hangs up at once.
    if (!Receive(fd, &header, sizeof header, deadline) || header.magic != RequestMagic ||
        header.message != WM_COPYDATA || header.cbData > MaxCopyData)
    {
        return false;
    }
    // One zero byte more than sent, so a procedure that takes the bytes for
    // a text cannot read past them when the sender left out its zero.
    std::vector<char> bytes(header.cbData + 1u, '\0');
    if (!Receive(fd, bytes.data(), header.cbData, deadline))
        return false;

    COPYDATASTRUCT data{};
    data.dwData = static_cast<ULONG_PTR>(header.dwData);
    data.cbData = header.cbData;
    data.lpData = header.cbData == 0 ? nullptr : bytes.data();
    // The sender's window means nothing in this process, so wParam is 0.
    Answer answer{AnswerMagic, 0,
                  SendMessageA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data))};
    Deliver(fd, &answer, sizeof answer, Clock::now() + std::chrono::milliseconds(ServeTimeoutMs));
    return true;
}

bool ServeListener(int listenFd)
{
    bool handled = false;
    for (int i = 0; i < AcceptsPerRound; ++i)
    {
        // The window may have been destroyed by the previous message.
        const auto& listeners = State().listeners;
        auto it = std::find_if(listeners.begin(), listeners.end(),
                               [&](const Listener& l) { return l.fd == listenFd; });
        if (it == listeners.end())
            break;
        HWND window = it->window;
        int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            break;
        handled = ServeConnection(window, fd) || handled;
        close(fd);
    }
    return handled;
}

void EnsureWakePipe()
{
    if (g_wakeRead.load() >= 0)
        return;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_wakeRead.store(fds[0]);
    g_wakeWrite.store(fds[1]);
}

bool DrainWakePipe()
{
    char sink[64];
    bool woken = false;
    while (read(g_wakeRead.load(), sink, sizeof sink) > 0)
        woken = true;
    return woken;
}

// Without descriptors given, the sources that have none, pumped every round;
// with them, the sources whose descriptor the wait found readable. So an idle
// pass reads no descriptor that has nothing to give.
bool PumpSources(const std::vector<int>* readable = nullptr)
{
    bool handled = false;
    // A source may remove itself (or others) while it is pumped.
    std::vector<IMessageSource*> sources = State().sources;
    for (IMessageSource* source : sources)
    {
        const auto& now = State().sources;
        if (std::find(now.begin(), now.end(), source) == now.end())
            continue;
        const int fd = source->WaitDescriptor();
        const bool due =
            readable == nullptr
                ? fd < 0
                : fd >= 0 && std::find(readable->begin(), readable->end(), fd) != readable->end();
        if (due)
            handled = source->Pump() || handled;
    }
    return handled;
}
} // namespace

bool Publish(HWND window, const std::string& title)
{
    DirectoryState& state = State();
    std::string name =
        std::to_string(getpid()) + "-" + std::to_string(++state.serial) + "-" + TitleKey(title);
    // Bound under a name no finder reads and renamed once listening: a finder
    // that came between bind and listen would be refused and take the socket
    // for a dead one.
    std::string hidden = "." + name;
    sockaddr_un address{};
    if (!SocketAddress(hidden, address))
        return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Names carry our pid, so a leftover of that name is from a dead process.
    unlinkat(state.folderFd, hidden.c_str(), 0);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 16) != 0 ||
        renameat(state.folderFd, hidden.c_str(), state.folderFd, name.c_str()) != 0)
    {
        close(fd);
        unlinkat(state.folderFd, hidden.c_str(), 0);
        return false;
    }
    state.listeners.push_back(Listener{window, fd, name});
    return true;
}

void Withdraw(HWND window)
{
    DirectoryState& state = State();
    for (auto it = state.listeners.begin(); it != state.listeners.end();)
    {
        if (it->window != window)
        {
            ++it;
            continue;
        }
        unlinkat(state.folderFd, it->name.c_str(), 0);
        close(it->fd);
        it = state.listeners.erase(it);
    }
}

void WithdrawAll()
{
    State().CloseListeners(true);
}

std::string FindRemote(const std::string& title)
{
    int folder = FolderFd();
    if (folder < 0)
        return {};
    int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listing >= 0 ? fdopendir(listing) : nullptr;
    if (dir == nullptr)
    {
        if (listing >= 0)
            close(listing);
        return {};
    }
    const std::string wanted = TitleKey(title);
    std::vector<std::string> candidates;
    while (dirent* entry = readdir(dir))
    {
        long pid = 0;
        std::string key;
        // Our own windows are found without the folder.
        if (ParseName(entry->d_name, pid, key) && key == wanted && pid != getpid())
            candidates.push_back(entry->d_name);
    }
    closedir(dir);
    std::sort(candidates.begin(), candidates.end());

    for (const std::string& name : candidates)
    {
        sockaddr_un address{};
        if (!SocketAddress(name, address))
            continue;
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return {};
        int result = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        int error = errno;
        close(fd);
        // A full backlog (EAGAIN) still means someone is listening.
        if (result == 0 || error == EAGAIN)
            return name;
        if (error == ECONNREFUSED)
            unlinkat(folder, name.c_str(), 0);
    }
    return {};
}

bool RemoteExists(const std::string& name)
{
    int folder = FolderFd();
    struct stat info
    {
    };
    return folder >= 0 && fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISSOCK(info.st_mode);
}

std::pair<LRESULT, bool> SendRemote(const std::string& name, const COPYDATASTRUCT& data,
                                    int timeoutMs)
{
    const std::pair<LRESULT, bool> failed{0, false};
    if (data.cbData > MaxCopyData || (data.cbData > 0 && data.lpData == nullptr))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return failed;
    }
    sockaddr_un address{};
    int fd = SocketAddress(name, address) ? socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
    if (fd < 0)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return failed;
    }
    // A blocking connect, bounded by the send time-out, waits out a full backlog.
    timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    {
        if (errno == ECONNREFUSED)
            unlinkat(State().folderFd, name.c_str(), 0);
        close(fd);
        SetLastError(ERROR_INVALID_HANDLE);
        return failed;
    }
    if (!PeerIsUs(fd))
    {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return failed;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);

    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    RequestHeader header{RequestMagic, WM_COPYDATA, static_cast<std::uint64_t>(data.dwData),
                         data.cbData, 0};
    Answer answer{};
    bool ok = Deliver(fd, &header, sizeof header, deadline) &&
              Deliver(fd, data.lpData, data.cbData, deadline) &&
              Receive(fd, &answer, sizeof answer, deadline) && answer.magic == AnswerMagic;
    close(fd);
    if (!ok)
    {
        SetLastError(RemainingMs(deadline) == 0 ? ERROR_TIMEOUT : ERROR_GEN_FAILURE);
        return failed;
    }
    return {static_cast<LRESULT>(answer.result), true};
}

void AddMessageSource(IMessageSource* source)
{
    auto& sources = State().sources;
    if (source != nullptr && std::find(sources.begin(), sources.end(), source) == sources.end())
        sources.push_back(source);
}

void RemoveMessageSource(IMessageSource* source)
{
    auto& sources = State().sources;
    sources.erase(std::remove(sources.begin(), sources.end(), source), sources.end());
}

bool ServeIncoming(int timeoutMs)
{
    EnsureWakePipe();
    auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    std::vector<pollfd> fds;
    for (;;)
    {
        bool handled = PumpSources();

        // Rebuilt every round: a handled message may create or destroy windows.
        const DirectoryState& state = State();
        fds.clear();
        fds.reserve(1 + state.listeners.size() + state.sources.size());
        if (g_wakeRead.load() >= 0)
            fds.push_back(pollfd{g_wakeRead.load(), POLLIN, 0});
        for (const Listener& listener : state.listeners)
            fds.push_back(pollfd{listener.fd, POLLIN, 0});
        bool slicing = false;
        for (const IMessageSource* source : state.sources)
        {
            int fd = source->WaitDescriptor();
            if (fd >= 0)
                fds.push_back(pollfd{fd, POLLIN, 0});
            else
                slicing = true;
        }

        int wait = timeoutMs < 0 ? -1 : RemainingMs(deadline);
        if (handled)
            wait = 0;
        else if (slicing && (wait < 0 || wait > PollSliceMs))
            wait = PollSliceMs;

        int ready = poll(fds.data(), fds.size(), wait);
        if (ready > 0)
        {
            std::vector<int> readyListeners, readySources;
            for (const pollfd& p : fds)
            {
                if ((p.revents & (POLLIN | POLLERR | POLLHUP)) == 0)
                    continue;
                if (p.fd == g_wakeRead.load())
                    handled = DrainWakePipe() || handled;
                else if (std::any_of(state.listeners.begin(), state.listeners.end(),
                                     [&](const Listener& l) { return l.fd == p.fd; }))
                    readyListeners.push_back(p.fd);
                else
                    readySources.push_back(p.fd);
            }
            for (int fd : readyListeners)
                handled = ServeListener(fd) || handled;
            if (!readySources.empty())
                handled = PumpSources(&readySources) || handled;
        }
        if (handled)
            return true;
        if (timeoutMs == 0 || (timeoutMs > 0 && RemainingMs(deadline) == 0))
            return false;
    }
}

void Wake()
{
    // The pipe is non-blocking: when it is full, a wake-up is pending anyway.
    int fd = g_wakeWrite.load();
    if (fd >= 0)
    {
        char byte = 1;
        ssize_t ignored = write(fd, &byte, 1);
        (void)ignored;
    }
}
} // namespace WindowDirectory
