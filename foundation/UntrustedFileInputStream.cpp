/*
 * Opens a regular file under a size cap and serves reads from the length measured at that moment.
 * open does its checks on a local descriptor and stores it only when they have passed, so a
 * refused file leaves the stream closed. After that, position follows the descriptor's own offset,
 * and read and setPosition move both together.
 */
#include "UntrustedFileInputStream.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

UntrustedFileInputStream::~UntrustedFileInputStream()
{
    close();
}

void UntrustedFileInputStream::close() noexcept
{
    // 0 is a valid descriptor, so only a negative one means closed; closing twice does nothing
    // more.
    if (descriptor >= 0)
        ::close (descriptor);

    descriptor = -1;
    length = position = 0;
}

juce::String UntrustedFileInputStream::describeBytes (juce::int64 numBytes)
{
    // 1536 gives "1.5 KB"; one byte short of a megabyte still counts as KB and gives "1024.0 KB".
    if (numBytes >= 1024 * 1024)
        return juce::String ((double) numBytes / (1024.0 * 1024.0), 1) + " MB";

    if (numBytes >= 1024)
        return juce::String ((double) numBytes / 1024.0, 1) + " KB";

    return juce::String (numBytes) + " bytes";
}

juce::String UntrustedFileInputStream::open (const juce::File& file, juce::int64 maxBytes)
{
    close();

    // Non-blocking, so that opening a pipe with no writer does not wait; the
    // kind of file is then checked on what was actually opened.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);

    if (fd < 0)
    {
        // Copied at once, since later calls may overwrite errno.
        const int error = errno;

        if (error == ENOENT || error == ENOTDIR)
            return "no such file";

        if (error == EACCES || error == EPERM)
            return "permission denied";

        return juce::String (std::strerror (error));
    }

    struct stat info {};

    if (::fstat (fd, &info) != 0)
    {
        ::close (fd);
        return "cannot be examined";
    }

    if (S_ISDIR (info.st_mode))
    {
        ::close (fd);
        return "a directory";
    }

    if (! S_ISREG (info.st_mode))
    {
        ::close (fd);
        return "not a regular file";
    }

    if ((juce::int64) info.st_size > maxBytes)
    {
        ::close (fd);
        return describeBytes ((juce::int64) info.st_size) + ", larger than the " + describeBytes (maxBytes)
                + " a file of this kind may have";
    }

    // Non-blocking mode was needed only for opening; the other flags are kept as they are.
    const int flags = ::fcntl (fd, F_GETFL);
    if (flags >= 0)
        ::fcntl (fd, F_SETFL, flags & ~O_NONBLOCK);

    descriptor = fd;
    length = (juce::int64) info.st_size;
    position = 0;
    return {};
}

int UntrustedFileInputStream::read (void* destBuffer, int maxBytesToRead)
{
    if (descriptor < 0 || maxBytesToRead <= 0)
        return 0;

    // Never past the size checked at open, even if the file grows meanwhile.
    const int wanted = (int) juce::jmin ((juce::int64) maxBytesToRead, length - position);
    // Counts what has arrived so far, because one system read may deliver less than was asked.
    int got = 0;

    while (got < wanted)
    {
        const auto n = ::read (descriptor, static_cast<char*> (destBuffer) + got, (size_t) (wanted - got));

        // A signal interrupted the read before any data came, so it is tried again.
        if (n < 0 && errno == EINTR)
            continue;

        // An error or an early end of file stops the loop, and the caller gets a short count.
        if (n <= 0)
            break;

        got += (int) n;
    }

    position += got;
    return got;
}

bool UntrustedFileInputStream::setPosition (juce::int64 newPosition)
{
    if (descriptor < 0)
        return false;

    // Out-of-range positions are clamped: -5 becomes 0, and anything past the end becomes length.
    newPosition = juce::jlimit ((juce::int64) 0, length, newPosition);

    if (::lseek (descriptor, (off_t) newPosition, SEEK_SET) < 0)
        return false;

    position = newPosition;
    return true;
}

juce::String UntrustedFileInputStream::readWhole (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& block)
{
    UntrustedFileInputStream stream;
    const auto problem = stream.open (file, maxBytes);

    if (problem.isNotEmpty())
        return problem;

    // The bytes are left uncleared, as the loop below overwrites them all or the block is emptied.
    block.setSize ((size_t) stream.getTotalLength(), false);
    auto* data = static_cast<char*> (block.getData());

    for (juce::int64 done = 0; done < stream.getTotalLength();)
    {
        // Pieces of at most 16 MB keep the count within read's int: 40 MB is read as 16, 16 and 8.
        // An empty file skips the loop and succeeds.
        const int chunk = (int) juce::jmin ((juce::int64) (1 << 24), stream.getTotalLength() - done);

        if (stream.read (data + done, chunk) != chunk)
        {
            block.reset();
            return "cannot be read to its end";
        }

        done += chunk;
    }

    return {};
}
