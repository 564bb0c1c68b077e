/*
 * Builds the list of applications to offer from the desktop entries under the XDG data folders,
 * and loads their icons from the same folders. One helper lists those folders in order of
 * precedence, and both the search and the icon lookup walk that list, so an earlier folder wins in
 * both. The search filters the entries, splits them into two groups, sorts each and drops repeated
 * display names. Entries and icons that cannot be read are passed over without a message.
 */
#include "SxProShareApplicationFinder.h"
#include "ImageFileReader.h"
#include "foundation/UntrustedFileInputStream.h"
#include <map>

namespace
{
    juce::Array<juce::File> getDataFolders()
    {
        juce::Array<juce::File> folders;
        auto home = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});

        // An unset, empty or relative XDG_DATA_HOME falls back to the folder in the home
        // directory.
        if (! juce::File::isAbsolutePath (home))
            home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share").getFullPathName();

        folders.add (juce::File (home));

        juce::StringArray dirs;
        dirs.addTokens (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_DIRS", {}), ":", {});
        dirs.removeEmptyStrings();

        if (dirs.isEmpty())
            dirs = { "/usr/local/share", "/usr/share" };

        // Relative folders are skipped, and one already listed, the home one included, keeps its
        // earlier place.
        for (const auto& dir : dirs)
            if (juce::File::isAbsolutePath (dir))
                folders.addIfNotAlreadyThere (juce::File (dir));

        return folders;
    }

    // The name comes from a desktop entry and becomes part of a path below the icon folders; a
    // slash or ".." would lead out of them.
    bool isPlainIconName (const juce::String& name)
    {
        return name.isNotEmpty() && name.length() < 256 && ! name.containsAnyOf ("/\\") && name != "." && name != "..";
    }

    juce::Image readIcon (const juce::File& file)
    {
        if (! file.hasFileExtension ("png") || ! file.existsAsFile())
            return {};

        PictureLimits limits;
        limits.maxSide = 1024;
        limits.maxPixels = 1024 * 1024;

        juce::MemoryBlock block;

        // readWhole answers with a problem text, so anything but an empty one means no icon.
        if (UntrustedFileInputStream::readWhole (file, SxProShareApplicationFinder::maxIconFileBytes, block).isNotEmpty())
            return {};

        const auto picture = ImageFileReader::readPicture (block.getData(), block.getSize(), limits);

        // The extension was only part of the name; here the content itself must have been decoded
        // as PNG.
        if (! picture.isValid() || picture.formatName != "PNG")
            return {};

        auto image = picture.image->createJuceImage();

        // One side over 64 is enough to scale: 128 x 128 becomes 64 x 64, while 48 x 48 stays as
        // it is.
        if (image.getWidth() > 64 || image.getHeight() > 64)
            image = image.rescaled (64, 64, juce::Graphics::highResamplingQuality);

        return image;
    }
}

SxProShareApplicationFinder::SxProShareApplicationFinder (const juce::String& ownId, const juce::String& ownProductName)
    : ownDesktopId (ownId), ownName (ownProductName)
{
}

bool SxProShareApplicationFinder::isOwnApplication (const SxDesktopEntry& entry) const
{
    return entry.desktopId.equalsIgnoreCase (ownDesktopId) || entry.name.equalsIgnoreCase (ownName);
}

juce::Array<juce::File> SxProShareApplicationFinder::getApplicationFolders()
{
    juce::Array<juce::File> folders;

    for (const auto& dataFolder : getDataFolders())
        folders.add (dataFolder.getChildFile ("applications"));

    return folders;
}

std::vector<SxDesktopEntry> SxProShareApplicationFinder::findApplications() const
{
    return findApplications (getApplicationFolders());
}

