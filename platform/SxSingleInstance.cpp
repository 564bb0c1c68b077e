#include "SxSingleInstance.h"
#include "SxProductFolders.h"
#include "SuddenEnd.h"
#include "foundation/BackgroundThreadEnd.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
    constexpr const char* socketName = "lumivale.sock";

    bool makeAddress (const juce::File& file, sockaddr_un& address)
    {
        const auto path = file.getFullPathName().toStdString();
        address = {};
        address.sun_family = AF_UNIX;

        if (path.empty() || path.size() >= sizeof (address.sun_path))
            return false;

        std::memcpy (address.sun_path, path.c_str(), path.size());
        return true;
    }

    bool peerIsThisUser (int socket)
    {
        ucred credentials {};
        socklen_t length = sizeof (credentials);

        if (getsockopt (socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
            return false;

        return credentials.uid == geteuid();
    }

    void setTimeouts (int socket, int milliseconds)
    {
        timeval timeout { milliseconds / 1000, (milliseconds % 1000) * 1000 };
        setsockopt (socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof (timeout));
        setsockopt (socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof (timeout));
    }

    bool sendAll (int socket, const void* data, size_t size)
    {
        auto* bytes = static_cast<const char*> (data);

        while (size > 0)
        {
            const auto sent = ::send (socket, bytes, size, MSG_NOSIGNAL);

            if (sent <= 0)
            {
                if (sent < 0 && errno == EINTR)
                    continue;

                return false;
            }

            bytes += sent;
            size -= (size_t) sent;
        }

        return true;
    }

    bool receiveAll (int socket, void* data, size_t size)
    {
        auto* bytes = static_cast<char*> (data);

        while (size > 0)
        {
            const auto got = ::recv (socket, bytes, size, 0);

            if (got <= 0)
            {
                if (got < 0 && errno == EINTR)
                    continue;

                return false;
            }

            bytes += got;
            size -= (size_t) got;
        }

        return true;
    }

    juce::String errorText (int error)
    {
        return juce::String (std::strerror (error));
    }

    // Removes what sits at the path, inside a private folder of ours where
    // nobody else could have put it: a stale socket, a file, a link (never
    // followed) or an empty folder. A folder with something in it is left.
    bool clearPath (const juce::File& file, juce::String& why)
    {
        const auto path = file.getFullPathName();
        struct stat info {};

        if (lstat (path.toRawUTF8(), &info) != 0)
            return errno == ENOENT;

        if ((S_ISDIR (info.st_mode) ? rmdir (path.toRawUTF8()) : unlink (path.toRawUTF8())) == 0 || errno == ENOENT)
            return true;

        why = path + (S_ISDIR (info.st_mode) ? " is a folder that cannot be removed (" : " cannot be removed (")
               + errorText (errno) + ")";
        return false;
    }

    bool isSocketFile (const juce::File& file)
    {
        struct stat info {};
        return lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISSOCK (info.st_mode)
                && info.st_uid == geteuid();
    }
}

//==============================================================================
class SxSingleInstance::Listener : public juce::Thread
{
public:
    Listener (int socketToAccept, Receiver r)
        : juce::Thread ("Instance Hand-over"), serverSocket (socketToAccept), receiver (std::move (r)) {}

    ~Listener() override
    {
        askToEnd();
        stopThread (-1);
    }

    // Wakes accept and a hand-over under way, whose launch may be slow.
    void askToEnd()
    {
        signalThreadShouldExit();
        shutdown (serverSocket, SHUT_RDWR);
        const std::lock_guard<std::mutex> held (clientLock);

        if (client >= 0)
            shutdown (client, SHUT_RDWR);
    }

    void run() override
    {
        while (! threadShouldExit())
        {
            const int accepted = accept (serverSocket, nullptr, nullptr);

            if (accepted < 0)
            {
                if (errno == EINTR)
                    continue;

                return;
            }

            {
                const std::lock_guard<std::mutex> held (clientLock);
                client = accepted;
            }

            // Asked to end as it came: its hand-over is not read.
            juce::String commandLine;
            const bool ok = ! threadShouldExit() && readHandOver (accepted, commandLine);

            {
                const std::lock_guard<std::mutex> held (clientLock);
                client = -1;
                close (accepted);
            }

            if (ok && ! threadShouldExit())
                receiver (commandLine);
        }
    }

private:
    static bool readHandOver (int client, juce::String& commandLine)
    {
        if (! peerIsThisUser (client))
            return false;

        setTimeouts (client, 2000);
        juce::uint32 length = 0;

        if (! receiveAll (client, &length, sizeof (length)))
            return false;

        length = juce::ByteOrder::swapIfBigEndian (length);

        if (length > maximumMessageBytes)
            return false;

        juce::MemoryBlock bytes (length);

        if (length > 0 && ! receiveAll (client, bytes.getData(), length))
            return false;

        commandLine = bytes.toString();

        // Taken only once the launch says it saw our answer: a launch that
        // gave up waiting (we were stopped or busy) has told its user to try
        // again, and its files must not open here as well.
        const char reply = 1;
        char confirmed = 0;
        return sendAll (client, &reply, 1) && receiveAll (client, &confirmed, 1) && confirmed == 1;
    }

    int serverSocket;
    Receiver receiver;
    // The hand-over being read; shut down from the thread that asks this one to end.
    std::mutex clientLock;
    int client = -1;
};

//==============================================================================
SxSingleInstance::SxSingleInstance (const juce::File& file, int timeoutMs)
    : handOverTimeoutMs (timeoutMs)
{
    if (file != juce::File())
    {
        socketFile = file;
        return;
    }

    const auto folder = SxProductFolders::getRuntimeFolder (&folderProblem, std::strlen (socketName));

    if (folder != juce::File())
    {
        socketFile = folder.getChildFile (socketName);
        folderIsOwn = SxProductFolders::isProductRuntimeFolder (folder);
    }
}

SxSingleInstance::~SxSingleInstance()
{
    if (listener != nullptr)
    {
        listener->askToEnd();
        backgroundthread::endOrLeave (std::move (listener), 4000);
    }

    if (serverSocket < 0)
        return;

    // Briefly: a launch holding the lock is handing over to us or taking
    // our place, and may keep it for seconds.
    int lock = -1;
    juce::String why;
    const bool locked = takeLock (lock, why, 200) == Lock::held;

    // Only the socket we listened on: a launch may have put its own there.
    const auto path = socketFile.getFullPathName();
    struct stat info {};

    if (lstat (path.toRawUTF8(), &info) == 0 && S_ISSOCK (info.st_mode)
         && (juce::uint64) info.st_dev == boundDevice && (juce::uint64) info.st_ino == boundInode)
        unlink (path.toRawUTF8());

    suddenend::forget();
    close (serverSocket);
    serverSocket = -1;

    if (! locked)
        return;

    // A launch waiting for this lock finds its name gone once it has it, and
    // takes a new one (takeLock checks the name); one that finds the folder
    // gone makes it again.
    unlink (socketFile.withFileExtension ("lock").getFullPathName().toRawUTF8());

    if (folderIsOwn)
        rmdir (socketFile.getParentDirectory().getFullPathName().toRawUTF8());

    close (lock);
}

void SxSingleInstance::remakeOwnFolder() const
{
    if (folderIsOwn)
        mkdir (socketFile.getParentDirectory().getFullPathName().toRawUTF8(), 0700);
}

juce::File SxSingleInstance::getDefaultSocketFile()
{
    const auto folder = SxProductFolders::getRuntimeFolder (nullptr, std::strlen (socketName));
    return folder == juce::File() ? juce::File() : folder.getChildFile (socketName);
}

juce::String SxSingleInstance::fittingCommandLine (const juce::String& commandLine, size_t maximumBytes)
{
    const auto text = commandLine.toStdString();

    if (text.size() <= maximumBytes)
        return commandLine;

    bool quoted = false;
    size_t end = 0;

    // A space just past the limit still ends an argument that fits.
    for (size_t i = 0; i <= maximumBytes; ++i)
    {
        if (text[i] == '"')
            quoted = ! quoted;
        else if (text[i] == ' ' && ! quoted)
            end = i;
    }

    return juce::String::fromUTF8 (text.data(), (int) end).trimEnd();
}

SxSingleInstance::Delivery SxSingleInstance::deliver (const juce::String& commandLine)
{
    sockaddr_un address;

    if (! makeAddress (socketFile, address))
        return Delivery::nobodyListening;

    // Anything but a socket of ours is no instance of ours, whoever answers on it.
    if (! isSocketFile (socketFile))
        return Delivery::nobodyListening;

    const int client = socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (client < 0)
    {
        handOverProblem = "no socket to reach the running Lumivale (" + errorText (errno) + ")";
        return Delivery::failed;
    }

    // Also bounds the wait for a listener whose queue is full.
    setTimeouts (client, handOverTimeoutMs);

    if (connect (client, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
    {
        const int error = errno;
        close (client);

        if (error == ENOENT || error == ECONNREFUSED)
            return Delivery::nobodyListening;

        handOverProblem = "the running Lumivale cannot be reached (" + errorText (error) + ")";
        return Delivery::failed;
    }

    const auto text = commandLine.toStdString();
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.size());
    char reply = 0;
    const char confirmation = 1;

    const bool delivered = peerIsThisUser (client) && text.size() <= maximumMessageBytes
                            && sendAll (client, &length, sizeof (length))
                            && sendAll (client, text.data(), text.size())
                            && receiveAll (client, &reply, 1) && reply == 1
                            && sendAll (client, &confirmation, 1);
    close (client);

    if (delivered)
        return Delivery::delivered;

    handOverProblem = "Lumivale is running but did not take the files to open; try again when it is not busy";
    return Delivery::failed;
}

SxSingleInstance::Role SxSingleInstance::claim (const juce::String& commandLine)
{
    const auto alone = "; this Lumivale starts without making sure that no other one runs";

    if (socketFile == juce::File())
    {
        handOverProblem = "cannot find a safe place for the single-instance socket: "
                           + (folderProblem.isNotEmpty() ? folderProblem : juce::String ("no runtime folder")) + alone;
        return Role::unavailable;
    }

    // Whatever sits in the folder is replaced: only when nobody else can put anything there.
    const auto folder = socketFile.getParentDirectory();
    remakeOwnFolder();

    if (! SxProductFolders::isPrivateFolder (folder))
    {
        handOverProblem = "cannot use " + folder.getFullPathName() + " for the single-instance socket: it is not a folder "
                           "of this user's that only this user may enter" + alone;
        return Role::unavailable;
    }

    // Launches that start together take turns, so none removes the socket
    // another has just made and is about to listen on.
    int lock = -1;
    juce::String why;

    switch (takeLock (lock, why, lockWaitMs()))
    {
        case Lock::held:
        {
            const auto role = claimWhileLocked (commandLine);
            close (lock);
            return role;
        }

        case Lock::busy:
            return claimWithoutLock (commandLine, "another process has held " + socketFile.withFileExtension ("lock").getFullPathName()
                                                       + " for " + juce::String (lockWaitMs() / 1000.0, 1) + " s");

        case Lock::unusable:
            break;
    }

    return claimWithoutLock (commandLine, why);
}

int SxSingleInstance::lockWaitMs() const
{
    // Longer than a launch that holds it may take: two hand-over attempts.
    return 2 * handOverTimeoutMs + 1000;
}

SxSingleInstance::Lock SxSingleInstance::takeLock (int& lock, juce::String& why, int waitMs) const
{
    const auto lockFile = socketFile.withFileExtension ("lock");
    const auto path = lockFile.getFullPathName();
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + waitMs;

    // A few rounds: what sits at the name is replaced, and another launch may replace it too.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        lock = open (path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        struct stat opened {};

        if (lock >= 0 && fstat (lock, &opened) == 0 && S_ISREG (opened.st_mode) && opened.st_uid == geteuid())
        {
            while (flock (lock, LOCK_EX | LOCK_NB) != 0)
            {
                if ((errno != EWOULDBLOCK && errno != EINTR) || juce::Time::getMillisecondCounterHiRes() >= deadline)
                {
                    const int error = errno;
                    close (lock);
                    lock = -1;

                    if (error == EWOULDBLOCK)
                        return Lock::busy;

                    why = path + " cannot be locked (" + errorText (error) + ")";
                    return Lock::unusable;
                }

                juce::Thread::sleep (20);
            }

            // Held, if the name still leads to what we locked: another launch may have replaced it meanwhile.
            struct stat named {};

            if (lstat (path.toRawUTF8(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
                return Lock::held;

            close (lock);
            continue;
        }

        // A link, a folder, a socket or a file of someone else's: made anew.
        const int error = errno;
        const bool wasOpened = lock >= 0;

        if (wasOpened)
            close (lock);

        lock = -1;

        if (! wasOpened && error == ENOENT && folderIsOwn)
        {
            remakeOwnFolder();
            continue;
        }

        if (! wasOpened && error != ELOOP && error != EISDIR && error != EACCES && error != EPERM && error != ENXIO)
        {
            why = path + " cannot be opened (" + errorText (error) + ")";
            return Lock::unusable;
        }

        if (! clearPath (lockFile, why))
            return Lock::unusable;
    }

    why = path + " keeps changing";
    return Lock::unusable;
}

void SxSingleInstance::noteHandedOverPart (const juce::String& fitting, const juce::String& commandLine)
{
    if (fitting.length() < commandLine.length())
        handOverProblem = "the command line is longer than the running Lumivale takes ("
                           + juce::String (maximumMessageBytes / 1024) + " KB): only the files named in its "
                           "first part were handed over";
}

SxSingleInstance::Role SxSingleInstance::claimWhileLocked (const juce::String& commandLine)
{
    const auto fitting = fittingCommandLine (commandLine);
    juce::String why;

    // Two tries: an instance may be starting at the same moment as we are.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        switch (deliver (fitting))
        {
            case Delivery::delivered:
                noteHandedOverPart (fitting, commandLine);
                return Role::handedOver;

            case Delivery::failed:
                return Role::refused;

            case Delivery::nobodyListening:
                if (startListening (true, why))
                    return Role::primary;

                break;
        }
    }

    handOverProblem = "cannot listen on " + socketFile.getFullPathName() + ": " + why
                       + "; this Lumivale starts without making sure that no other one runs";
    return Role::unavailable;
}

SxSingleInstance::Role SxSingleInstance::claimWithoutLock (const juce::String& commandLine, const juce::String& lockProblem)
{
    // Without the lock nothing is removed: a socket just made by a launch
    // beside us would be lost. Handing over is safe, and so is a socket of
    // ours renamed over a stale one.
    const auto fitting = fittingCommandLine (commandLine);
    juce::String why;
    Role role = Role::unavailable;

    switch (deliver (fitting))
    {
        case Delivery::delivered:
            noteHandedOverPart (fitting, commandLine);
            role = Role::handedOver;
            break;

        case Delivery::failed:
            role = Role::refused;
            break;

        case Delivery::nobodyListening:
            role = startListening (false, why) ? Role::primary : Role::unavailable;
            break;
    }

    const juce::String outcome = role == Role::unavailable
                                     ? "; it cannot listen on " + socketFile.getFullPathName() + " (" + why + "), so this Lumivale "
                                       "starts without making sure that no other one runs"
                                     : juce::String ("; went on without it");

    handOverProblem = lockProblem + outcome + (handOverProblem.isNotEmpty() ? "; " + handOverProblem : juce::String());
    return role;
}

bool SxSingleInstance::startListening (bool mayReplace, juce::String& why)
{
    sockaddr_un address;

    if (! makeAddress (socketFile, address))
    {
        why = "the path is too long for a socket";
        return false;
    }

    // Nothing of ours answered on it: what is left there is from an instance
    // that is gone, or something else that has no business there.
    struct stat info {};
    const bool occupied = lstat (socketFile.getFullPathName().toRawUTF8(), &info) == 0;

    if (occupied && mayReplace && ! clearPath (socketFile, why))
        return false;

    if (occupied && ! mayReplace && S_ISDIR (info.st_mode))
    {
        why = "a folder is there";
        return false;
    }

    // Without the lock the name is never left empty for a moment, where a
    // launch beside us could make a socket of its own: ours is made under a
    // name of its own and renamed over what is there.
    const bool swap = occupied && ! mayReplace;
    const auto bound = swap ? socketFile.getSiblingFile (socketFile.getFileName() + "." + juce::String ((int) getpid()))
                            : socketFile;

    if (swap && (! makeAddress (bound, address) || ! clearPath (bound, why)))
    {
        why = why.isNotEmpty() ? why : juce::String ("the path is too long for a socket");
        return false;
    }

    const int server = socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (server < 0)
    {
        why = errorText (errno);
        return false;
    }

    if (bind (server, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
         || chmod (bound.getFullPathName().toRawUTF8(), 0600) != 0
         || listen (server, 8) != 0
         || (swap && rename (bound.getFullPathName().toRawUTF8(), socketFile.getFullPathName().toRawUTF8()) != 0))
    {
        why = errorText (errno);
        close (server);

        if (swap)
            unlink (bound.getFullPathName().toRawUTF8());

        return false;
    }

    serverSocket = server;
    struct stat listened {};

    if (lstat (socketFile.getFullPathName().toRawUTF8(), &listened) == 0)
    {
        boundDevice = (juce::uint64) listened.st_dev;
        boundInode = (juce::uint64) listened.st_ino;
        suddenend::removeAtSuddenEnd (socketFile.getFullPathName().toRawUTF8(), boundDevice, boundInode,
                                      socketFile.withFileExtension ("lock").getFullPathName().toRawUTF8(),
                                      folderIsOwn ? socketFile.getParentDirectory().getFullPathName().toRawUTF8() : "");
    }

    return true;
}

void SxSingleInstance::startReceiving (Receiver receiver)
{
    if (serverSocket < 0 || listener != nullptr)
        return;

    listener = std::make_unique<Listener> (serverSocket, std::move (receiver));
    listener->startThread();
}

juce::String joinCommandLineArguments (const juce::StringArray& arguments)
{
    juce::StringArray parts;

    for (const auto& argument : arguments)
        parts.add (argument.containsChar (' ') ? argument.quoted() : argument);

    return parts.joinIntoString (" ");
}
