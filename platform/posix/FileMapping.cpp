/*
 * Implements Windows shared memory mappings on POSIX shared memory, with memfd for unnamed ones.
 * Creating or opening yields a handle to a MappingObject, and mapping a view adds a second kind of
 * reference to the same object. When the last handle or view goes, Release closes the descriptor
 * and, in the creating process, removes the name. One lock in Mappings guards the tables and the
 * reference counts.
 */
#include "platform/FileMapping.h"

#include "platform/Clock.h"
#include "platform/NeverDestroyed.h"
#include "platform/posix/KernelObject.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// Every process that holds a named object keeps a shared flock on it. A name
// that nobody holds a lock on belongs to a process that died without removing
// it: the kernel dropped its lock, and the name is treated as absent.

namespace
{
constexpr DWORD ERROR_INVALID_ADDRESS = 487;

// Held once per named object in this process, however many handles are opened to it. Release
// deletes it when the count falls to zero.
struct MappingObject
{
    std::string shmName; // empty for an unnamed object
    int fd = -1;
    std::uint64_t size = 0;
    // Compared with getpid, so a forked child that inherits this record does not remove its
    // parent's name.
    pid_t creator = 0; // the process that must remove the name; 0 when opened
    bool removed = false;
    int references = 0; // handles and views of this process
};

struct View
{
    // Counted in the object's references, so a view outlives the handle it was made from.
    MappingObject* object;
    // The mapped length, kept because munmap needs it and the Windows call does not pass it.
    std::size_t bytes;
};

struct Mappings
{
    std::mutex lock;
    // Entries here are not counted as references; Release erases them before deleting the object.
    std::map<std::string, MappingObject*> byName;
    std::map<const void*, View> views;
};

// Never destroyed: handles may still be closed by other static destructors at exit.
Mappings& State()
{
    static NeverDestroyed<Mappings> state;
    return *state;
}

class MappingHandle : public KernelObject
{
public:
    MappingHandle(MappingObject* object, bool writable) : m_object(object), m_writable(writable) {}
    ~MappingHandle() override;

