/*
 * Implements the Windows file calls on POSIX descriptors. Both CreateFile variants turn the name
 * into a native path and share OpenFile, which wraps the descriptor in a FileObject and registers
 * it as a handle. Reading, writing, seeking, sizing and flushing find the descriptor again through
 * FdOf. Failures are reported through the last-error value, and CloseHandle ends the life of any
 * kernel object, not just files.
 */
#include "platform/Files.h"

#include "platform/posix/KernelObject.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Owns the descriptor and closes it when deleted. Copying is disabled because two owners would
// close the same number twice.
class FileObject : public KernelObject
{
public:
    explicit FileObject(int fd) : m_fd(fd) {}
    ~FileObject() override { ::close(m_fd); }
    FileObject(const FileObject&) = delete;
    FileObject& operator=(const FileObject&) = delete;

    int Fd() const { return m_fd; }

private:
    int m_fd;
};

// The descriptor behind a file handle, or -1 with ERROR_INVALID_HANDLE.
int FdOf(HANDLE handle)
{
    // A handle to another kind of object, such as a mapping, fails the cast and is treated like an
    // unknown one.
    auto* file = dynamic_cast<FileObject*>(KernelObjects::Lookup(handle));
    if (file == nullptr)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    return file->Fd();
}

int OpenFlags(DWORD access, DWORD creation, bool& ok)
{
    ok = true;
    // Keeps the descriptor from passing to programs started with exec.
    int flags = O_CLOEXEC;
    bool reads = (access & GENERIC_READ) != 0;
    bool writes = (access & GENERIC_WRITE) != 0;
    // Access with neither generic bit set falls through to read-only.
    if (reads && writes)
        flags |= O_RDWR;
    else if (writes)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;

    switch (creation)
    {
    case CREATE_NEW:
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        flags |= O_TRUNC;
        break;
    default:
        // The flags are still returned, so the caller must look at ok before using them.
        ok = false;
    }
    // Creating or truncating a file needs write access on POSIX as on Windows.
    if ((flags & (O_CREAT | O_TRUNC)) != 0 && !writes)
        ok = false;
    return flags;
}

