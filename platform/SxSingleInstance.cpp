#include "SxSingleInstance.h"
#include "SxProductFolders.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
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
        signalThreadShouldExit();
        shutdown (serverSocket, SHUT_RDWR);   // wakes accept
        stopThread (4000);
    }

    void run() override
    {
        while (! threadShouldExit())
        {
            const int client = accept (serverSocket, nullptr, nullptr);

            if (client < 0)
            {
                if (errno == EINTR)
                    continue;

                return;
            }

            juce::String commandLine;
            const bool ok = readHandOver (client, commandLine);
            close (client);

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
        const char reply = 1;
        sendAll (client, &reply, 1);
        return true;
    }

    int serverSocket;
    Receiver receiver;
};

//==============================================================================
SxSingleInstance::SxSingleInstance (const juce::File& file, int timeoutMs)
    : socketFile (file != juce::File() ? file : getDefaultSocketFile()), handOverTimeoutMs (timeoutMs)
{
}

SxSingleInstance::~SxSingleInstance()
{
    listener.reset();

    if (serverSocket >= 0)
    {
        close (serverSocket);

        if (isSocketFile (socketFile))
            socketFile.deleteFile();
    }
}

juce::File SxSingleInstance::getDefaultSocketFile()
{
    const auto folder = SxProductFolders::getRuntimeFolder();
    return folder == juce::File() ? juce::File() : folder.getChildFile ("lumivale.sock");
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

    const int client = socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (client < 0)
    {
        handOverProblem = "no socket to reach the running Lumivale (" + juce::String (std::strerror (errno)) + ")";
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

        handOverProblem = "the running Lumivale cannot be reached (" + juce::String (std::strerror (error)) + ")";
        return Delivery::failed;
    }

    const auto text = commandLine.toStdString();
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.size());
    char reply = 0;

    const bool delivered = peerIsThisUser (client) && text.size() <= maximumMessageBytes
                            && sendAll (client, &length, sizeof (length))
                            && sendAll (client, text.data(), text.size())
                            && receiveAll (client, &reply, 1) && reply == 1;
    close (client);

    if (delivered)
        return Delivery::delivered;

    handOverProblem = "Lumivale is running but did not take the files to open; try again when it is not busy";
    return Delivery::failed;
}

SxSingleInstance::Role SxSingleInstance::claim (const juce::String& commandLine)
{
    if (socketFile == juce::File())
        return Role::unavailable;

    // Launches that start together take turns, so none removes the socket
    // another has just made and is about to listen on.
    const auto lockPath = socketFile.withFileExtension ("lock").getFullPathName();
    const int lock = open (lockPath.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);

    if (lock < 0)
        return Role::unavailable;

    flock (lock, LOCK_EX);
    const auto role = claimWhileLocked (commandLine);
    close (lock);
    return role;
}

SxSingleInstance::Role SxSingleInstance::claimWhileLocked (const juce::String& commandLine)
{
    const auto fitting = fittingCommandLine (commandLine);

    // Two tries: an instance may be starting at the same moment as we are.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        switch (deliver (fitting))
        {
            case Delivery::delivered:
                if (fitting.length() < commandLine.length())
                    handOverProblem = "the command line is longer than the running Lumivale takes ("
                                       + juce::String (maximumMessageBytes / 1024) + " KB): only the files named in its "
                                       "first part were handed over";

                return Role::handedOver;

            case Delivery::failed:
                return Role::refused;

            case Delivery::nobodyListening:
                if (startListening())
                    return Role::primary;

                break;
        }
    }

    return Role::unavailable;
}

bool SxSingleInstance::startListening()
{
    sockaddr_un address;

    if (! makeAddress (socketFile, address))
        return false;

    // Nothing answered on it: a socket left there is from an instance that is gone.
    if (isSocketFile (socketFile))
        unlink (socketFile.getFullPathName().toRawUTF8());

    const int server = socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (server < 0)
        return false;

    if (bind (server, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
         || chmod (socketFile.getFullPathName().toRawUTF8(), 0600) != 0
         || listen (server, 8) != 0)
    {
        close (server);
        return false;
    }

    serverSocket = server;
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
