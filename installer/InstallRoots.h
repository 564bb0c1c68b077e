#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// Where the install helper may write, and the payload it copies from.
//
// The payload is the folder "Lumivale" beside the helper (and the installer):
//   Lumivale/Korvane-App/        every item goes into the application folder
//                                (/opt/Lumivale): the Runtime component as the
//                                install rules lay it out ("bin", "share")
//   Lumivale/Korvane-Desktop/    every item goes into the desktop-entry folder
//                                (/usr/local/share/applications): lumivale.desktop
//   Lumivale/Korvane/            every item goes into a host's plug-in folder
//                                "Korvane" (empty on Linux: there is no plug-in)
//   Lumivale/Korvane-Lightroom/  copied by the installer itself, as the user,
//                                into Lightroom's external-editor presets
//   Lumivale/softwarelicenseagreement.txt   the licence the installer shows
// Items are regular files and folders of them, no symbolic links, and no
// name holds a control character (the record keeps one path a line).
// Everything on the way to an item, and the item with all it holds, must
// belong to root and be writable by no one else, by its mode or its access
// list (a folder writable by all only with its sticky bit, as /tmp): the
// helper checks this through the descriptors it then copies from, and
// refuses to install from anything else.
struct InstallRoots
{
    static constexpr const char* payloadFolderName = "Lumivale";
    static constexpr const char* applicationPayload = "Korvane-App";
    static constexpr const char* desktopPayload = "Korvane-Desktop";
    static constexpr const char* pluginPayload = "Korvane";
    static constexpr const char* lightroomPayload = "Korvane-Lightroom";

    // Absolute, below prefix.
    static constexpr const char* applicationFolder = "/opt/Lumivale";
    static constexpr const char* desktopEntryFolder = "/usr/local/share/applications";
    // A host's plug-in folder: the helper makes and fills only folders of this name.
    static constexpr const char* pluginFolderName = "Korvane";

    // Every path the helper is given lies below this folder, which stands for
    // "/". Only tests set another: in their own process, or through a helper
    // built for them; the helper that ships takes no word on it.
    std::string prefix = "/";
    // Who may own the payload.
    std::vector<uid_t> payloadOwners { 0 };

    // applicationFolder or desktopEntryFolder below the prefix.
    std::string below (const char* absolutePath) const
    {
        return prefix == "/" ? std::string (absolutePath) : prefix + absolutePath;
    }
};
