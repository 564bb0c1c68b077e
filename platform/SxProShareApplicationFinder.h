#pragma once

#include "SxDesktopEntry.h"
#include <juce_graphics/juce_graphics.h>
#include <vector>

// Finds the applications a picture can be sent to, from the ".desktop" files
// of the XDG data folders (the stand-in for the Spotlight query): first the
// photo libraries (Photography applications that open PNG files), then the
// maker's other applications (a desktop id naming "korvane"), each group by
// name; never the program itself, and one application per display name.
class SxProShareApplicationFinder
{
public:
    // The program itself is known by its desktop id and its name, both
    // compared without letter case.
    SxProShareApplicationFinder (const juce::String& ownDesktopId, const juce::String& ownName);

    // The "applications" folders in the order of precedence: $XDG_DATA_HOME
    // (~/.local/share), then each of $XDG_DATA_DIRS (/usr/local/share:/usr/share).
    static juce::Array<juce::File> getApplicationFolders();

    // Every folder read; an entry found in an earlier folder hides one of the
    // same desktop id in a later folder.
    std::vector<SxDesktopEntry> findApplications() const;
    std::vector<SxDesktopEntry> findApplications (const juce::Array<juce::File>& folders) const;

    // Whether a readable application is one to offer.
    bool isPhotoLibrary (const SxDesktopEntry& entry) const;
    bool isMakerApplication (const SxDesktopEntry& entry) const;

    // The entry's icon from the icon theme (hicolor) or the pixmaps folders,
    // PNG only, at most 64 x 64; a null image when there is none.
    static juce::Image loadIcon (const SxDesktopEntry& entry);

    // Caps on what is read from outside.
    static constexpr int maxDesktopFiles = 4000;
    static constexpr juce::int64 maxIconFileBytes = 1024 * 1024;

private:
    bool isOwnApplication (const SxDesktopEntry& entry) const;

    juce::String ownDesktopId, ownName;
};
