/*
 * Moves a list of packed colours between memory, a small XML properties file and a project's
 * property set. A colour is stored as four numbered integers, so entry 0 is red0, green0, blue0
 * and alpha0 in the file and ColorRed0 and its fellows in a project. Reading a project replaces
 * the list, tells the listener and rewrites the file, while loading the file appends and tells
 * nobody.
 */
#include "ColorHistoryAddon.h"
#include "foundation/SxPropertySet.h"
#include "platform/SxProductFolders.h"

namespace
{
    std::unique_ptr<juce::PropertiesFile> openHistoryFile()
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        // A negative delay turns off timed saving, so the values go out together at saveIfNeeded
        // instead of during the setValue calls.
        options.millisecondsBeforeSaving = -1;
        return std::make_unique<juce::PropertiesFile> (ColorHistoryAddon::getColorHistoryFile(), options);
    }

    // Stored values are bytes; anything else is taken modulo 256.
    uint8_t lowByte (int value) noexcept
    {
        // For example, 256 becomes 0 and -1 becomes 255.
        return (uint8_t) (value & 0xff);
    }
}

ColorHistoryAddon::ColorHistoryAddon() = default;
ColorHistoryAddon::~ColorHistoryAddon() = default;

juce::File ColorHistoryAddon::getColorHistoryFile()
{
    return SxProductFolders::getProductFolder().getChildFile ("Color History.plist");
}

void ColorHistoryAddon::loadColorHistory()
{
    auto file = openHistoryFile();

    for (int i = 0; i < entryCount; ++i)
    {
        const juce::String n (i);
        // With the default entryCount of 27, a missing file still adds 27 colours with all
        // channels 0, and a second call adds 27 more.
        colors.add (packed::make (lowByte (file->getIntValue ("alpha" + n)),
                                  lowByte (file->getIntValue ("red" + n)),
                                  lowByte (file->getIntValue ("green" + n)),
                                  lowByte (file->getIntValue ("blue" + n))));
    }
}

void ColorHistoryAddon::saveColorHistory()
{
    auto file = openHistoryFile();

    for (int i = 0; i < colors.size(); ++i)
    {
        const juce::String n (i);
        const auto c = colors.getUnchecked (i);
        file->setValue ("red" + n, (int) packed::red (c));
        file->setValue ("green" + n, (int) packed::green (c));
        file->setValue ("blue" + n, (int) packed::blue (c));
        file->setValue ("alpha" + n, (int) packed::alpha (c));
    }

    file->getFile().getParentDirectory().createDirectory();
    file->saveIfNeeded();
}

void ColorHistoryAddon::readColorHistory (const SxPropertySet& dictionary)
{
    colors.clear();

    // A project holds four keys per entry; a count beyond that is not data.
    const int limit = juce::jmax (entryCount, dictionary.getAllProperties().size() / 4);
    // With 200 properties the limit is jmax (27, 50) = 50, so a stated total of 1000 is cut to 50
    // and -3 becomes 0. Without a total, entryCount entries are read.
    const int count = juce::jlimit (0, limit, dictionary.getIntValue ("totalColors", entryCount));

    for (int i = 0; i < count; ++i)
    {
        const juce::String n (i);
        colors.add (packed::make (lowByte (dictionary.getIntValue ("ColorAlpha" + n)),
                                  lowByte (dictionary.getIntValue ("ColorRed" + n)),
                                  lowByte (dictionary.getIntValue ("ColorGreen" + n)),
                                  lowByte (dictionary.getIntValue ("ColorBlue" + n))));
    }

    if (listener != nullptr)
        listener->colorHistoryChanged (colors);

    saveColorHistory();
}

void ColorHistoryAddon::writeColorHistory (SxPropertySet& dictionary) const
{
    // Written even when it is 0, because readColorHistory takes a missing total as entryCount.
    dictionary.setInt ("totalColors", colors.size());

    for (int i = 0; i < colors.size(); ++i)
    {
        const juce::String n (i);
        const auto c = colors.getUnchecked (i);
        dictionary.setInt ("ColorRed" + n, packed::red (c));
        dictionary.setInt ("ColorGreen" + n, packed::green (c));
        dictionary.setInt ("ColorBlue" + n, packed::blue (c));
        dictionary.setInt ("ColorAlpha" + n, packed::alpha (c));
    }
}
