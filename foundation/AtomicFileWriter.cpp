/*
 * Replaces files by writing a temporary beside the target and renaming it into place, so whoever
 * opens the name finds the old contents or the new, not a mixture. writeBytes goes through write,
 * which puts a buffered stream on the descriptor that writeToDescriptor opens; the latter does the
 * locking, syncing and renaming. Causes of failure travel in errno until they are turned into
 * text. Writers and the sweep work together through the temporary names and the file lock.
 */
#include "AtomicFileWriter.h"
#include "TemporaryName.h"
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    juce::String describeError (int error)
    {
        return juce::String (std::strerror (error));
    }

    // A buffered stream onto the temporary's descriptor; the first failed
    // write is kept and makes every later one fail.
    class DescriptorOutputStream : public juce::OutputStream
    {
    public:
        explicit DescriptorOutputStream (int descriptor) : fd (descriptor) {}
        ~DescriptorOutputStream() override { flushBuffer(); }

        void flush() override  { flushBuffer(); }

        bool setPosition (juce::int64 position) override
        {
            // Buffered bytes belong at the old position, so they go out before the move.
            return flushBuffer() && ::lseek (fd, (off_t) position, SEEK_SET) == (off_t) position;
        }

        juce::int64 getPosition() override
        {
            const auto position = (juce::int64) ::lseek (fd, 0, SEEK_CUR);
            return position < 0 ? position : position + (juce::int64) buffer.size();
        }

        bool write (const void* data, size_t size) override
        {
            if (error != 0)
                return false;

            // With 60000 bytes buffered, 10000 more would exceed 65536, so the buffer goes out
            // first. A block of capacity or more therefore finds the buffer empty, and writing it
            // directly below keeps the bytes in order.
            if (buffer.size() + size > capacity && ! flushBuffer())
                return false;

            if (size >= capacity)
                return writeAll (data, size);

            const auto* bytes = static_cast<const char*> (data);
            buffer.insert (buffer.end(), bytes, bytes + size);
            return true;
        }

        bool flushBuffer()
        {
            if (buffer.empty() || error != 0)
                return error == 0;

            const bool ok = writeAll (buffer.data(), buffer.size());
            buffer.clear();
            return ok;
        }

        int error = 0;

    private:
        bool writeAll (const void* data, size_t size)
        {
            const auto* bytes = static_cast<const char*> (data);

            while (size > 0)
            {
                const auto written = ::write (fd, bytes, size);

                if (written < 0 && errno == EINTR)
                    continue;

                if (written <= 0)
                {
                    // A write that returns zero sets no errno, so it is given the error of a full
                    // disk.
                    error = written < 0 ? errno : ENOSPC;
                    return false;
                }

                bytes += written;
                size -= (size_t) written;
            }

            return true;
        }

        static constexpr size_t capacity = 65536;
        const int fd;
        std::vector<char> buffer;
    };

    // Each folder is swept once a run, at the first write into it.
    bool isFirstWriteInto (const juce::File& folder)
    {
        static std::mutex lock;
        static std::set<juce::String> swept;
        const std::lock_guard<std::mutex> hold (lock);
        // The insert tests and marks in one step under the lock, so two threads cannot both be
        // first.
        return swept.insert (folder.getFullPathName()).second;
    }

    struct Descriptor
    {
        explicit Descriptor (int d = -1) : fd (d) {}
        ~Descriptor() { close(); }
        Descriptor (const Descriptor&) = delete;
        Descriptor& operator= (const Descriptor&) = delete;

        bool close()
        {
            const bool ok = fd < 0 || ::close (fd) == 0;
            // Forgetting the number keeps the destructor from closing it again, when it may
            // already stand for another open file.
            fd = -1;
            return ok;
        }

        int fd;
    };
}

