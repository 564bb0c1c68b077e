/*
 * Decides how a photo or project enters the workspace: the size it is fitted to, whether a drop is
 * accepted, and what a command-line path names. Hand-over lists go through the same routing as a
 * single command line, path by path, so both follow the same rules for quotes, relative paths and
 * project extensions.
 */
#include "PhotoOpening.h"
#include "foundation/FloatToInt.h"
#include "layers/drawing/DrawingRenderSteps.h"

namespace photoopening
{
    juce::Point<int> fitIntoBounds (int width, int height, const ImageRegion& bounds)
    {
        // The drawing layers fit their colour sources with the same arithmetic,
        // so the working image and those sources share one size.
        return drawingsteps::fittedWorkingSize (width, height,
                                                truncToInt ((double) (bounds.right - bounds.left)),
                                                truncToInt ((double) (bounds.bottom - bounds.top)));
    }

    bool acceptsDroppedPaths (const juce::StringArray& paths, const juce::String& projectExtension)
    {
        // One matching path is enough, whatever else is in the drop. The project extension is
        // compared as given, while routeCommandLine puts a dot before it.
        for (const auto& path : paths)
            if (path.endsWithIgnoreCase (projectExtension))
                return true;

        for (const auto& path : paths)
            for (const char* type : { "JPG", "PNG", "JPEG", "TIF", "TIFF", "NEF", "CR2", "PSD", "BMP", "JP2", "GIF", "khp" })
                if (path.endsWithIgnoreCase (type))
                    return true;

        return false;
    }

    CommandLineTarget routeCommandLine (const juce::String& text, const juce::String& projectExtension,
                                        const juce::File& workingFolder)
    {
        if (text.isEmpty())
            return {};

        auto path = text;

        // Backslashes are stripped only behind an opening quote, so unquoted text keeps its
        // leading ones.
        if (path.startsWithChar ('"'))
        {
            while (path.startsWithChar ('"'))
                path = path.substring (1);

            while (path.startsWithChar ('\\'))
                path = path.substring (1);
        }

        // Tests the original text but shortens the stripped path. A lone quote has already left
        // the path empty, hence the second condition; "a.jpg" in quotes comes out as a.jpg.
        if (text.endsWithChar ('"') && path.isNotEmpty())
            path = path.dropLastCharacters (1);

        if (path.isEmpty())
            return {};

        // File asserts on relative paths; a shell hands them over as typed.
        const auto file = juce::File::isAbsolutePath (path) ? juce::File (path) : workingFolder.getChildFile (path);

        // Tested before the file's existence, so a project path that names no file still counts as
        // a project and its opener has to cope with that.
        if (path.endsWithIgnoreCase (".khp") || path.endsWithIgnoreCase (".krp")
             || path.endsWithIgnoreCase ("." + projectExtension))
            return { CommandLineTarget::Kind::project, file };

        if (file.existsAsFile())
            return { CommandLineTarget::Kind::photo, file };

        // A folder ends here too, because existsAsFile is false for it.
        return { CommandLineTarget::Kind::missing, file };
    }

    int findOpenablePath (const juce::StringArray& paths, const juce::String& projectExtension,
                          const juce::File& workingFolder)
    {
        for (int i = 0; i < paths.size(); ++i)
        {
            // The order of the list decides: a photo ahead of a project wins, and a project path
            // wins even when its file does not exist.
            const auto kind = routeCommandLine (paths[i], projectExtension, workingFolder).kind;

            if (kind == CommandLineTarget::Kind::project || kind == CommandLineTarget::Kind::photo)
                return i;
        }

        return -1;
    }

    bool isPhotosExtensionPath (const juce::String& path)
    {
        // Both words must occur, in either order and anywhere in the path.
        return path.containsIgnoreCase ("Container") && path.containsIgnoreCase ("PhotosPlugin");
    }
}
