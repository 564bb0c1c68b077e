#pragma once

#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include <juce_core/juce_core.h>

// A project: the layer stack's dictionary with the colour history, and the
// source photo. Written as "VER2" and the binary property set, the photo
// compressed under "ORIG_IMAGE"; the older form (XML text ending in a zero
// byte, then the photo as an image chunk) is read only.
struct ProjectContents
{
    SxPropertySet dictionary;
    SxOwned<SxImageRgbaBytes> photo;
    juce::String error;     // why the file is not a project; empty when it is

    bool isValid() const noexcept  { return photo != nullptr && error.isEmpty(); }
};

namespace ProjectFile
{
    // A project holds at most a 150-megapixel photo compressed; anything far
    // larger is not one of ours.
    constexpr juce::int64 maxFileBytes = (juce::int64) 2 << 30;
    constexpr const char* photoKey = "ORIG_IMAGE";

    // Reads and checks the whole file before the caller gives anything up:
    // a file that is missing, too large, neither form, or holds no photo
    // gives an error and no contents.
    ProjectContents read (const juce::File& file);
    ProjectContents readFromStream (juce::InputStream& stream);

    // Writes "VER2", then the dictionary with the photo added, to a temporary
    // file beside the target that replaces it only once complete. Empty on
    // success, otherwise what went wrong; the old file then stays.
    juce::String write (const juce::File& file, SxPropertySet dictionary, SxImageRgbaBytes& photo);
}