// Whether the folder a path names its file in exists, so that a missing
// folder reads ERROR_PATH_NOT_FOUND and a missing file ERROR_FILE_NOT_FOUND.
bool ParentExists(const std::string& path)
{
    std::size_t slash = path.find_last_of('/');
    // A bare file name lies in the current directory, which needs no check.
    if (slash == std::string::npos)
        return true;
    // The path /a.txt gives / and dir/a.txt gives dir; without the special case the root would
    // become an empty string.
    std::string parent = slash == 0 ? "/" : path.substr(0, slash);
    struct stat info;
    return ::stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

HANDLE OpenFile(const std::string& path, DWORD access, DWORD creation, DWORD flagsAndAttributes)
{
    bool ok = false;
    int flags = OpenFlags(access, creation, ok);
    if (!ok || path.empty())
    {
        SetLastError(path.empty() ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }

    // Asked before opening, since afterwards a file that was just created would look as if it had
    // been there.
    bool existed = ::access(path.c_str(), F_OK) == 0;
    int fd;
    // A signal may interrupt open before it finishes, so it is repeated. The umask narrows the
    // mode 0666.
    do
        fd = ::open(path.c_str(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
    {
        // Kept aside because ParentExists calls stat, which may change errno.
        int error = errno;
        SetLastError(error == ENOENT && !ParentExists(path) ? ERROR_PATH_NOT_FOUND
                                                            : LastErrorFromErrno(error));
        return INVALID_HANDLE_VALUE;
    }

    // Windows will not open a folder as a file; POSIX would, and every read
    // would then fail.
    struct stat info;
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode))
    {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    if ((flagsAndAttributes & FILE_FLAG_SEQUENTIAL_SCAN) != 0)
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    // As on Windows, these two report whether they found the file already there.
    bool reportsExisting = creation == CREATE_ALWAYS || creation == OPEN_ALWAYS;
    SetLastError(reportsExisting && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return KernelObjects::Add(new FileObject(fd));
}

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromUtf16(LPCWSTR name)
{
    std::string out;
    for (const WCHAR* p = name; *p != 0; ++p)
    {
        char32_t c = *p;
        // Looking at p[1] stays inside the string: at worst it is the terminating zero, which is
        // no low surrogate.
        if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF)
        {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // extra step skips the second half.
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        }
        else if (c >= 0xD800 && c <= 0xDFFF)
        {
            c = 0xFFFD;
        }

        if (c < 0x80)
        {
            out += static_cast<char>(c);
        }
        else if (c < 0x800)
        {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            // The lead byte takes the top four bits and the next two take six each: 0x20AC becomes
            // E2 82 AC.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
} // namespace

std::string ToNativePath(const char* path)
{
    // A null name becomes an empty path, which OpenFile reports as ERROR_PATH_NOT_FOUND.
    std::string native = path != nullptr ? path : "";
    for (char& c : native)
    {
        // Each backslash is taken as a separator, so a POSIX file with one in its name cannot be
        // reached this way. Drive letters are left as they are.
        if (c == '\\')
            c = '/';
    }
    return native;
}

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD /*share*/, SECURITY_ATTRIBUTES* /*security*/,
                   DWORD creation, DWORD flags, HANDLE /*templateFile*/)
{
    return OpenFile(ToNativePath(name), access, creation, flags);
}

HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD /*share*/, SECURITY_ATTRIBUTES* /*security*/,
                   DWORD creation, DWORD flags, HANDLE /*templateFile*/)
{
    if (name == nullptr)
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return OpenFile(ToNativePath(Utf8FromUtf16(name).c_str()), access, creation, flags);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, DWORD* read, void* /*overlapped*/)
{
    // Cleared first, so that the early failures below also leave a defined count.
    if (read != nullptr)
        *read = 0;
    int fd = FdOf(file);
    if (fd < 0)
        return FALSE;
    // A null buffer is accepted only when nothing is to be read.
    if (buffer == nullptr && toRead != 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }

    // A plain read may deliver less than asked before the end; keep going so
    // that a short count means the end of the file, as on Windows.
    DWORD done = 0;
    while (done < toRead)
    {
        ssize_t got = ::read(fd, static_cast<char*>(buffer) + done, toRead - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            SetLastErrorFromErrno();
            // Bytes that arrived before the error are still reported, although the call fails.
            if (read != nullptr)
                *read = done;
            return FALSE;
        }
        if (got == 0)
            break;
        done += static_cast<DWORD>(got);
    }
    // At the end of the file this is success with a count of 0, not an error.
    if (read != nullptr)
        *read = done;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, DWORD* written, void* /*overlapped*/)
{
    if (written != nullptr)
        *written = 0;
    int fd = FdOf(file);
    if (fd < 0)
        return FALSE;
    if (buffer == nullptr && toWrite != 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }

    DWORD done = 0;
    while (done < toWrite)
    {
        ssize_t put = ::write(fd, static_cast<const char*>(buffer) + done, toWrite - done);
        if (put < 0 && errno == EINTR)
            continue;
        // A write that makes no progress ends the loop too; otherwise it could spin forever.
        if (put <= 0)
        {
            SetLastErrorFromErrno();
            if (written != nullptr)
                *written = done;
            return FALSE;
        }
        done += static_cast<DWORD>(put);
    }
    if (written != nullptr)
        *written = done;
    return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method)
{
    int fd = FdOf(file);
    if (fd < 0)
        return INVALID_SET_FILE_POINTER;

    // Without a high half the distance is a signed 32-bit number, so -1 moves back one byte.
    std::int64_t offset = distance;
    // With a high half the low one counts as unsigned: high 0 and low -1 mean 4294967295, and high
    // -1 and low -1 mean -1.
    if (distanceHigh != nullptr)
        offset = static_cast<std::int64_t>(
            (static_cast<std::uint64_t>(static_cast<DWORD>(*distanceHigh)) << 32) |
            static_cast<DWORD>(distance));

    std::int64_t base = 0;
    if (method == FILE_CURRENT)
    {
        base = ::lseek(fd, 0, SEEK_CUR);
    }
    else if (method == FILE_END)
    {
        struct stat info;
        // A failed fstat gives -1 and so shares the error path of a failed lseek below.
        base = ::fstat(fd, &info) == 0 ? info.st_size : -1;
    }
    else if (method != FILE_BEGIN)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (base < 0)
    {
        SetLastErrorFromErrno();
        return INVALID_SET_FILE_POINTER;
    }

    // The first half refuses targets before the start, such as base 100 with offset -101. The
    // second catches a sum past INT64_MAX before it is computed, since signed overflow is
    // undefined.
    if ((offset < 0 && base + offset < 0) || (offset > 0 && base > INT64_MAX - offset))
    {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    std::int64_t target = base + offset;
    // The largest position returned without a high half is 4294967294. The check precedes the
    // seek, so a refused call leaves the position unchanged.
    if (distanceHigh == nullptr && target > static_cast<std::int64_t>(UINT32_MAX) - 1)
    {
        // The caller could not tell the result from INVALID_SET_FILE_POINTER
        // or see its high half.
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (::lseek(fd, static_cast<off_t>(target), SEEK_SET) < 0)
    {
        SetLastErrorFromErrno();
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh != nullptr)
        *distanceHigh = static_cast<LONG>(static_cast<std::uint64_t>(target) >> 32);
    // With a high half, a valid low half may equal INVALID_SET_FILE_POINTER; the cleared error
    // lets the caller tell success from failure.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(target);
}

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh)
{
    int fd = FdOf(file);
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0)
    {
        // For a bad handle FdOf has already set the error, and errno would only overwrite it with
        // something unrelated.
        if (fd >= 0)
            SetLastErrorFromErrno();
        return INVALID_FILE_SIZE;
    }
    auto size = static_cast<std::uint64_t>(info.st_size);
    if (sizeHigh != nullptr)
        *sizeHigh = static_cast<DWORD>(size >> 32);
    // The low half of a large file's size can equal INVALID_FILE_SIZE, so callers need the cleared
    // error to recognise success.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

BOOL FlushFileBuffers(HANDLE file)
{
    int fd = FdOf(file);
    if (fd < 0)
        return FALSE;
    // WriteFile keeps no buffer of its own, so only data cached by the kernel is left to flush.
    if (::fsync(fd) != 0)
    {
        SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

BOOL CloseHandle(HANDLE handle)
{
    // Taken out of the table before it is deleted, so the handle no longer leads to an object
    // being destroyed.
    KernelObject* object = KernelObjects::Remove(handle);
    if (object == nullptr)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The virtual destructor does the work for each kind: a FileObject closes its descriptor, a
    // MappingHandle gives up its reference.
    delete object;
    return TRUE;
}
