#pragma once

#include <gtest/gtest.h>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumivale::test
{
    // Every test program runs in a home folder of its own, so nothing a test
    // writes (settings, swap files, presets, runtime sockets) touches the
    // user's files. The process id keeps tests that ctest starts at the same
    // moment apart.
    //
    // The home goes when the program ends, however it ends: a process of its
    // own waits for that and removes it when the program could not (a crash,
    // a kill). Each home has a lock file beside it, held for the program's
    // whole life; a home whose lock is free belongs to a program that has
    // gone, and the next program to start removes it.
    class TemporaryHome : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            namespace fs = std::filesystem;
            const fs::path temp = std::getenv ("TMPDIR") != nullptr && *std::getenv ("TMPDIR") != 0 ? std::getenv ("TMPDIR") : "/tmp";
            removeLeftovers (temp);

            home = temp / (prefix + std::to_string ((int) getpid()));
            lockPath = home.string() + ".lock";
            // Taken before the folder exists, so no folder of a running program is ever without it.
            lock = lockFile (lockPath, true);
            std::error_code ignored;
            fs::remove_all (home, ignored);
            fs::create_directories (home, ignored);
            removeWhenProgramEnds();

            setenv ("HOME", home.c_str(), 1);
            setenv ("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
            setenv ("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
            setenv ("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
        }

        // The lock file stays for the watcher: the program's own last writes
        // (Mesa's shader cache as it exits) and its children's come after this.
        void TearDown() override
        {
            std::error_code ignored;
            std::filesystem::remove_all (home, ignored);
        }

    private:
        static constexpr const char* prefix = "lumivale-test-home-";

        // A descriptor holding an exclusive lock on the file; -1 while another process holds it.
        static int lockFile (const std::string& path, bool create)
        {
            const int fd = ::open (path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);

            if (fd < 0)
                return -1;

            // The file may have been removed and made anew by its next owner meanwhile.
            struct stat held {}, named {};

            if (::flock (fd, LOCK_EX | LOCK_NB) != 0 || ::fstat (fd, &held) != 0 || ::stat (path.c_str(), &named) != 0
                 || held.st_ino != named.st_ino || held.st_dev != named.st_dev)
            {
                ::close (fd);
                return -1;
            }

            return fd;
        }

        // Sockets, read-only files and folders included; the lock file goes last.
        static void removeHome (const std::filesystem::path& folder, const std::string& lockFilePath)
        {
            std::error_code ignored;
            std::filesystem::remove_all (folder, ignored);
            ::unlink (lockFilePath.c_str());
        }

        // The homes (and lock files) of test programs that have ended without
        // removing them; a running program's home keeps its lock and stays.
        static void removeLeftovers (const std::filesystem::path& temp)
        {
            namespace fs = std::filesystem;
            std::error_code error;

            for (const auto& entry : fs::directory_iterator (temp, error))
            {
                const auto name = entry.path().filename().string();

                if (name.rfind (prefix, 0) != 0)
                    continue;

                const bool isLock = entry.path().extension() == ".lock";
                const auto folder = isLock ? fs::path (entry.path()).replace_extension() : entry.path();
                const auto lockFilePath = folder.string() + ".lock";

                if (fs::exists (lockFilePath))
                {
                    const int fd = lockFile (lockFilePath, false);

                    if (fd >= 0)
                    {
                        removeHome (folder, lockFilePath);
                        ::close (fd);
                    }
                }
                else if (! isLock && ! isRunning (name.substr (std::string (prefix).size())))
                {
                    // A home made before homes had lock files: its program's id tells.
                    removeHome (folder, lockFilePath);
                }
            }
        }

        static bool isRunning (const std::string& pidText)
        {
            char* end = nullptr;
            const long pid = std::strtol (pidText.c_str(), &end, 10);
            return pid <= 0 || *end != 0 || ::kill ((pid_t) pid, 0) == 0 || errno == EPERM;
        }

        // A process of its own, outside the test's process group (which a
        // timeout kills), reads a pipe whose other end this program and the
        // programs it starts hold open (a file chooser, the application under
        // test): at its end they have all gone, and the home goes too.
        void removeWhenProgramEnds()
        {
            int ends[2];

            if (::pipe (ends) != 0)
                return;

            ::fcntl (ends[0], F_SETFD, FD_CLOEXEC);

            if (const pid_t watcher = ::fork(); watcher == 0)
            {
                ::setsid();
                // Nothing of the program stays open here: ctest waits for its output to close.
                ::dup2 (ends[0], 3);
                ::close_range (4, ~0U, 0);
                const int devNull = ::open ("/dev/null", O_RDWR);
                ::dup2 (devNull, 0);
                ::dup2 (devNull, 1);
                ::dup2 (devNull, 2);

                char byte;

                while (::read (3, &byte, 1) < 0 && errno == EINTR) {}

                // An ending program may close the pipe before its lock: the
                // lock is asked for again for a while before the home is left
                // to the next program.
                for (int attempt = 0; attempt < 100; ++attempt)
                {
                    if (const int fd = lockFile (lockPath, false); fd >= 0)
                    {
                        removeHome (home, lockPath);
                        break;
                    }

                    if (::access (lockPath.c_str(), F_OK) != 0)
                        break;

                    ::usleep (20 * 1000);
                }

                ::_exit (0);
            }

            ::close (ends[0]);
        }

        std::filesystem::path home;
        std::string lockPath;
        int lock = -1;
    };
}
