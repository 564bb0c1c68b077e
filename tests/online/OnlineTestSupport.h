/*
 * Gives the online tests their common ground: a picture maker, a recorder for the callbacks and a
 * fixture that joins both a local server and an emptied product folder to UiTest. GoogleTest
 * builds a new fixture object for each test, so the server and the recorder start fresh, whereas
 * the folder is on disk and has to be wiped.
 */
#pragma once

#include "LocalHttpServer.h"
#include "ui/UiTestFixture.h"
#include "online/OnlineContent.h"
#include "online/SxAdvertisementCallback.h"
#include "online/SxNewsControllerCallback.h"
#include <juce_graphics/juce_graphics.h>

namespace lumivale::test
{
    // A small PNG of one colour.
    inline juce::MemoryBlock makePng (int width, int height, juce::Colour colour = juce::Colours::orange)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        image.clear (image.getBounds(), colour);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        return out.getMemoryBlock();
    }

    // What the online content told the main component.
    struct RecordingOnlineCallback : public SxAdvertisementCallback,
                                     public SxNewsControllerCallback
    {
        // Only notes the address, so no browser opens during a test.
        void openURL (const juce::String& address) override          { opened.add (address); }
        void newsCountChanged (int items, int unread) override       { counts.add ({ items, unread }); }

        juce::StringArray opened;
        juce::Array<juce::Point<int>> counts;   // (items, unread) per report
    };

    // A widget test with the local server and a clean product folder.
    class OnlineTest : public UiTest
    {
    protected:
        void SetUp() override
        {
            // The base fixture is set up first and torn down last, so the folder is wiped while
            // its set-up is in force.
            UiTest::SetUp();
            productFolder().deleteRecursively();
        }

        void TearDown() override
        {
            productFolder().deleteRecursively();
            UiTest::TearDown();
        }

        static juce::File productFolder()
        {
            // Asks the code under test for its folder, so the one wiped is the one it uses.
            return onlinecontent::getProductFolder();
        }

        LocalHttpServer server;
        RecordingOnlineCallback recorder;
    };
}
