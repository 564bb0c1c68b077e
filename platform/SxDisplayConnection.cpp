#include "SxDisplayConnection.h"
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace
{
    // libxcb's entry points, opened at run time as JUCE opens the X libraries:
    // it says why a connection failed without printing anything of its own.
    struct Xcb
    {
        using Connect = void* (*) (const char* displayName, int* screen);
        using HasError = int (*) (void* connection);
        using Disconnect = void (*) (void* connection);

        Xcb()
        {
            library = dlopen ("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);

            if (library != nullptr)
            {
                connect = reinterpret_cast<Connect> (dlsym (library, "xcb_connect"));
                hasError = reinterpret_cast<HasError> (dlsym (library, "xcb_connection_has_error"));
                disconnect = reinterpret_cast<Disconnect> (dlsym (library, "xcb_disconnect"));
            }
        }

        ~Xcb()
        {
            if (library != nullptr)
                dlclose (library);
        }

        bool isComplete() const   { return connect != nullptr && hasError != nullptr && disconnect != nullptr; }

        void* library = nullptr;
        Connect connect = nullptr;
        HasError hasError = nullptr;
        Disconnect disconnect = nullptr;
    };
}

juce::String SxDisplayConnection::findProblem()
{
    const char* name = std::getenv ("DISPLAY");

    if (name == nullptr || *name == 0)
        return "no display to open the window on (DISPLAY is not set)";

    const Xcb xcb;

    if (! xcb.isComplete())
        return "cannot reach the display " + juce::String::fromUTF8 (name) + ": the X libraries (libxcb) are missing";

    // libxcb writes a refusing server's reason on standard error ("Authorization
    // required, ..." and an empty line): the caller says it once, in its words.
    const int savedError = dup (STDERR_FILENO);
    const int quiet = open ("/dev/null", O_WRONLY | O_CLOEXEC);

    if (savedError >= 0 && quiet >= 0)
        dup2 (quiet, STDERR_FILENO);

    // A failed connection is still an object to give back.
    void* connection = xcb.connect (nullptr, nullptr);
    const int error = connection != nullptr ? xcb.hasError (connection) : 1;

    if (savedError >= 0 && quiet >= 0)
        dup2 (savedError, STDERR_FILENO);

    for (const int descriptor : { savedError, quiet })
        if (descriptor >= 0)
            close (descriptor);

    if (connection != nullptr)
        xcb.disconnect (connection);

    if (error != 0)
        return "cannot open the display " + juce::String::fromUTF8 (name) + " (it does not answer, or refuses this user)";

    return {};
}

bool SxDisplayConnection::reportMissingDisplay (const juce::String& programName)
{
    const auto problem = findProblem();

    if (problem.isEmpty())
        return false;

    std::fputs ((programName + ": " + problem + "\n").toRawUTF8(), stderr);
    return true;
}
