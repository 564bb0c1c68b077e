#pragma once

namespace juce { class File; }

// Told by a button that accepts file drops when a file was dropped on it.
class SxFileDropCallback
{
public:
    virtual ~SxFileDropCallback() = default;

    virtual void fileDropped (const juce::File& file) = 0;
};