    MappingObject* Object() const { return m_object; }
    bool Writable() const { return m_writable; }

private:
    MappingObject* m_object;
    bool m_writable;
};

std::string Hex(std::uint64_t value)
{
    // Sixteen digits and the terminator.
    char text[17];
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Win32 names may hold any character, shm names no '/'; the user id keeps
// the names of different users apart. Escaping with %XX keeps distinct names
// distinct; very long names are shortened with a hash of the whole name.
std::string SharedMemoryName(const std::string& name)
{
    std::string escaped;
    for (unsigned char c : name)
    {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '.' || c == '_' || c == '-';
        if (plain)
        {
            escaped += static_cast<char>(c);
            continue;
        }
        char code[4];
        // A slash becomes %2F. The percent sign is not in the plain set either, so a name that
        // already holds the text %2F becomes %252F and stays different.
        std::snprintf(code, sizeof(code), "%%%02X", c);
        escaped += code;
    }
    constexpr std::size_t kLongest = 180;
    if (escaped.size() > kLongest)
    {
        std::uint64_t hash = 14695981039346656037ull; // FNV-1a
        for (unsigned char c : name)
            hash = (hash ^ c) * 1099511628211ull;
        // The result has 180 + 1 + 16 = 197 characters. A tilde in a name would have been escaped,
        // so a shortened name cannot equal one that was short enough.
        escaped = escaped.substr(0, kLongest) + "~" + Hex(hash);
    }
    return "/korvex-" + std::to_string(geteuid()) + "-" + escaped;
}

bool SameFile(int fd, const std::string& shmName)
{
    int other = shm_open(shmName.c_str(), O_RDONLY, 0);
    if (other < 0)
        return false;
    struct stat a
    {
    }, b{};
    // Device and inode together identify the object, whatever the name points to by now.
    bool same =
        fstat(fd, &a) == 0 && fstat(other, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    close(other);
    return same;
}

void RemoveName(MappingObject* object)
{
    if (object->removed || object->shmName.empty() || object->creator != getpid())
        return;
    // Only our own object: someone may have replaced an abandoned name meanwhile.
    if (SameFile(object->fd, object->shmName))
        shm_unlink(object->shmName.c_str());
    object->removed = true;
}

void RemoveNamesAtExit()
{
    // Covers handles and views still open at a normal exit. The removed flag keeps a later Release
    // from trying again.
    Mappings& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    for (auto& entry : state.byName)
        RemoveName(entry.second);
}

// Called with the lock held.
void Release(MappingObject* object)
{
    if (--object->references > 0)
        return;
    // Must come before close, because the name is checked against the open descriptor.
    RemoveName(object);
    close(object->fd);
    if (!object->shmName.empty())
        State().byName.erase(object->shmName);
    delete object;
}

MappingHandle::~MappingHandle()
{
    // Takes the lock itself, so a MappingHandle must not be deleted by code that holds it;
    // std::mutex is not recursive.
    std::lock_guard<std::mutex> guard(State().lock);
    Release(m_object);
}

bool IsAbandoned(int fd)
{
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        // The exclusive lock is refused while anyone holds a shared one, which marks the name as
        // live. It is only a probe and is given back at once.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0)
            return false;
        struct stat info
        {
        };
        fstat(fd, &info);
        flock(fd, LOCK_UN);
        if (info.st_size > 0)
            return true;
        // Empty and unlocked: its creator may be between creating and locking it.
        Sleep(1);
    }
    return true;
}

// Opens an existing name of another process; -1 with errno set when there is
// none (ENOENT, also for an abandoned one) or it cannot be used.
int OpenExisting(const std::string& shmName)
{
    int fd = shm_open(shmName.c_str(), O_RDWR, 0);
    if (fd < 0)
        return -1;
    struct stat info
    {
    };
    // An object that belongs to another user is refused, even if its permissions would let it be
    // opened.
    if (fstat(fd, &info) != 0 || info.st_uid != geteuid())
    {
        close(fd);
        // Set after close, which may change errno itself; callers turn this value into the Windows
        // error.
        errno = EACCES;
        return -1;
    }
    if (IsAbandoned(fd))
    {
        if (SameFile(fd, shmName))
            shm_unlink(shmName.c_str());
        close(fd);
        errno = ENOENT;
        return -1;
    }
    flock(fd, LOCK_SH);
    return fd;
}

MappingObject* AddObject(const std::string& shmName, int fd, pid_t creator)
{
    struct stat info
    {
    };
    fstat(fd, &info);
    auto* object = new MappingObject;
    object->shmName = shmName;
    object->fd = fd;
    // Read from the object itself, so a process that opens an existing name works with the
    // creator's size and not with the one it asked for.
    object->size = static_cast<std::uint64_t>(info.st_size);
    object->creator = creator;
    if (!shmName.empty())
        State().byName[shmName] = object;
    return object;
}

HANDLE NewHandle(MappingObject* object, bool writable)
{
    // AddObject starts the count at 0 and this makes it 1 for the first handle. Callers hold the
    // lock.
    ++object->references;
    return KernelObjects::Add(new MappingHandle(object, writable));
}

HANDLE Fail(DWORD code)
{
    SetLastError(code);
    return nullptr;
}

HANDLE CreateUnnamed(std::uint64_t size, bool writable)
{
    int fd = memfd_create("korvex-mapping", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0)
    {
        // Read before close can overwrite errno.
        DWORD code = LastErrorFromErrno(errno);
        if (fd >= 0)
            close(fd);
        return Fail(code);
    }
    // The empty name keeps the object out of byName, and there is no name to remove, hence creator
    // 0.
    HANDLE handle = NewHandle(AddObject({}, fd, 0), writable);
    SetLastError(ERROR_SUCCESS);
    return handle;
}
} // namespace

HANDLE CreateFileMappingA(HANDLE file, SECURITY_ATTRIBUTES*, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCSTR name)
{
    // INVALID_HANDLE_VALUE is how Windows callers ask for memory without a file behind it;
    // mappings of real files are refused.
    if (file != INVALID_HANDLE_VALUE)
        return Fail(ERROR_INVALID_HANDLE);
    // High 1 and low 0 give 4294967296 bytes.
    std::uint64_t size = (std::uint64_t{maximumSizeHigh} << 32) | maximumSizeLow;
    if ((protect != PAGE_READWRITE && protect != PAGE_READONLY) || size == 0)
        return Fail(ERROR_INVALID_PARAMETER);
    bool writable = protect == PAGE_READWRITE;

    Mappings& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (name == nullptr || *name == '\0')
        return CreateUnnamed(size, writable);

    std::string shmName = SharedMemoryName(name);
    auto known = state.byName.find(shmName);
    // Already held here: the new handle shares the object and its descriptor, and the requested
    // size is ignored.
    if (known != state.byName.end())
    {
        HANDLE handle = NewHandle(known->second, writable);
        SetLastError(ERROR_ALREADY_EXISTS);
        return handle;
    }
    // Two rounds: an abandoned name found in the first is gone in the second.
    for (int round = 0; round < 2; ++round)
    {
        // O_EXCL lets exactly one process create the name; the others get EEXIST and go on to open
        // it.
        int fd = shm_open(shmName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd >= 0)
        {
            // Lock first, then set the size: IsAbandoned takes an object that has a size but no
            // lock for a dead one, and its name would be removed.
            flock(fd, LOCK_SH);
            if (ftruncate(fd, static_cast<off_t>(size)) != 0)
            {
                DWORD code = LastErrorFromErrno(errno);
                shm_unlink(shmName.c_str());
                close(fd);
                return Fail(code);
            }
            static std::once_flag atExit;
            std::call_once(atExit, [] { std::atexit(RemoveNamesAtExit); });
            HANDLE handle = NewHandle(AddObject(shmName, fd, getpid()), writable);
            SetLastError(ERROR_SUCCESS);
            return handle;
        }
        if (errno != EEXIST)
            return Fail(LastErrorFromErrno(errno));
        fd = OpenExisting(shmName);
        if (fd >= 0)
        {
            HANDLE handle = NewHandle(AddObject(shmName, fd, 0), writable);
            SetLastError(ERROR_ALREADY_EXISTS);
            return handle;
        }
        // ENOENT means the name was abandoned or has just vanished, so the next round tries to
        // create it again.
        if (errno != ENOENT)
            return Fail(LastErrorFromErrno(errno));
    }
    return Fail(ERROR_ALREADY_EXISTS);
}

HANDLE OpenFileMappingA(DWORD desiredAccess, BOOL, LPCSTR name)
{
    if (name == nullptr || *name == '\0')
        return Fail(ERROR_INVALID_PARAMETER);
    bool writable = (desiredAccess & FILE_MAP_WRITE) != 0;
    std::string shmName = SharedMemoryName(name);

    Mappings& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    auto known = state.byName.find(shmName);
    if (known != state.byName.end())
        return NewHandle(known->second, writable);
    int fd = OpenExisting(shmName);
    if (fd < 0)
        return Fail(LastErrorFromErrno(errno));
    return NewHandle(AddObject(shmName, fd, 0), writable);
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow,
                     std::size_t bytes)
{
    // Handles of other kinds live in the same table; the cast gives null for them.
    auto* handle = dynamic_cast<MappingHandle*>(KernelObjects::Lookup(mapping));
    if (handle == nullptr)
        return Fail(ERROR_INVALID_HANDLE);
    bool write = (desiredAccess & FILE_MAP_WRITE) != 0;
    if (write && !handle->Writable())
        return Fail(ERROR_ACCESS_DENIED);

    std::uint64_t offset = (std::uint64_t{offsetHigh} << 32) | offsetLow;
    // mmap accepts only offsets at page boundaries: with 4096-byte pages 8192 passes and 5000 does
    // not.
    if (offset % static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) != 0)
        return Fail(ERROR_MAPPED_ALIGNMENT);
    MappingObject* object = handle->Object();
    // Written as a subtraction so that offset plus bytes cannot overflow. With size 10000 and
    // offset 4096, 5904 bytes are accepted and 5905 refused.
    if (offset >= object->size || bytes > object->size - offset)
        return Fail(ERROR_INVALID_PARAMETER);
    // Zero asks for everything from the offset to the end.
    if (bytes == 0)
        bytes = static_cast<std::size_t>(object->size - offset);

    void* address = mmap(nullptr, bytes, write ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED,
                         object->fd, static_cast<off_t>(offset));
    if (address == MAP_FAILED)
        return Fail(LastErrorFromErrno(errno));
    Mappings& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    ++object->references;
    state.views[address] = View{object, bytes};
    return address;
}

BOOL UnmapViewOfFile(LPCVOID address)
{
    Mappings& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // Only the exact address that MapViewOfFile returned is found, not one inside the view.
    auto view = state.views.find(address);
    if (view == state.views.end())
    {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    munmap(const_cast<void*>(address), view->second.bytes);
    MappingObject* object = view->second.object;
    state.views.erase(view);
    // Last, because it may delete the object; the pointer was copied out before the erase made the
    // iterator invalid.
    Release(object);
    return TRUE;
}
