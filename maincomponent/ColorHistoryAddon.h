#pragma once

#include "foundation/PackedColor.h"
#include <juce_data_structures/juce_data_structures.h>

class SxPropertySet;

// The list of recent colours: kept in its own small properties file in the
// product's folder and carried by project files.
class ColorHistoryAddon
{
public:
    // Told with a copy of the list after a project has replaced it.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void colorHistoryChanged (juce::Array<PackedColor> colors) = 0;
    };

    ColorHistoryAddon();
    ~ColorHistoryAddon();

    // Appends the entries of the history file (missing keys read 0).
    void loadColorHistory();
    void saveColorHistory();

    // Project files: replace the list (and rewrite the history file), or store it.
    void readColorHistory (const SxPropertySet& dictionary);
    void writeColorHistory (SxPropertySet& dictionary) const;

    const juce::Array<PackedColor>& getColorHistory() const noexcept  { return colors; }
    void setColorHistoryListener (Listener* newListener) noexcept    { listener = newListener; }

    // "Color History.plist" in the product's folder.
    static juce::File getColorHistoryFile();

protected:
    int entryCount = 27;

private:
    Listener* listener = nullptr;
    juce::Array<PackedColor> colors;
};