juce::String AtomicFileWriter::writeToDescriptor (const juce::File& target, const WriteDescriptor& writeContents)
{
    const auto targetPath = target.getFullPathName();
    const auto folder = target.getParentDirectory();
    const auto name = target.getFileName().toStdString();

    struct stat existing {};
    const bool exists = ::stat (targetPath.toRawUTF8(), &existing) == 0;

    if (exists && S_ISDIR (existing.st_mode))
        return "cannot replace " + targetPath + ": a folder is in its place";

    // The create, rename and unlink below go through this one descriptor, so they act in the same
    // folder even if its path changes meanwhile.
    Descriptor folderFd (::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));

    if (folderFd.fd < 0)
        return "cannot write in " + folder.getFullPathName() + " (" + describeError (errno) + ")";

    if (isFirstWriteInto (folder))
        sweepStaleTemporaries (folder);

    std::string temporary;
    Descriptor file;
    const mode_t mode = exists ? (existing.st_mode & 07777) : 0666;

    // O_EXCL refuses a name already taken, and only that failure is worth another name; any other
    // ends the loop with errno kept for the message.
    for (int attempt = 0; attempt < 16 && file.fd < 0; ++attempt)
    {
        temporary = TemporaryName::forTarget (name);
        file.fd = ::openat (folderFd.fd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);

        if (file.fd < 0 && errno != EEXIST)
            break;
    }

    if (file.fd < 0)
        return "cannot write in " + folder.getFullPathName() + " (" + describeError (errno) + ")";

    // Held until the file is closed, so no sweep takes a temporary being written.
    ::flock (file.fd, LOCK_EX | LOCK_NB);

    const auto fail = [&] (const juce::String& problem)
    {
        file.close();
        ::unlinkat (folderFd.fd, temporary.c_str(), 0);
        return problem;
    };

    // Cleared so that the message gives a cause only if something set errno during the writing.
    errno = 0;

    if (! writeContents (file.fd))
        return fail ("cannot write " + targetPath + (errno != 0 ? " (" + describeError (errno) + ")" : juce::String()));

    // The umask trims the mode at creation, for instance 0664 to 0644 under 022, so an existing
    // file's bits are set again. The sync must precede the rename, or a crash could leave the name
    // on contents that never reached the disk.
    if ((exists && ::fchmod (file.fd, mode) != 0) || ::fsync (file.fd) != 0 || ! file.close())
        return fail ("cannot write " + targetPath + " (" + describeError (errno) + ")");

    if (::renameat (folderFd.fd, temporary.c_str(), folderFd.fd, name.c_str()) != 0)
        return fail ("cannot replace " + targetPath + " (" + describeError (errno) + ")");

    // The rename itself reaches the disk only with the folder.
    ::fsync (folderFd.fd);
    return {};
}

juce::String AtomicFileWriter::write (const juce::File& target, const WriteStream& writeContents)
{
    return writeToDescriptor (target, [&writeContents] (int fd)
    {
        DescriptorOutputStream stream (fd);
        // The stream's destructor cannot report a failed flush, so the last bytes go out here.
        // flushBuffer also returns false when the callback ignored an earlier failed write.
        const bool written = writeContents (stream) && stream.flushBuffer();

        // Later calls may have changed errno, which writeToDescriptor reads for its message.
        if (stream.error != 0)
            errno = stream.error;

        return written && stream.error == 0;
    });
}

juce::String AtomicFileWriter::writeBytes (const juce::File& target, const void* data, size_t size)
{
    // With size 0 data is not touched, and the target becomes an empty file.
    return write (target, [data, size] (juce::OutputStream& out) { return size == 0 || out.write (data, size); });
}

int AtomicFileWriter::sweepStaleTemporaries (const juce::File& folder, juce::RelativeTime minimumAge)
{
    Descriptor folderFd (::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // closedir also closes the descriptor behind the listing, so that gets a duplicate and
    // folderFd stays open for the calls below.
    DIR* listing = folderFd.fd >= 0 ? ::fdopendir (::dup (folderFd.fd)) : nullptr;

    if (listing == nullptr)
        return 0;

    std::vector<std::string> candidates;

    for (const dirent* entry; (entry = ::readdir (listing)) != nullptr;)
        if (TemporaryName::isTemporaryName (entry->d_name))
            candidates.emplace_back (entry->d_name);

    ::closedir (listing);

    const auto now = juce::Time::getCurrentTime().toMilliseconds() / 1000;
    int removed = 0;

    for (const auto& name : candidates)
    {
        // Only regular files of ours, never through a link.
        Descriptor candidate (::openat (folderFd.fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat info {};

        // At 15 minutes, a file changed 899 seconds ago stays and one of 900 goes on to the lock
        // test. The age also covers the moments when a live temporary has no lock: before flock,
        // and between close and rename.
        if (candidate.fd < 0 || ::fstat (candidate.fd, &info) != 0 || ! S_ISREG (info.st_mode)
             || info.st_uid != ::geteuid() || now - (juce::int64) info.st_mtime < (juce::int64) minimumAge.inSeconds())
            continue;

        // A writer still holding it has its lock.
        if (::flock (candidate.fd, LOCK_EX | LOCK_NB) != 0)
            continue;

        // The candidate's lock is held until the end of this pass, so it covers the removal.
        if (::unlinkat (folderFd.fd, name.c_str(), 0) == 0)
            ++removed;
    }

    return removed;
}
