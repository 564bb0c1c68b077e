/*
 * Checks how the colour history is loaded from its settings file, replaced by a project's list and
 * written back into a project. The file sits at one fixed place, so each test holds a HistoryFile
 * guard that deletes it on entry and on exit; otherwise one test would read the colours of
 * another. The file and the project use different key names, "red0" against "ColorRed0".
 */
#include <gtest/gtest.h>
#include "foundation/SxPropertySet.h"
#include "maincomponent/ColorHistoryAddon.h"

namespace
{
    struct HistoryFile
    {
        HistoryFile()   { ColorHistoryAddon::getColorHistoryFile().deleteFile(); }
        ~HistoryFile()  { ColorHistoryAddon::getColorHistoryFile().deleteFile(); }

        static std::unique_ptr<juce::PropertiesFile> open()
        {
            juce::PropertiesFile::Options options;
            options.storageFormat = juce::PropertiesFile::storeAsXML;
            return std::make_unique<juce::PropertiesFile> (ColorHistoryAddon::getColorHistoryFile(), options);
        }
    };

    struct Recorder : ColorHistoryAddon::Listener
    {
        void colorHistoryChanged (juce::Array<PackedColor> colors) override  { received = colors; ++calls; }
        juce::Array<PackedColor> received;
        int calls = 0;
    };
}

TEST (ColorHistory, AMissingFileGivesTwentySevenTransparentBlacks)
{
    HistoryFile file;
    ColorHistoryAddon history;
    history.loadColorHistory();

    ASSERT_EQ (history.getColorHistory().size(), 27);

    for (auto c : history.getColorHistory())
        EXPECT_EQ (c, 0u);
}

TEST (ColorHistory, AProjectReplacesTheListAndRewritesTheFile)
{
    HistoryFile file;

    {
        // An earlier, longer list: keys 0 to 26.
        auto stored = HistoryFile::open();

        for (int i = 0; i < 27; ++i)
            stored->setValue ("red" + juce::String (i), 100 + i);

        // Saved now, because the history object reads the file itself and would miss values still
        // held in memory.
        stored->saveIfNeeded();
    }

    SxPropertySet project;
    project.setInt ("totalColors", 3);

    for (int i = 0; i < 3; ++i)
    {
        project.setInt ("ColorRed" + juce::String (i), 10 * i);
        project.setInt ("ColorGreen" + juce::String (i), 256 + i);    // taken modulo 256
        project.setInt ("ColorBlue" + juce::String (i), 7);
        project.setInt ("ColorAlpha" + juce::String (i), 255);
    }

    Recorder recorder;
    ColorHistoryAddon history;
    history.setColorHistoryListener (&recorder);
    history.readColorHistory (project);

    ASSERT_EQ (history.getColorHistory().size(), 3);
    // For i = 2 red is 10 * 2 = 20, green is 258 - 256 = 2 and blue is 7.
    EXPECT_EQ (history.getColorHistory()[2], packed::make (255, 20, 2, 7));
    // The listener hears once about the whole list, not once per colour.
    EXPECT_EQ (recorder.calls, 1);
    EXPECT_EQ (recorder.received, history.getColorHistory());

    // The next start reads 27 entries: the project's three, then the older keys.
    ColorHistoryAddon next;
    next.loadColorHistory();
    ASSERT_EQ (next.getColorHistory().size(), 27);
    EXPECT_EQ (next.getColorHistory()[1], packed::make (255, 10, 1, 7));
    // Only red was stored in the older list, as 100 + 3 here; the missing channels, alpha
    // included, read as 0.
    EXPECT_EQ (next.getColorHistory()[3], packed::make (0, 103, 0, 0));

    // Written back into a project, the list reads the same.
    SxPropertySet written;
    history.writeColorHistory (written);
    EXPECT_EQ (written.getIntValue ("totalColors"), 3);
    ColorHistoryAddon again;
    again.readColorHistory (written);
    EXPECT_EQ (again.getColorHistory(), history.getColorHistory());
}

TEST (ColorHistory, ProjectCountsAreCheckedAgainstTheData)
{
    // Reading a project also rewrites the history file, so the guard is needed although nothing
    // here loads from it.
    HistoryFile file;
    struct Case { juce::String total; int entries; };
    const Case cases[] = {
        { {}, 27 },             // no "totalColors": 27 entries, 0 where keys are missing
        { "0", 0 },
        { "-5", 0 },
        { "2000000000", 27 },   // more than the project holds is not allocated
    };

    for (const auto& c : cases)
    {
        SxPropertySet project;

        if (c.total.isNotEmpty())
            project.setString ("totalColors", c.total);

        // Index 26 is the last of 27 entries, so finding its blue shows that the list was read to
        // its end: 300 - 256 = 44.
        project.setInt ("ColorBlue26", 300);
        ColorHistoryAddon history;
        history.readColorHistory (project);
        EXPECT_EQ (history.getColorHistory().size(), c.entries) << c.total;

        if (c.entries == 27)
        {
            EXPECT_EQ (history.getColorHistory()[26], packed::make (0, 0, 0, 44));
        }
    }
}
