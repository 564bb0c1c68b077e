#pragma once

#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include <juce_core/juce_core.h>

// The preset file forms. "VER3": the tag, the thumbnail's offset and length
// (32-bit little-endian), the binary property set, the JPEG thumbnail.
// "VER2": the tag and the binary property set. Otherwise the whole file may
// be the XML form of a property set.
namespace PresetFile
{
    constexpr int thumbnailSize = 400;
    // Presets are read whole; a stack with images stays far below this.
    constexpr juce::int64 maxFileBytes = 64 * 1024 * 1024;

    const juce::String wholePresetExtension = ".pre";
    const juce::String layerPresetExtension = ".prel";
    const juce::String thumbnailExtension = ".jpg";
    const juce::String layerPresetsFolderName = "Layer_Presets";

    enum class Form { none, ver2, ver3, xml };

    struct Contents
    {
        Form form = Form::none;
        SxPropertySet settings;
        juce::MemoryBlock thumbnailJpeg;    // empty unless "VER3"
        juce::String error;                 // why nothing was read

        bool isValid() const noexcept { return form != Form::none; }
    };

    // ".prel", or any file in a folder named "Layer_Presets".
    bool isLayerPreset (const juce::File& file);

    // The composition cut to cover 400 x 400 (centred, keeping its aspect
    // ratio) over opaque grey.
    SxImageRgbaBytes makeThumbnail (const SxImageRgbaBytes& composition);

    // Writes the "VER3" form of settings with the thumbnail of composition
    // (none when null) to a temporary file beside the target and renames it
    // over the target only when complete. Only then are the file of the other
    // kind and the ".jpg" of the same name deleted. Answers an empty text or
    // the problem; on failure the old file is intact.
    juce::String write (const juce::File& file, const SxPropertySet& settings, const SxImageRgbaBytes* composition);

    // The "VER3" bytes, for writers of their own (the factory generator).
    juce::MemoryBlock encode (const SxPropertySet& settings, const SxImageRgbaBytes* composition);

    // Reads "VER3", "VER2" and, when acceptXml, the XML form. A broken file
    // answers Form::none with the reason; nothing is allocated beyond what
    // the file holds.
    Contents read (const juce::File& file, bool acceptXml);
    Contents decode (const void* data, size_t size, bool acceptXml);

    // The two readers of older forms: the file's XML property set (empty when
    // it does not parse), and the lines of a file that is not XML.
    SxPropertySet readPresetPlist (const juce::File& file);
    juce::StringArray readPresetText (const juce::File& file);
}
