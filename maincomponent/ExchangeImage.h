#pragma once

#include "ExchangeFile.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"

// The host's picture as the image exchange file hands it over, converted to
// the straight-alpha picture and the selection mask the workspace uses.
struct ExchangeImage
{
    juce::String presetName;
    int32_t actionLength = 0;     // non-zero asks for the unattended action
    ExchangeHeader header;
    SxOwned<SxImageRgbaBytes> picture;
    SxOwned<SxImageAlphaByte> mask;
    juce::String error;           // why the file was turned away; empty when read

    bool isValid() const noexcept { return error.isEmpty(); }
};

namespace exchangeimage
{
    // The largest picture a host may hand over, as for photos.
    constexpr int maxSide = 32767;
    constexpr juce::int64 maxPixels = 150 * 1000 * 1000;

    // Why the preset name at the start of a file of fileBytes bytes could
    // not be read, nameLength being the length it states.
    juce::String describeBrokenStart (juce::int64 fileBytes, int32_t nameLength);
    // Why a picture of the stated size cannot be edited.
    juce::String describeBadSize (juce::int64 width, juce::int64 height);

    // Bytes a pixel of the host layout; 0 for a combination outside the layouts.
    int getBytesPerPixel (int imageMode, int planes) noexcept;

    // Reads the preset name and the action length; with headerOnly that is
    // all, otherwise the header, the pixels and the mask follow. Sizes,
    // counts and row lengths are checked against the file's real length
    // before anything is allocated.
    ExchangeImage read (const juce::File& file, bool headerOnly);

    // The host's rows (already checked to hold height x rowBytes bytes) as a
    // picture; a layout outside the table gives transparent black.
    SxOwned<SxImageRgbaBytes> convertFromHost (const ExchangeHeader& header, const uint8_t* pixels);
    // 255 minus the host's mask byte, or all 0 without a mask.
    SxOwned<SxImageAlphaByte> makeMask (const ExchangeHeader& header, const uint8_t* maskRows);

    // The picture in the host's layout: height x rowBytes bytes, zeros where
    // the layout writes nothing.
    juce::MemoryBlock convertForHost (const SxImageRgbaBytes& picture, const ExchangeHeader& header);

    // The image file as the application writes it on apply: the name, the
    // settings text and the pixel block, written beside the target and
    // renamed over it when complete. Empty on success, otherwise the problem.
    juce::String writeImageFile (const juce::File& file, const juce::String& applicationName,
                                 const juce::String& settingsText, const juce::MemoryBlock& pixels);
    // The data file with the one integer 32 that tells the plug-in the result is there.
    juce::String writeDataFile (const juce::File& file);
}
