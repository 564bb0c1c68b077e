#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "platform/SuddenEnd.h"
#include "platform/SxProductFolders.h"
#include "platform/SxSingleInstance.h"
#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <thread>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
    juce::File makeSocketPath (const juce::String& name)
    {
        const auto folder = lumivale::test::scratchFolder().getChildFile ("runtime-" + name);
        folder.createDirectory();
        chmod (folder.getFullPathName().toRawUTF8(), 0700);
        return folder.getChildFile ("lumivale.sock");
    }

    struct Inbox
    {
        void receive (const juce::String& text)
        {
            const juce::ScopedLock lock (mutex);
            received.add (text);
            arrived.signal();
        }

        juce::StringArray take()
        {
            const juce::ScopedLock lock (mutex);
            return received;
        }

        juce::CriticalSection mutex;
        juce::StringArray received;
        juce::WaitableEvent arrived { false };
    };

    // A socket bound at the path, as an instance leaves it before it listens.
    int bindSocket (const juce::File& socketFile)
    {
        const int bound = socket (AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy (address.sun_path, socketFile.getFullPathName().toRawUTF8(), sizeof (address.sun_path) - 1);
        EXPECT_EQ (bind (bound, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);
        return bound;
    }

    // Sends raw bytes the way a stranger to the protocol might.
    void sendRaw (const juce::File& socketFile, const void* data, size_t size)
    {
        const int client = socket (AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy (address.sun_path, socketFile.getFullPathName().toRawUTF8(), sizeof (address.sun_path) - 1);
        ASSERT_EQ (connect (client, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);
        ::send (client, data, size, MSG_NOSIGNAL);
        close (client);
    }
}

TEST (SingleInstance, ASecondLaunchHandsItsCommandLineToTheFirst)
{
    const auto path = makeSocketPath ("handover");
    Inbox inbox;

    SxSingleInstance first (path);
    ASSERT_EQ (first.claim ({}), SxSingleInstance::Role::primary);

    struct stat info {};
    ASSERT_EQ (lstat (path.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0600u);

    // A launch while the first is still starting waits in the queue.
    std::thread early ([&] { SxSingleInstance second (path); EXPECT_EQ (second.claim ("\"/photos/my photo.jpg\""), SxSingleInstance::Role::handedOver); });
    first.startReceiving ([&] (const juce::String& text) { inbox.receive (text); });
    early.join();
    ASSERT_TRUE (inbox.arrived.wait (5000));

    // Nonsense on the socket is dropped and the next hand-over still arrives.
    const juce::uint32 huge = SxSingleInstance::maximumMessageBytes + 1;
    sendRaw (path, &huge, sizeof (huge));
    sendRaw (path, "x", 1);

    SxSingleInstance third (path);
    EXPECT_EQ (third.claim ("/photos/b.jpg"), SxSingleInstance::Role::handedOver);
    ASSERT_TRUE (inbox.arrived.wait (5000));

    EXPECT_EQ (inbox.take(), juce::StringArray ({ "\"/photos/my photo.jpg\"", "/photos/b.jpg" }));
}

TEST (SingleInstance, ASocketLeftByAnInstanceThatIsGoneIsTakenOver)
{
    const auto path = makeSocketPath ("stale");

    // Bound but never listening, like the socket of a crashed instance.
    close (bindSocket (path));

    SxSingleInstance instance (path);
    EXPECT_EQ (instance.claim ("a.jpg"), SxSingleInstance::Role::primary);
}

TEST (SingleInstance, AnOversizedHandOverGivesWhatFitsAndNeverMakesASecondInstance)
{
    const auto path = makeSocketPath ("oversized");
    Inbox inbox;
    SxSingleInstance first (path);
    ASSERT_EQ (first.claim ({}), SxSingleInstance::Role::primary);
    first.startReceiving ([&] (const juce::String& text) { inbox.receive (text); });

    // 11,000 photos, over a megabyte, some with spaces in their names.
    juce::StringArray photos;

    for (int i = 0; i < 11000; ++i)
        photos.add ("/photos/" + juce::String (i % 7 == 0 ? "holiday " : "") + "picture-" + juce::String (i).paddedLeft ('0', 5)
                    + "-" + juce::String::repeatedString ("x", 80) + ".jpg");

    const auto commandLine = joinCommandLineArguments (photos);
    ASSERT_GT ((size_t) commandLine.getNumBytesAsUTF8(), (size_t) SxSingleInstance::maximumMessageBytes);

    SxSingleInstance second (path);
    EXPECT_EQ (second.claim (commandLine), SxSingleInstance::Role::handedOver);
    EXPECT_TRUE (second.getHandOverProblem().isNotEmpty());
    ASSERT_TRUE (inbox.arrived.wait (5000));

    // Whole arguments from the start, as the receiver splits them.
    const auto received = inbox.take()[0];
    EXPECT_LE ((size_t) received.getNumBytesAsUTF8(), (size_t) SxSingleInstance::maximumMessageBytes);
    EXPECT_TRUE (commandLine.startsWith (received + " "));
    juce::StringArray tokens;
    tokens.addTokens (received, " ", "\"");
    EXPECT_GT (tokens.size(), 5000);
    EXPECT_EQ (tokens[tokens.size() - 1].unquoted(), photos[tokens.size() - 1]);

    // The first instance still holds the socket.
    SxSingleInstance third (path);
    EXPECT_EQ (third.claim ("/photos/c.jpg"), SxSingleInstance::Role::handedOver);
    ASSERT_TRUE (inbox.arrived.wait (5000));
    EXPECT_EQ (inbox.take().size(), 2);
}

TEST (SingleInstance, AStalledInstanceIsNeverTakenOver)
{
    const auto path = makeSocketPath ("stalled");

    // Listening, but never taking anything: an instance busy elsewhere.
    const int busy = bindSocket (path);
    ASSERT_EQ (listen (busy, 8), 0);

    struct stat before {};
    ASSERT_EQ (lstat (path.getFullPathName().toRawUTF8(), &before), 0);

    SxSingleInstance second (path, 300);
    EXPECT_EQ (second.claim ("/photos/a.jpg"), SxSingleInstance::Role::refused);
    EXPECT_TRUE (second.getHandOverProblem().isNotEmpty());

    // The busy instance's socket is still the one there.
    struct stat after {};
    ASSERT_EQ (lstat (path.getFullPathName().toRawUTF8(), &after), 0);
    EXPECT_EQ (after.st_ino, before.st_ino);
    close (busy);
}

// A launch that gave up waiting for a stopped or busy instance has said so
// and ended; its files never open there afterwards, so trying again opens
// them once. (The retry names another file, so that a late delivery of the
// first cannot pass for it.)
TEST (SingleInstance, AHandOverTheLaunchGaveUpOnIsNeverTaken)
{
    const auto path = makeSocketPath ("gave-up");
    Inbox inbox;
    SxSingleInstance first (path);
    ASSERT_EQ (first.claim ({}), SxSingleInstance::Role::primary);

    // Nothing takes hand-overs yet: the launch waits in the queue and gives up.
    SxSingleInstance impatient (path, 300);
    EXPECT_EQ (impatient.claim ("/photos/a.jpg"), SxSingleInstance::Role::refused);
    EXPECT_TRUE (impatient.getHandOverProblem().contains ("try again"));

    // The instance wakes and finds the abandoned hand-over before the retry's.
    first.startReceiving ([&] (const juce::String& text) { inbox.receive (text); });
    SxSingleInstance retry (path);
    EXPECT_EQ (retry.claim ("/photos/b.jpg"), SxSingleInstance::Role::handedOver);
    ASSERT_TRUE (inbox.arrived.wait (5000));
    EXPECT_EQ (inbox.take().joinIntoString (" | "), "/photos/b.jpg");
}

TEST (SingleInstance, CommandLinesAreCutBetweenArguments)
{
    struct Case { const char* commandLine; size_t limit; const char* fitting; };
    const Case cases[] = {
        { "/a.jpg /b.jpg", 100, "/a.jpg /b.jpg" },
        { "/a.jpg /b.jpg", 12, "/a.jpg" },
        { "/a.jpg /b.jpg", 6, "/a.jpg" },            // the space just past the limit
        { "/a.jpg /b.jpg", 5, "" },
        { "\"/my a.jpg\" /b.jpg", 10, "" },           // never inside quotes
        { "\"/my a.jpg\" /b.jpg", 11, "\"/my a.jpg\"" },
    };

    for (auto& c : cases)
        EXPECT_EQ (SxSingleInstance::fittingCommandLine (c.commandLine, c.limit), c.fitting) << c.commandLine << " " << c.limit;
}

TEST (SingleInstance, NoSafeSocketMeansRunningAlone)
{
    SxSingleInstance instance (juce::File ("/nonexistent-folder/lumivale.sock"));
    EXPECT_EQ (instance.claim ("a.jpg"), SxSingleInstance::Role::unavailable);
}

TEST (SingleInstance, JoinsArgumentsAsTheCommandLine)
{
    EXPECT_EQ (joinCommandLineArguments ({}), "");
    EXPECT_EQ (joinCommandLineArguments ({ "/a.jpg" }), "/a.jpg");
    EXPECT_EQ (joinCommandLineArguments ({ "/my photos/a.jpg", "/b.jpg" }), "\"/my photos/a.jpg\" /b.jpg");
}

namespace
{
    // Files of another user, as only root can make them.
    bool giveToNobody (const juce::File& file)
    {
        return lchown (file.getFullPathName().toRawUTF8(), 65534, 65534) == 0;
    }

    struct PreparedFolder
    {
        const char* what;
        std::function<void (const juce::File& socket, const juce::File& lock)> prepare;
        SxSingleInstance::Role first;
        bool firstSaysWhy;
        SxSingleInstance::Role second;
    };
}

// Whatever was left in the runtime folder, a second launch either reaches the
// first or says on standard error that it cannot make sure it is alone.
TEST (SingleInstance, WhatSitsInTheRuntimeFolderIsReplacedOrReported)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "making files of another user needs root";

    using Role = SxSingleInstance::Role;
    const auto outside = lumivale::test::scratchFolder().getChildFile ("outside.txt");
    ASSERT_TRUE (outside.replaceWithText ("keep"));

    const PreparedFolder cases[] = {
        { "a file where the socket goes", [] (auto& socket, auto&) { ASSERT_TRUE (socket.replaceWithText ("x")); },
          Role::primary, false, Role::handedOver },
        { "a stale socket of another user", [] (auto& socket, auto&) { close (bindSocket (socket)); ASSERT_TRUE (giveToNobody (socket)); },
          Role::primary, false, Role::handedOver },
        { "the lock a link to a file elsewhere",
          [&] (auto&, auto& lock) { ASSERT_TRUE (outside.createSymbolicLink (lock, true)); },
          Role::primary, false, Role::handedOver },
        { "the lock an empty folder", [] (auto&, auto& lock) { ASSERT_TRUE (lock.createDirectory()); },
          Role::primary, false, Role::handedOver },
        { "the lock a file of another user",
          [] (auto&, auto& lock) { ASSERT_TRUE (lock.replaceWithText ({})); ASSERT_TRUE (giveToNobody (lock)); },
          Role::primary, false, Role::handedOver },
        // Not removable: the launch goes on without the lock and says so; the next still reaches it.
        { "the lock a folder with something in it",
          [] (auto&, auto& lock) { ASSERT_TRUE (lock.createDirectory()); ASSERT_TRUE (lock.getChildFile ("inside").replaceWithText ("x")); },
          Role::primary, true, Role::handedOver },
        { "a folder with something in it where the socket goes",
          [] (auto& socket, auto&) { ASSERT_TRUE (socket.createDirectory()); ASSERT_TRUE (socket.getChildFile ("inside").replaceWithText ("x")); },
          Role::unavailable, true, Role::unavailable },
        { "the folder another user's",
          [] (auto& socket, auto&) { ASSERT_TRUE (giveToNobody (socket.getParentDirectory())); },
          Role::unavailable, true, Role::unavailable },
    };

    int index = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto socket = makeSocketPath ("prepared-" + juce::String (index++));
        const auto lock = socket.withFileExtension ("lock");
        c.prepare (socket, lock);

        Inbox inbox;
        SxSingleInstance first (socket, 300);
        EXPECT_EQ (first.claim ({}), c.first);
        EXPECT_EQ (first.getHandOverProblem().isNotEmpty(), c.firstSaysWhy) << first.getHandOverProblem();
        first.startReceiving ([&] (const juce::String& text) { inbox.receive (text); });

        // The wait for the first's answer is the usual one: a busy machine
        // can take longer than a short one to answer a hand-over that works.
        SxSingleInstance second (socket);
        EXPECT_EQ (second.claim ("/photos/a.jpg"), c.second);

        if (c.second == Role::handedOver)
            EXPECT_TRUE (inbox.arrived.wait (5000));
        else
            EXPECT_TRUE (second.getHandOverProblem().isNotEmpty());
    }

    EXPECT_EQ (outside.loadFileAsString(), "keep");
}

// Another process keeps the lock: the launch waits a while, then goes on
// without it and says so, replacing the socket a crashed instance left; a
// hand-over still reaches the running instance.
TEST (SingleInstance, ALockHeldElsewhereIsWaitedForAWhileOnly)
{
    const auto socket = makeSocketPath ("held-lock");
    close (bindSocket (socket));
    const int held = open (socket.withFileExtension ("lock").getFullPathName().toRawUTF8(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ (flock (held, LOCK_EX), 0);
    Inbox inbox;

    SxSingleInstance first (socket, 300);
    EXPECT_EQ (first.claim ({}), SxSingleInstance::Role::primary);
    EXPECT_TRUE (first.getHandOverProblem().contains ("held")) << first.getHandOverProblem();
    first.startReceiving ([&] (const juce::String& text) { inbox.receive (text); });

    // Its answer may take a busy machine longer than the first's short wait.
    SxSingleInstance second (socket);
    EXPECT_EQ (second.claim ("/photos/a.jpg"), SxSingleInstance::Role::handedOver);
    EXPECT_TRUE (second.getHandOverProblem().contains ("held"));
    EXPECT_TRUE (inbox.arrived.wait (5000));

    close (held);
    SxSingleInstance third (socket);
    EXPECT_EQ (third.claim ("/photos/b.jpg"), SxSingleInstance::Role::handedOver);
    EXPECT_TRUE (third.getHandOverProblem().isEmpty());
    EXPECT_TRUE (inbox.arrived.wait (5000));
}

// The instance that listened leaves nothing when it ends, however it ends
// (its destructor, or at once as when the display is lost): not its socket,
// nor the lock's file, nor a runtime folder the program made for them; only a
// lock another launch holds at that moment stays, with that launch's socket.
TEST (SingleInstance, AnInstanceThatEndsLeavesNothingBehind)
{
    const auto fileCount = [] (const juce::File& folder)
    {
        return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles);
    };

    const struct { const char* how; bool sudden; } ends[] = {
        { "a clean end", false },
        { "a sudden end", true },
    };

    for (const auto& end : ends)
    {
        SCOPED_TRACE (end.how);
        const juce::String name (end.sudden ? "sudden" : "clean");

        // After a sudden end nothing of the instance runs any more: what its
        // destructor does later is no part of that end.
        const auto endInstance = [&end] (std::unique_ptr<SxSingleInstance>& instance)
        {
            if (end.sudden)
                suddenend::removeNow();
            else
                instance.reset();
        };

        {
            SCOPED_TRACE ("the session's runtime folder");
            const auto socket = makeSocketPath ("ends-clean-" + name);
            auto instance = std::make_unique<SxSingleInstance> (socket);
            ASSERT_EQ (instance->claim ({}), SxSingleInstance::Role::primary);
            instance->startReceiving ([] (const juce::String&) {});
            EXPECT_TRUE (socket.existsAsFile() || socket.exists());
            endInstance (instance);
            EXPECT_EQ (fileCount (socket.getParentDirectory()), 0);
        }

        {
            SCOPED_TRACE ("a runtime folder of the program's own, made again by the next launch");
            const char* saved = std::getenv ("XDG_RUNTIME_DIR");
            const std::string savedRuntime = saved != nullptr ? saved : "";
            unsetenv ("XDG_RUNTIME_DIR");
            const auto temporary = lumivale::test::scratchFolder().getChildFile ("ends-tmp-" + name);
            temporary.createDirectory();
            SxProductFolders::setTemporaryFolderForTests (temporary);
            const auto own = temporary.getChildFile ("lumivale-" + juce::String ((int) geteuid()));

            for (int launch = 0; launch < 2; ++launch)
            {
                auto instance = std::make_unique<SxSingleInstance>();
                ASSERT_EQ (instance->getSocketFile().getParentDirectory(), own);
                ASSERT_EQ (instance->claim ({}), SxSingleInstance::Role::primary);
                endInstance (instance);
                EXPECT_FALSE (own.exists()) << "launch " << launch;
            }

            SxProductFolders::setTemporaryFolderForTests ({});
            if (saved != nullptr)
                setenv ("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
        }

        {
            SCOPED_TRACE ("a lock another launch holds");
            const auto socket = makeSocketPath ("ends-held-" + name);
            const auto lockFile = socket.withFileExtension ("lock");
            auto instance = std::make_unique<SxSingleInstance> (socket);
            ASSERT_EQ (instance->claim ({}), SxSingleInstance::Role::primary);
            const int held = open (lockFile.getFullPathName().toRawUTF8(), O_RDWR, 0600);
            ASSERT_EQ (flock (held, LOCK_EX), 0);
            endInstance (instance);
            EXPECT_FALSE (socket.exists());
            EXPECT_TRUE (lockFile.existsAsFile());
            close (held);
        }

        {
            SCOPED_TRACE ("a socket another launch put in its place");
            const auto socket = makeSocketPath ("ends-replaced-" + name);
            auto instance = std::make_unique<SxSingleInstance> (socket);
            ASSERT_EQ (instance->claim ({}), SxSingleInstance::Role::primary);
            ASSERT_EQ (unlink (socket.getFullPathName().toRawUTF8()), 0);
            close (bindSocket (socket));
            endInstance (instance);
            struct stat info {};
            EXPECT_EQ (lstat (socket.getFullPathName().toRawUTF8(), &info), 0);
        }
    }
}

namespace
{
    // What the toolkit logs, such as a thread it had to kill.
    struct LogCapture : juce::Logger
    {
        LogCapture()   { juce::Logger::setCurrentLogger (this); }
        ~LogCapture() override { juce::Logger::setCurrentLogger (nullptr); }

        void logMessage (const juce::String& message) override
        {
            const juce::ScopedLock lock (mutex);
            messages.add (message);
        }

        juce::String getText()
        {
            const juce::ScopedLock lock (mutex);
            return messages.joinIntoString ("\n");
        }

        juce::CriticalSection mutex;
        juce::StringArray messages;
    };
}

// A launch that trickles its hand-over, a byte now and then, never holds up
// the end of the instance, nor has its listener killed: the hand-over under
// way is cut off and nothing of it is taken.
TEST (SingleInstance, EndsAtOnceWhileALaunchTricklesItsHandOver)
{
    const auto path = makeSocketPath ("trickle");
    LogCapture log;
    Inbox inbox;
    auto first = std::make_unique<SxSingleInstance> (path);
    ASSERT_EQ (first->claim ({}), SxSingleInstance::Role::primary);
    first->startReceiving ([&] (const juce::String& text) { inbox.receive (text); });

    const int client = socket (AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy (address.sun_path, path.getFullPathName().toRawUTF8(), sizeof (address.sun_path) - 1);
    ASSERT_EQ (connect (client, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);

    // Each byte comes well within the listener's wait for the next one.
    std::atomic<bool> stopTrickling { false };
    std::atomic<int> sent { 0 };
    std::thread trickle ([&]
    {
        const char bytes[] = { 20, 0, 0, 0, '/', 'p', 'h', 'o', 't', 'o', 's', '/', 'a', '.', 'j', 'p', 'g' };

        for (const char byte : bytes)
        {
            if (stopTrickling || ::send (client, &byte, 1, MSG_NOSIGNAL) != 1)
                return;

            ++sent;

            for (int i = 0; i < 50 && ! stopTrickling; ++i)
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
    });

    while (sent < 2)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    first.reset();
    const int sentWhenEnded = sent;
    stopTrickling = true;
    trickle.join();
    close (client);

    EXPECT_LT (sentWhenEnded, 17) << "the instance ended only once the hand-over was whole";
    EXPECT_FALSE (log.getText().contains ("killing thread")) << log.getText();
    EXPECT_TRUE (inbox.take().isEmpty());
}