std::vector<SxDesktopEntry> SxProShareApplicationFinder::findApplications (const juce::Array<juce::File>& folders) const
{
    std::map<juce::String, SxDesktopEntry> byId;
    juce::StringArray seenIds;
    // Counts files over all folders together; once past the cap, a later folder stops at its first
    // file.
    int filesRead = 0;

    for (const auto& folder : folders)
    {
        if (! folder.isDirectory())
            continue;

        for (const auto& item : juce::RangedDirectoryIterator (folder, true, "*.desktop", juce::File::findFiles,
                                                                        juce::File::FollowSymlinks::noCycles))
        {
            // The search ends at once when its thread is asked to (a quit).
            if (++filesRead > maxDesktopFiles || juce::Thread::currentThreadShouldExit())
                break;

            // Sub-folders become part of the desktop id: "kde4/app.desktop" is "kde4-app".
            const auto relative = item.getFile().getRelativePathFrom (folder);
            // Eight characters are the length of ".desktop".
            const auto id = relative.dropLastCharacters (8).replaceCharacter ('/', '-');

            if (seenIds.contains (id))
                continue;

            // Marked before the entry is read and judged, so even one that is unreadable or not
            // offered hides the same id in later folders.
            seenIds.add (id);
            SxDesktopEntry entry;

            if (entry.read (item.getFile(), id) && (isPhotoLibrary (entry) || isMakerApplication (entry)))
                byId[id] = entry;
        }
    }

    std::vector<SxDesktopEntry> photoLibraries, makerApplications;

    // An entry that qualifies as both counts as a photo library.
    for (auto& [id, entry] : byId)
        (isPhotoLibrary (entry) ? photoLibraries : makerApplications).push_back (entry);

    const auto byName = [] (const SxDesktopEntry& a, const SxDesktopEntry& b)
    {
        const auto order = a.name.compareIgnoreCase (b.name);
        // Desktop ids differ within the map, so equal names still get a fixed order, whatever
        // order the disk lists the files in.
        return order != 0 ? order < 0 : a.desktopId < b.desktopId;
    };

    std::sort (photoLibraries.begin(), photoLibraries.end(), byName);
    std::sort (makerApplications.begin(), makerApplications.end(), byName);

    std::vector<SxDesktopEntry> result;
    juce::StringArray names;

    // Photo libraries go first: when both groups hold the name "Viewer", the photo library stays
    // and the other is dropped.
    for (auto* group : { &photoLibraries, &makerApplications })
    {
        for (auto& entry : *group)
        {
            if (names.contains (entry.name))
                continue;

            names.add (entry.name);
            result.push_back (entry);
        }
    }

    return result;
}

bool SxProShareApplicationFinder::isPhotoLibrary (const SxDesktopEntry& entry) const
{
    return ! isOwnApplication (entry) && entry.categories.contains ("Photography")
            && entry.mimeTypes.contains ("image/png");
}

bool SxProShareApplicationFinder::isMakerApplication (const SxDesktopEntry& entry) const
{
    return ! isOwnApplication (entry) && entry.desktopId.containsIgnoreCase ("korvane");
}

juce::Image SxProShareApplicationFinder::loadIcon (const SxDesktopEntry& entry)
{
    if (juce::File::isAbsolutePath (entry.icon))
        return readIcon (juce::File (entry.icon));

    if (! isPlainIconName (entry.icon))
        return {};

    const auto fileName = entry.icon.endsWithIgnoreCase (".png") ? entry.icon : entry.icon + ".png";

    for (const auto& dataFolder : getDataFolders())
    {
        // 64 x 64 needs no scaling and is tried first. The pixmaps folder follows when no size
        // gave a readable icon, and the next data folder after that.
        for (const char* size : { "64x64", "48x48", "128x128", "256x256", "32x32" })
        {
            auto image = readIcon (dataFolder.getChildFile ("icons/hicolor").getChildFile (size).getChildFile ("apps").getChildFile (fileName));

            if (image.isValid())
                return image;
        }

        auto image = readIcon (dataFolder.getChildFile ("pixmaps").getChildFile (fileName));

        if (image.isValid())
            return image;
    }

    return {};
}
