#pragma once

#include <juce_core/juce_core.h>
#include <cstdint>
#include <functional>

// A photo's EXIF through Exiv2. The block is kept in EXIF's own TIFF form,
// so it can travel from a decoded photo to any picture written from it.
class PictureMetadata
{
public:
    struct Found
    {
        juce::MemoryBlock exif;     // empty when the file has none
        int orientation = 1;        // EXIF's 1..8
        double dotsPerInchX = 0.0, dotsPerInchY = 0.0;  // 0 when EXIF states none
    };

    // The EXIF of a picture file in memory; anything Exiv2 cannot make sense
    // of reads as no EXIF.
    static Found read (const uint8_t* data, size_t size);

    // Puts the EXIF into a picture file just encoded (JPEG, PNG, TIFF, JPEG 2000):
    // the photo's own tags without any thumbnail, orientation 1, the given
    // resolution and pixel size. The finished file goes to takeFile in
    // consecutive pieces, each valid for its call only: nothing is copied
    // out to be handed on. Empty on success; otherwise the problem, and
    // takeFile is not called.
    static juce::String embed (const juce::MemoryBlock& file, const juce::MemoryBlock& exif,
                               double dotsPerInch, int width, int height,
                               const std::function<void (const void* data, size_t size)>& takeFile);
};
