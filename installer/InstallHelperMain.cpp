// lumivale-install-helper: the installer's only privileged part, started by
// the installer through pkexec as "lumivale-install-helper serve".
//
// It says "ready" once running, then reads requests from standard input until
// it closes: each request is a list of fields, each ended by a NUL byte, and
// an empty field ends the request. Every request is checked and carried out
// (InstallRequest) and answered with one line: "ok" (followed by a space and
// a note when something was left in place), or "error " and why, never with
// a control character. A malformed request is answered too and
// ends the helper with status 1: the input is out of step after it.
// The payload is the folder "Lumivale" beside this program, never one named
// by the caller, and the places it installs to are fixed (InstallRoots).
#include "InstallRequest.h"
#include "foundation/PrintableText.h"
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

int main (int argc, char** argv)
{
    // Answered here in plain C++: the privileged helper links nothing of the
    // programs' shared argument reader.
    const std::string first = argc == 2 ? argv[1] : "";

    if (first == "--help" || first == "-h")
    {
        std::fputs ("usage: lumivale-install-helper serve\n"
                    "  The installer's privileged part, started by lumivale-installer through pkexec:\n"
                    "  reads install requests on standard input and answers each with one line.\n"
                    "options:\n"
                    "  --help     shows this help and exits\n"
                    "  --version  shows the version and exits\n", stdout);
        return 0;
    }

    if (first == "--version")
    {
        std::puts ("lumivale-install-helper " LUMIVALE_VERSION);
        return 0;
    }

    if (argc != 2 || first != "serve")
    {
        std::fputs ("lumivale-install-helper: expected the one argument serve (see lumivale-install-helper --help)\n", stderr);
        return 2;
    }

    std::error_code error;
    const auto self = std::filesystem::canonical ("/proc/self/exe", error);

    if (error)
    {
        std::fputs ("lumivale-install-helper: cannot find where it lies\n", stderr);
        return 1;
    }

    const auto payloadRoot = (self.parent_path() / InstallRoots::payloadFolderName).string();
    InstallRoots roots;

#ifdef LUMIVALE_INSTALL_HELPER_SANDBOXED
    // The tests' build of the helper: the folder it lies in stands for "/",
    // and a payload of the user who runs the tests is trusted as well.
    roots.prefix = self.parent_path().string();
    roots.payloadOwners.push_back (geteuid());
#endif

    umask (022);

    std::cout << "ready" << std::endl;
    std::vector<std::string> fields;
    std::string malformed;

    while (InstallRequest::read (std::cin, fields, malformed))
    {
        std::string note;
        const auto problem = InstallRequest::perform (roots, payloadRoot, fields, &note);
        std::cout << (! problem.empty() ? "error " + PrintableText::of (problem)
                                        : note.empty() ? std::string ("ok") : "ok " + PrintableText::of (note)) << std::endl;
    }

    if (malformed.empty())
        return 0;

    std::cout << "error " << PrintableText::of (malformed) << std::endl;
    return 1;
}
