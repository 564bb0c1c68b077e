/*
 * Takes a whole test product through writing, opening and saving projects, and checks the layer
 * stack, colour history, photo and settings afterwards. Every test starts from a 40 by 30 photo
 * with one effect chosen and the "freshProject" setting on. That setting steers the flow: when it
 * is off, opening a project first asks about the unsaved work, and a successful save turns it on
 * again. Problems with files are collected in the product's fileAlerts, where the tests read them.
 */
#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "TestProduct.h"
#include "foundation/SxImageStoredForms.h"
#include "maincomponent/ProjectFile.h"
#include <regex>
#include "layers/stack/LayerStateOptions.h"
#include "WindowTestSupport.h"

namespace
{
    class ProjectWorkspace : public lumivale::test::ProductTest
    {
    protected:
        void SetUp() override
        {
            // The base set-up comes first because the steps below already use the product.
            ProductTest::SetUp();
            // Its questions open windows of their own.
            keyboardTurn = lumivale::test::takeKeyboardTurn();
            folder.createDirectory();
            product->openTestPhoto (40, 30);
            product->selectEffect (1, false);
            // While this is true readProject opens a file without asking. Tests that need the
            // question, or unsaved work, set it to false themselves.
            settings().setValue ("freshProject", true);
        }

        void TearDown() override
        {
            folder.deleteRecursively();
            ProductTest::TearDown();
        }

        juce::PropertiesFile& settings()  { return *product->getUserSettings(); }

        // Writes the current stack into a property set, so two states can be compared as plain
        // keys and strings.
        juce::StringPairArray stackOf()
        {
            SxPropertySet stack;
            product->getLayerManager()->writeLayerStack (stack, {});
            return stack.getAllProperties();
        }

        // Fills the colour history through the same property keys a stored history uses. An empty
        // list gives totalColors 0 and so clears the history.
        void setColours (std::initializer_list<PackedColor> colours)
        {
            SxPropertySet history;
            history.setInt ("totalColors", (int) colours.size());
            int i = 0;

            for (auto c : colours)
            {
                history.setInt ("ColorRed" + juce::String (i), packed::red (c));
                history.setInt ("ColorGreen" + juce::String (i), packed::green (c));
                history.setInt ("ColorBlue" + juce::String (i), packed::blue (c));
                // The index moves on only here, so the four keys of one colour share a number. A
                // second colour of packed::make (128, 200, 100, 0) gives ColorRed1 200,
                // ColorGreen1 100, ColorBlue1 0 and ColorAlpha1 128.
                history.setInt ("ColorAlpha" + juce::String (i++), packed::alpha (c));
            }

            product->readColorHistory (history);
        }

        static void answerQuestion (int button)
        {
            auto* question = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
            // A failed assertion leaves this helper only; the calling test runs on.
            ASSERT_NE (question, nullptr);
            // Ends the question as a press of that button would. The answer is delivered through
            // the message loop, hence the short runs of it below.
            question->exitModalState (button);

            for (int i = 0; i < 3; ++i)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }

        juce::File folder = lumivale::test::scratchFolder().getChildFile ("project work");
    };
}

TEST_F (ProjectWorkspace, AProjectReadsBackTheSameStackColoursAndPhoto)
{
    setColours ({ packed::make (255, 10, 20, 30), packed::make (128, 200, 100, 0) });
    const auto stack = stackOf();
    const auto colours = product->getColorHistory();
    // Opening other photos replaces the source image, so the comparison needs a copy of its own.
    SxOwned<SxImageRgbaBytes> photo (product->getSourceImage()->clone());

    const auto file = folder.getChildFile ("Drawing.khp");
    ASSERT_EQ (product->writeProjectFile (file), juce::String());

    // Other work replaces it; then the project comes back.
    product->getLayerManager()->removeAllLayers (true, true);
    product->openTestPhoto (20, 20);
    setColours ({});
    // A value the project does not bring with it: it must still be 5 after the project has been
    // read.
    settings().setValue ("freshProjectUndoCount", 5);

    product->readProject (file);

    const auto readBack = stackOf();
    // The loop below walks the old keys only, so an extra key in the stack read back would show up
    // here and nowhere else.
    EXPECT_EQ (readBack.getAllKeys(), stack.getAllKeys());

    // The working image is fitted now, as any opened photo's is; the rest is as written.
    const auto withoutSize = [] (const juce::String& text)
    {
        // Cuts out entries such as <key>docSize.x</key><string>40</string>, whose numbers depend
        // on the fitted size, and leaves the rest of the text to be compared exactly.
        static const std::regex size ("<key>docSize\\.[xy]</key><string>[0-9]+</string>");
        return std::regex_replace (text.toStdString(), size, "");
    };

    for (auto& key : stack.getAllKeys())
        EXPECT_EQ (withoutSize (readBack[key]), withoutSize (stack[key])) << key;

    EXPECT_EQ (product->getColorHistory(), colours);
    auto* source = product->getSourceImage();
    ASSERT_NE (source, nullptr);
    ASSERT_EQ (source->getNumBytes(), photo->getNumBytes());
    EXPECT_EQ (std::memcmp (source->pixels, photo->pixels, photo->getNumBytes()), 0);
    // The source keeps its 40 by 30 pixels; only the working image is scaled up.
    EXPECT_EQ (product->getWorkingImage()->width, 1501);   // fitted into the working bounds
    EXPECT_EQ (product->getWorkingImage()->height, 1116);

    EXPECT_EQ (settings().getValue ("ImagePath"), file.getFullPathName());
    EXPECT_TRUE (settings().getBoolValue ("freshProject"));
    EXPECT_EQ (settings().getIntValue ("freshProjectUndoCount"), 5);
    EXPECT_TRUE (getSwapFile ("origBeforeEdit.tmp").existsAsFile());
}

