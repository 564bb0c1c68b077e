/*
 * Writes a layer stack to preset files, applies them to a second stack and checks the result code
 * and the number of layers after each step. The fixture gives both stacks a photo at the bottom
 * and only the source a tint layer of 77 above it, so a 77 on top of the target must have come
 * through a file. The steps of the first test build on one another, the target growing from one
 * layer to two and then three. The second test expects files that cannot be read to leave the
 * target's single layer alone.
 */
#include "TestEnvironment.h"
#include "../layers/TestLayers.h"
#include "layers/stack/StaticImageLayer.h"
#include "presets/PresetFile.h"
#include "presets/PresetStack.h"
#include <gtest/gtest.h>

namespace
{
    // A photo under a stack of small test layers, and a second stack to apply presets to.
    class PresetStackTest : public ::testing::Test
    {
    protected:
        PresetStackTest()
        {
            registerTestLayers();
            folder = lumivale::test::scratchFolder().getChildFile ("preset-stacks");
            folder.deleteRecursively();

            for (auto* stack : { &source, &target })
            {
                stack->setCallback (&host);
                auto* base = new StaticImageLayer();
                base->setImage (photo.get());
                stack->appendLayer (base);
            }

            auto* tint = new TintTestLayer();
            tint->tint = 77;
            source.appendLayer (tint);
            source.selectLayer (tint, true);
        }

        // Gives -1 when the top layer is of another type, which cannot be mistaken for the 77 the
        // tests look for.
        static int tintOfTop (LayerManager& stack)
        {
            auto* tint = dynamic_cast<TintTestLayer*> (stack.getLayer (stack.getNumLayers() - 1));
            return tint != nullptr ? tint->tint : -1;
        }

        // Members are destroyed in reverse order, so the stacks declared below go before the photo
        // and the callback they were given.
        RecordingAppComponent app;
        RecordingManagerCallback host;
        RecordingLayerCallback layerCallback;
        OwnedImage photo { makeTestPhoto (40, 20) };
        LayerManager source, target;
        juce::File folder;
    };
}

TEST_F (PresetStackTest, AWholePresetReplacesTheStackAndALayerPresetAppends)
{
    const auto whole = folder.getChildFile ("Warm.pre");
    const auto layers = folder.getChildFile ("Warm.prel");
    // The fixture has deleted the folder, so writing must also create it. An empty string means
    // success.
    ASSERT_TRUE (PresetStack::writePreset (source, whole, false).isEmpty());

    const auto contents = PresetFile::read (whole, false);
    ASSERT_EQ (contents.form, PresetFile::Form::ver3);
    EXPECT_GT (contents.thumbnailJpeg.getSize(), 0u);

    EXPECT_EQ (PresetStack::applyPreset (target, whole, &layerCallback), PresetStack::ApplyResult::applied);
    // The target began with one layer. Appending the source's two would have made 3, so 2 shows
    // that the old photo was replaced.
    ASSERT_EQ (target.getNumLayers(), 2);
    EXPECT_EQ (tintOfTop (target), 77);

    // The layer preset of the same name takes the whole preset's place.
    ASSERT_TRUE (PresetStack::writePreset (source, layers, true).isEmpty());
    EXPECT_FALSE (whole.exists());
    EXPECT_EQ (PresetStack::applyPreset (target, layers, &layerCallback), PresetStack::ApplyResult::applied);
    // Only one of the source's two layers is added, 2 + 1 = 3: the tint, since the photo is not on
    // top.
    EXPECT_EQ (target.getNumLayers(), 3);
    EXPECT_EQ (tintOfTop (target), 77);

    // A layer preset beyond the maximum leaves the stack as it was.
    app.maximumLayerCount = 2;
    // With 3 layers present and a maximum of 2, the one further layer is refused and none is
    // removed to make room.
    EXPECT_EQ (PresetStack::applyPreset (target, layers, &layerCallback), PresetStack::ApplyResult::tooManyLayers);
    EXPECT_EQ (target.getNumLayers(), 3);
}

TEST_F (PresetStackTest, UnreadablePresetsChangeNothing)
{
    // The XML is a real stack written by the source, yet it must not be accepted from a folder
    // named Layer_Presets.
    const auto xmlAsLayers = folder.getChildFile ("Layer_Presets/Xml.pre");
    const auto empty = folder.getChildFile ("Empty.pre");
    const auto junk = folder.getChildFile ("Junk.pre");
    SxPropertySet stack;
    source.writeLayerStack (stack, LayerStateOptions());
    ASSERT_TRUE (xmlAsLayers.create().wasOk() && xmlAsLayers.replaceWithText (stack.toXmlString()));
    ASSERT_TRUE (empty.create().wasOk());
    // Opens with the letters VER3 but has no valid content after them, so going by the first bytes
    // alone is not enough.
    ASSERT_TRUE (junk.replaceWithText ("VER3 not really"));

    for (const auto& file : { xmlAsLayers, empty, junk, folder.getChildFile ("Missing.pre") })
    {
        EXPECT_EQ (PresetStack::applyPreset (target, file, &layerCallback), PresetStack::ApplyResult::unreadable) << file.getFileName();
        // The same target serves all four files, so a layer added by one of them would also fail
        // the checks after it.
        EXPECT_EQ (target.getNumLayers(), 1);
    }
}
