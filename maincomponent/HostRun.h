#pragma once

#include "ExchangeHeader.h"
#include "ExchangeImage.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include <juce_core/juce_core.h>

// One run for a host plug-in: where its exchange files are, what its image
// file said, the selection it handed over, and whether the run has ended.
// The main component owns one and decides what the run does; this keeps
// what the run knows.
class HostRun
{
public:
    // The exchange files relative to the folder; the working folder when empty.
    void setFolder (const juce::String& folder);
    const juce::String& getImagePath() const noexcept       { return imagePath; }
    const juce::String& getFlagPath() const noexcept        { return flagPath; }
    const juce::String& getDataPath() const noexcept        { return dataPath; }
    const juce::String& getActionDataPath() const noexcept  { return actionDataPath; }

    // Whether the flag file is there (the plug-in's sign that it started us).
    bool hasFlagFile() const;
    // Whether the image file is there at all; one that is there may still be broken.
    bool hasImageFile() const;
    // Reads the image file's start: empty when read, otherwise why not.
    juce::String readStart();
    // Why a file the plug-in must have written is not there.
    static juce::String describeMissingFile (const juce::String& path);
    // Takes what an image file read said; with pixels, they become the host's selection too.
    void takeStart (const ExchangeImage& image);
    void takeSelection (ExchangeImage& image);

    const juce::String& getPresetName() const noexcept  { return presetName; }
    int32_t getActionLength() const noexcept            { return actionLength; }
    // A non-zero action length asks for the unattended run.
    bool isUnattended() const noexcept                  { return actionLength != 0; }
    const ExchangeHeader& getHeader() const noexcept    { return header; }

    // The settings the host stored for an unattended run; empty when there are none to use.
    SxPropertySet readActionSettings() const;

    SxImageAlphaByte* getHostMask() const noexcept      { return hostMask.get(); }
    SxImageAlphaByte* getWorkingMask() const noexcept   { return workingMask.get(); }
    // The host's selection fitted to the working image; none without a selection or the memory for it.
    void fitMaskTo (const SxImageRgbaBytes* workingImage);
    void dropWorkingMask()                              { workingMask.reset(); }

    // The wait for the plug-in's files at start-up.
    int getStartDelay() const noexcept                  { return startDelayMs; }
    void setStartDelay (int milliseconds) noexcept      { startDelayMs = milliseconds; }

    bool hasEnded() const noexcept                   { return runEnded; }
    void markEnded() noexcept                        { runEnded = true; }

private:
    juce::String imagePath, flagPath, dataPath, actionDataPath;
    juce::String presetName;
    int32_t actionLength = 0;
    ExchangeHeader header;
    SxOwned<SxImageAlphaByte> hostMask;
    SxOwned<SxImageAlphaByte> workingMask;
    int startDelayMs = 500;
    bool runEnded = false;
};