TEST_F (ProjectWorkspace, AFileThatIsNoProjectLeavesTheWorkAsItWas)
{
    const auto stack = stackOf();
    auto* photo = product->getSourceImage();
    settings().setValue ("ImagePath", "/photos/beach.jpg");

    const auto bad = folder.getChildFile ("bad.khp");
    // The tag is right, but the characters " but" stand where the entry count belongs, so the
    // failure comes after the tag has been accepted.
    bad.replaceWithText ("VER2 but nothing after");
    product->readProject (bad);
    product->readProject (folder.getChildFile ("missing.khp"));

    // One alert for the bad file and one for the missing file.
    EXPECT_EQ (product->fileAlerts.size(), 2);
    EXPECT_TRUE (product->fileAlerts[0].startsWith ("ProjectOpenAlert: \"bad.khp\" could not be opened"));
    // Comparing pointers shows that the image object itself was kept, not replaced by an equal
    // one.
    EXPECT_EQ (product->getSourceImage(), photo);
    EXPECT_EQ (stackOf(), stack);
    EXPECT_EQ (settings().getValue ("ImagePath"), "/photos/beach.jpg");
}

TEST_F (ProjectWorkspace, AnEmptyProjectLeavesOnlyThePhoto)
{
    // The older form with no settings at all.
    SxPropertySet empty;
    auto* photo = product->getSourceImage();
    const auto payload = storedforms::compressPayload (photo->pixels, photo->width, photo->height, 4);
    juce::MemoryOutputStream out;
    // Written as UTF-8 with no byte order mark, so the XML starts at the very first byte.
    out.writeText (empty.toXmlString(), false, false, nullptr);
    out.writeByte (0);
    out.write ("IMAG", 4);
    out.writeInt ((int) payload.getSize());
    out.write (payload.getData(), payload.getSize());

    const auto file = folder.getChildFile ("Empty.khp");
    file.replaceWithData (out.getData(), out.getDataSize());
    product->readProject (file);

    // The effect chosen in SetUp is gone and a single plain layer remains.
    EXPECT_EQ (product->getStackNames(), juce::StringArray ({ "Layer" }));
    EXPECT_EQ (product->getSourceImage()->width, 40);
}

TEST_F (ProjectWorkspace, SavingAProjectOpenedFromAFileRewritesItInPlace)
{
    const auto file = folder.getChildFile ("Open.khp");
    ASSERT_EQ (product->writeProjectFile (file), juce::String());
    product->readProject (file);
    // Marks the work as unsaved with some undo steps, so the checks below can see the save reset
    // both.
    settings().setValue ("freshProject", false);
    settings().setValue ("freshProjectUndoCount", 3);

    // Changes the stack after the project was read, so the file on disk is out of date until it is
    // saved.
    product->selectEffect (2, false);
    const auto stack = stackOf();
    product->saveProject (false);

    EXPECT_TRUE (settings().getBoolValue ("freshProject"));
    EXPECT_EQ (settings().getValue ("freshProjectUndoCount"), "");
    // Read from the disk again, because the settings alone would not prove that the file was
    // rewritten.
    EXPECT_EQ (ProjectFile::read (file).dictionary.getValue ("LayerCount"), stack["LayerCount"]);
}

TEST_F (ProjectWorkspace, UnsavedWorkIsAskedAboutBeforeAProjectOpens)
{
    // The question is a real window and cannot open without a display.
    LUMIVALE_SKIP_WITHOUT_DISPLAY();

    const auto file = folder.getChildFile ("Other.khp");
    ASSERT_EQ (product->writeProjectFile (file), juce::String());
    product->getLayerManager()->removeAllLayers (true, true);
    // A 20 by 20 photo differs from the project's 40 by 30, so the width tells later which of the
    // two is open.
    product->openTestPhoto (20, 20);
    auto* current = product->getSourceImage();

    settings().setValue ("freshProject", false);
    settings().setValue ("ImagePath", folder.getChildFile ("photo.jpg").getFullPathName());

    product->readProject (file);
    answerQuestion (0);   // Cancel
    EXPECT_EQ (product->getSourceImage(), current);

    product->readProject (file);
    answerQuestion (2);   // No: the project replaces the work
    EXPECT_NE (product->getSourceImage(), current);
    EXPECT_EQ (product->getSourceImage()->width, 40);
    // Opening a project leaves this setting as it found it: false here, true in the first test.
    EXPECT_FALSE (settings().getBoolValue ("freshProject"));
}

TEST_F (ProjectWorkspace, AFailedSaveOfAnOpenedProjectKeepsTheWorkUnsaved)
{
    const auto file = folder.getChildFile ("Gone.khp");
    ASSERT_EQ (product->writeProjectFile (file), juce::String());
    product->readProject (file);
    settings().setValue ("freshProject", false);

    // The project's folder has become a file: the save cannot happen.
    folder.deleteRecursively();
    // A file now has the folder's name, so the project's path has no directory to be written in.
    folder.replaceWithText ("in the way");
    product->saveProject (false);

    // If the setting turned true here, the unsaved work could later be replaced without a
    // question.
    EXPECT_FALSE (settings().getBoolValue ("freshProject"));
    ASSERT_EQ (product->fileAlerts.size(), 1);
    EXPECT_TRUE (product->fileAlerts[0].startsWith ("ProjectSaveAlert"));
    folder.deleteFile();
}
