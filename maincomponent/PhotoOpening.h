#pragma once

#include <juce_graphics/juce_graphics.h>
#include "foundation/ImageRegion.h"

// The rules by which a photo reaches the workspace, free of any component:
// the working image's size, which drops are taken, and what a command line
// or a hand-over opens.
namespace photoopening
{
    // The size of a width x height photo fitted into the working-image
    // bounds (inclusive coordinates): the longer side spans the bounds, the
    // other follows the photo's proportions, rounded down.
    juce::Point<int> fitIntoBounds (int width, int height, const ImageRegion& bounds);

    // Whether a drop of these paths is offered to the photo opener: any path
    // ending (without a dot, letter case ignored) in a picture or project type.
    bool acceptsDroppedPaths (const juce::StringArray& paths, const juce::String& projectExtension);

    struct CommandLineTarget
    {
        // missing: a path that names no file, or a folder; the file is what it names.
        enum class Kind { nothing, project, photo, missing };

        Kind kind = Kind::nothing;
        juce::File file;
    };

    // What a command-line text names: a project by its extension (whether or
    // not it exists), else an existing file that is not a folder, else the
    // missing path; nothing for an empty text. Surrounding double quotes are
    // dropped; a relative path is taken from workingFolder.
    CommandLineTarget routeCommandLine (const juce::String& text, const juce::String& projectExtension,
                                        const juce::File& workingFolder);

    // The index of the first path that names a project or an existing photo, or -1.
    int findOpenablePath (const juce::StringArray& paths, const juce::String& projectExtension,
                          const juce::File& workingFolder);

    // Whether a handed-over path comes from the photo library's editing extension.
    bool isPhotosExtensionPath (const juce::String& path);
}
