#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "maincomponent/ImageOpenPanel.h"
#include "maincomponent/PhotoFileBrowser.h"

namespace
{
    struct OpenedFiles : juce::FileBrowserListener
    {
        void selectionChanged() override {}
        void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
        void fileDoubleClicked (const juce::File& file) override  { opened.add (file); }
        void browserRootChanged (const juce::File&) override {}

        juce::Array<juce::File> opened;
    };
}

TEST (PhotoFileBrowser, OneReturnOnATypedPathOfAPhotoOpensIt)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto folder = lumivale::test::scratchFolder().getChildFile ("open panel");
    const auto start = folder.getChildFile ("start");
    const auto photos = folder.getChildFile ("photos");
    start.createDirectory();
    photos.createDirectory();
    photos.getChildFile ("fig.jpg").replaceWithText ("not read here");
    photos.getChildFile ("notes.txt").replaceWithText ("x");
    start.getChildFile ("near.png").replaceWithText ("x");

    struct Case { juce::String typed; juce::File opened; juce::File root; };
    const Case cases[] = {
        { photos.getChildFile ("fig.jpg").getFullPathName(), photos.getChildFile ("fig.jpg"), photos },
        { "near.png", start.getChildFile ("near.png"), start },                  // a name in the shown folder
        { photos.getFullPathName(), {}, photos },                                // a folder is shown
        { photos.getChildFile ("missing.jpg").getFullPathName(), {}, photos },   // nothing to open yet
        { photos.getChildFile ("notes.txt").getFullPathName(), {}, photos },     // not a photo
    };

    for (const auto& c : cases)
    {
        juce::WildcardFileFilter filter (imageFileChooserPatterns(), "*", "Photos");
        PhotoFileBrowser browser (start, &filter);
        OpenedFiles listener;
        browser.addListener (&listener);

        auto* field = browser.getFileNameField();
        ASSERT_NE (field, nullptr);
        field->setText (c.typed);
        ASSERT_TRUE (field->onReturnKey != nullptr);
        field->onReturnKey();

        if (c.opened == juce::File())
            EXPECT_TRUE (listener.opened.isEmpty()) << c.typed;
        else
            EXPECT_EQ (listener.opened, juce::Array<juce::File> ({ c.opened })) << c.typed;

        EXPECT_EQ (browser.getRoot(), c.root) << c.typed;
        browser.removeListener (&listener);
    }

    folder.deleteRecursively();
}
