/*
 * Holds what is known about one run started by a host plug-in. The paths set by setFolder come
 * first, since the file checks and readers work from them. The image file then gives the preset
 * name and action length through readStart, and the selection through takeSelection. fitMaskTo
 * makes a second mask from that selection at the working image's size, leaving the host's own mask
 * as it was for the next fit.
 */
#include "HostRun.h"
#include "ExchangeFolder.h"

namespace
{
    // The settings a host stores for an unattended run are small; a larger file is not one.
    constexpr juce::int64 maxActionDataBytes = 16 * 1024 * 1024;
}

void HostRun::setFolder (const juce::String& folder)
{
    // Without a folder the names stay relative to the working folder.
    const auto base = folder.isNotEmpty() ? folder : juce::File::getCurrentWorkingDirectory().getFullPathName();
    imagePath      = exchangefolder::join (base, exchangefolder::imageFileName);
    flagPath       = exchangefolder::join (base, exchangefolder::flagFileName);
    dataPath       = exchangefolder::join (base, exchangefolder::dataFileName);
    actionDataPath = exchangefolder::join (base, exchangefolder::actionDataFileName);
}

bool HostRun::hasFlagFile() const
{
    ExchangeFile flag;

    // Before setFolder has run the path is empty, which is not absolute, so the answer is no.
    if (! juce::File::isAbsolutePath (flagPath) || ! flag.open (flagPath, "r+b"))
        return false;

    flag.close();
    return true;
}

juce::String HostRun::describeMissingFile (const juce::String& path)
{
    return "the host's exchange file \"" + path + "\" is missing";
}

bool HostRun::hasImageFile() const
{
    return juce::File::isAbsolutePath (imagePath) && juce::File (imagePath).existsAsFile();
}

juce::String HostRun::readStart()
{
    if (! hasImageFile())
        return describeMissingFile (imagePath);

    auto start = exchangeimage::read (juce::File (imagePath), true);

    if (! start.isValid())
        return start.error;

    // Reached only with a valid image, so a failed read leaves the earlier preset name and action
    // length in place.
    takeStart (start);
    return {};
}

void HostRun::takeStart (const ExchangeImage& image)
{
    presetName = image.presetName;
    actionLength = image.actionLength;
}

void HostRun::takeSelection (ExchangeImage& image)
{
    // The old working mask was fitted from the selection being replaced.
    workingMask.reset();
    header = image.header;
    hostMask = std::move (image.mask);
}

SxPropertySet HostRun::readActionSettings() const
{
    SxPropertySet settings;
    juce::File actionData (actionDataPath);

    // A missing, oversized or unparsable file leaves the set as constructed; one of exactly
    // 16777216 bytes is still read.
    if (juce::File::isAbsolutePath (actionDataPath) && actionData.existsAsFile()
        && actionData.getSize() <= maxActionDataBytes)
        if (auto xml = juce::XmlDocument::parse (actionData.loadFileAsString()))
            settings.loadFromPlist (*xml);

    return settings;
}

void HostRun::fitMaskTo (const SxImageRgbaBytes* workingImage)
{
    workingMask.reset();

    if (hostMask == nullptr || workingImage == nullptr)
        return;

    workingMask.reset (new SxImageAlphaByte (workingImage->width, workingImage->height));

    if (! workingMask->hasPixels())
    {
        // Callers test for null, so a mask that got no pixels is dropped.
        workingMask.reset();
        return;
    }

    workingMask->resampleRegion (*hostMask,
                                 ImageRegion::of (0.0f, 0.0f, (float) hostMask->width - 1.0f, (float) hostMask->height - 1.0f),
                                 ImageRegion::of (0.0f, 0.0f, (float) workingMask->width - 1.0f, (float) workingMask->height - 1.0f),
                                 1);
}
