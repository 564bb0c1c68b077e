/*
 * Checks how a LayerManager turns its stack into a keyed dictionary and back, for full saves, undo
 * snapshots and layer presets. The fixture gives a test a manager that holds just a base image
 * layer; the test adds layers, then writes a dictionary or builds one by hand, reads it in and
 * compares layers, dirty flags or a second dictionary written from the result. Full stacks number
 * their stored layers from 1, since the base at 0 is not stored, while presets number theirs from
 * 0. The app component supplies the layer limit, and the host records the redraw requests that the
 * tests count.
 */
#include <gtest/gtest.h>
#include "TestLayers.h"
#include "layers/stack/StaticImageLayer.h"

namespace
{
    class StackDictionaryTest : public ::testing::Test
    {
    protected:
        StackDictionaryTest()
        {
            registerTestLayers();
            manager.setCallback (&host);
            appendBase (manager);
        }

        // The layer is handed to the stack and not deleted here, but its image still belongs to
        // the fixture's photo. The base has to be in place before a dictionary is read, because no
        // dictionary stores one.
        void appendBase (LayerManager& stack)
        {
            auto* base = new StaticImageLayer();
            base->setImage (photo.get());
            stack.appendLayer (base);
        }

        // Base, Paper (depth 5, named), Tint (77, half opacity, hidden) and Stroke
        // (column 2), with the Tint layer selected.
        void buildSampleStack()
        {
            auto* paper = new PaperTestLayer();
            paper->depth = 5;
            paper->setName ("Grain");
            auto* tint = new TintTestLayer();
            tint->tint = 77;
            tint->setOpacity (0.5f);
            tint->setVisible (false);
            auto* stroke = new StrokeTestLayer();
            stroke->column = 2;

            // The element type is spelled out because the three pointers differ in type, and a
            // plain braced list of them could not be deduced.
            for (auto* layer : std::initializer_list<Layer*> { paper, tint, stroke })
                manager.appendLayer (layer);

            manager.selectLayer (tint, true);
        }

        juce::StringArray classNames (const LayerManager& stack) const
        {
            juce::StringArray names;
            for (auto* layer : stack.getLayers())
                names.add (layer->getClassName());
            return names;
        }

        // Called just before a read, so that a dirty flag seen afterwards can only have been set
        // by that read.
        void markAllClean()
        {
            for (auto* layer : manager.getLayers())
                layer->setDirty (false);
        }

        RecordingAppComponent app;
        RecordingManagerCallback host;
        RecordingLayerCallback layerHost;
        OwnedImage photo { makeTestPhoto (4, 3) };
        // Declared last and so destroyed first, while the photo and the callbacks its layers point
        // to still exist.
        LayerManager manager;
    };

    SxPropertySet viaBinaryForm (const SxPropertySet& set)
    {
        juce::MemoryOutputStream out;
        set.saveToStream (out);
        // The false makes the stream read the memory of out without copying it, so out has to live
        // until the load is done.
        juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
        SxPropertySet loaded;
        loaded.loadFromStream (in);
        return loaded;
    }

    juce::String effectXml (const char* key, int value)
    {
        SxPropertySet effect;
        effect.setInt (key, value);
        return effect.createXml ("Effect")->toString (juce::XmlElement::TextFormat().singleLine());
    }

    // A stack dictionary naming the given classes from index 1, each with an empty effect.
    SxPropertySet stackNaming (std::initializer_list<const char*> names, int layerCount)
    {
        // The count is given apart from the names, so a test can let the two disagree.
        SxPropertySet stack;
        stack.setInt ("LayerCount", layerCount);
        int i = 1;
        for (auto* name : names)
        {
            stack.setString ("ClassName" + juce::String (i), name);
            // The tint equals the index, so the second name gets tint 2. No entry stores 0, the
            // default, which lets a test tell a loaded effect from an ignored one.
            stack.setString ("EffectDictionary" + juce::String (i), effectXml ("tint", i));
            ++i;
        }
        return stack;
    }
}

// The base is not counted, so a stack of the base alone gives count 0, selection 0 and no numbered
// keys. Reading that back keeps the base and still asks for one redraw.
TEST_F (StackDictionaryTest, BaseAloneWritesOnlyTheCountAndSelection)
{
    SxPropertySet stack;
    manager.writeLayerStack (stack, {});

    EXPECT_EQ (stack.getAllProperties().getAllKeys(), juce::StringArray ({ "LayerCount", "SelectedLayer" }));
    EXPECT_EQ (stack.getValue ("LayerCount"), "0");
    EXPECT_EQ (stack.getValue ("SelectedLayer"), "0");

    manager.readLayerStack (stack, &layerHost, {});
    EXPECT_EQ (manager.getNumLayers(), 1);
    EXPECT_EQ (host.requests.size(), 1u);
}

TEST_F (StackDictionaryTest, StackSavesAndLoadsBackTheSameDictionary)
{
    buildSampleStack();

    SxPropertySet written;
    manager.writeLayerStack (written, {});

    EXPECT_EQ (written.getAllProperties().getAllKeys(),
               juce::StringArray ({ "LayerCount", "SelectedLayer",
                                    "ClassName1", "EffectDictionary1", "SubLayerCount1",
                                    "ClassName2", "EffectDictionary2", "SubLayerCount2",
                                    "ClassName3", "EffectDictionary3", "SubLayerCount3" }));
    EXPECT_EQ (written.getValue ("LayerCount"), "3");
    EXPECT_EQ (written.getValue ("SelectedLayer"), "2");
    EXPECT_EQ (written.getValue ("ClassName2"), "TintTestLayer");
    EXPECT_EQ (written.getValue ("SubLayerCount2"), "0");

    // With default options an effect is stored as XML text under its key, so it has to be parsed
    // before its values can be compared. Opacity and visibility travel in the same set as the
    // layer's own tint.
    SxPropertySet tintEffect;
    ASSERT_TRUE (tintEffect.loadFromXmlString (written.getValue ("EffectDictionary2")));
    EXPECT_EQ (tintEffect.getValue ("tint"), "77");
    EXPECT_EQ (tintEffect.getValue ("layerOpacity"), "0.5");
    EXPECT_EQ (tintEffect.getValue ("visible"), "0");

    // Through the binary form, as presets and projects store it.
    LayerManager reloaded;
    appendBase (reloaded);
    reloaded.readLayerStack (viaBinaryForm (written), &layerHost, {});

    EXPECT_EQ (classNames (reloaded), classNames (manager));
    // Layer 2 is Tint again, because the stored entries start at 1 and the new stack has its own
    // base at 0. The cast gives null if another class was built there, hence the assertion before
    // the values are read.
    auto* tint = dynamic_cast<TintTestLayer*> (reloaded.getLayer (2));
    ASSERT_NE (tint, nullptr);
    EXPECT_EQ (tint->tint, 77);
    EXPECT_FALSE (tint->isVisible());
    EXPECT_TRUE (tint->isSelected());
    EXPECT_EQ (tint->getLayerCallback(), &layerHost);
    EXPECT_EQ (tint->getLayerManager(), &reloaded);

    // Writing the loaded stack once more also covers the Paper and Stroke values that are not
    // checked one by one above.
    SxPropertySet rewritten;
    reloaded.writeLayerStack (rewritten, {});
    EXPECT_EQ (rewritten.getAllProperties(), written.getAllProperties());
}

TEST_F (StackDictionaryTest, SnapshotKeepsLayerDictionariesAsChildSets)
{
    buildSampleStack();

    const auto snapshot = undoSnapshotOptions();
    SxPropertySet written;
    manager.writeLayerStack (written, snapshot);

    // Undo options keep each effect as a nested set instead of XML text, so its key is missing
    // among the plain values and the effect is reached through getChildSet. That is why the Tint
    // effect is compared on its own at the end.
    EXPECT_FALSE (written.containsKey ("EffectDictionary1"));
    EXPECT_EQ (written.getChildSet ("EffectDictionary1").getValue ("depth"), "5");

    LayerManager restored;
    appendBase (restored);
    restored.readLayerStack (written, &layerHost, snapshot);

    SxPropertySet rewritten;
    restored.writeLayerStack (rewritten, snapshot);
    EXPECT_EQ (rewritten.getAllProperties(), written.getAllProperties());
    EXPECT_EQ (rewritten.getChildSet ("EffectDictionary2").getAllProperties(),
               written.getChildSet ("EffectDictionary2").getAllProperties());
}

// If classes, count and selection fit the present stack, the layer objects stay and only the
// active layer takes its stored values. Index 2 is Tint, whose 10 goes back to 77, while Paper
// keeps the name it got after the snapshot.
TEST_F (StackDictionaryTest, UndoWithTheSameLayersReloadsOnlyTheActiveOne)
{
    buildSampleStack();
    const auto before = manager.getLayers();

    const auto snapshot = undoSnapshotOptions();
    auto undo = writeUndoSnapshot (manager, 2);

    auto* tint = dynamic_cast<TintTestLayer*> (before[2]);
    auto* stroke = dynamic_cast<StrokeTestLayer*> (before[3]);
    tint->tint = 10;
    auto* paper = before[1];
    paper->setName ("changed after the snapshot");
    markAllClean();

    manager.readLayerStack (undo, &layerHost, snapshot);

    // Comparing the pointers shows that no layer was replaced.
    EXPECT_EQ (manager.getLayers(), before);
    EXPECT_EQ (tint->tint, 77);
    EXPECT_TRUE (tint->isSelected());
    EXPECT_EQ (paper->getName(), "changed after the snapshot");
    EXPECT_TRUE (tint->isDirty());
    EXPECT_FALSE (paper->isDirty());
    EXPECT_FALSE (stroke->isDirty());

    // One request for the whole reload, with progress shown and no region to narrow it.
    ASSERT_EQ (host.requests.size(), 1u);
    EXPECT_TRUE (host.requests[0].showProgress);
    EXPECT_FALSE (host.requests[0].region.has_value());
}

// The upper Tint layer becomes dirty although its own values are not reloaded, because its picture
// depends on the Stroke layer below it. The base lies under the reloaded layer and stays clean.
TEST_F (StackDictionaryTest, UndoRedrawsTheLayersAboveThatReadTheReloadedOne)
{
    auto* stroke = new StrokeTestLayer();
    auto* dependent = new TintTestLayer();
    manager.appendLayer (stroke);
    manager.appendLayer (dependent);
    manager.selectLayer (stroke, true);

    const auto snapshot = undoSnapshotOptions();
    auto undo = writeUndoSnapshot (manager, 1);
    markAllClean();

    manager.readLayerStack (undo, &layerHost, snapshot);

    EXPECT_TRUE (stroke->isDirty());
    EXPECT_TRUE (dependent->isDirty());
    EXPECT_FALSE (manager.getLayer (0)->isDirty());
}

TEST_F (StackDictionaryTest, UndoOfValuesSharedByEveryLayerMarksEveryLayerDirty)
{
    struct Case
    {
        const char* what;
        std::function<Layer*()> makeReloaded;
        std::function<void (Layer*)> changeAfterSnapshot;
        bool everyLayerDirty;
    };

    // In the first case the snapshot holds depth 5 and the published canvasDepth is then set to 9,
    // so the reload changes a value that other layers may read. In the second only the name
    // changes and 5 is published over 5, which leaves the others clean. In the third the shared
    // value is 3 in the snapshot and 4 before the undo, so going back changes it for all.
    const Case cases[] = {
        { "published paper values changed",
          [] { auto* p = new PaperTestLayer(); p->depth = 5; return p; },
          [] (Layer* l) { static_cast<PaperTestLayer*> (l)->depth = 9; l->getLayerManager()->getSettingsDictionary().setInt ("canvasDepth", 9); },
          true },
        { "published paper values unchanged",
          [] { auto* p = new PaperTestLayer(); p->depth = 5; return p; },
          [] (Layer* l) { l->setName ("renamed"); },
          false },
        { "linked shared value changed",
          [] { SharedSettingTestLayer::sharedValue = 3; return new SharedSettingTestLayer(); },
          [] (Layer*) { SharedSettingTestLayer::sharedValue = 4; },
          true },
    };

    for (auto& c : cases)
    {
        LayerManager stack;
        stack.setCallback (&host);
        appendBase (stack);
        auto* reloaded = c.makeReloaded();
        auto* drawing = new StrokeTestLayer();
        stack.appendLayer (reloaded);
        stack.appendLayer (drawing);
        stack.selectLayer (reloaded, true);

        const auto snapshot = undoSnapshotOptions();
        auto undo = writeUndoSnapshot (stack, 1);

        // The layer as it was published at the time of the snapshot.
        reloaded->loadState (undo.getChildSet ("EffectDictionary1"), snapshot);
        c.changeAfterSnapshot (reloaded);

        // Cleared after the change, since loading and changing the layer may mark layers too, and
        // the checks are about the read alone.
        for (auto* layer : stack.getLayers())
            layer->setDirty (false);

        stack.readLayerStack (undo, &layerHost, snapshot);

        EXPECT_EQ (stack.getLayer (1), reloaded) << c.what;
        EXPECT_EQ (drawing->isDirty(), c.everyLayerDirty) << c.what;
        // The base lies below the reloaded layer, so a dirty base shows that the whole stack was
        // marked and not just the layers above.
        EXPECT_EQ (stack.getLayer (0)->isDirty(), c.everyLayerDirty) << c.what;
    }
}

TEST_F (StackDictionaryTest, SnapshotsThatDoNotMatchTheStackRebuildIt)
{
    buildSampleStack();

    const auto snapshot = undoSnapshotOptions();
    auto matching = writeUndoSnapshot (manager, 2);

    struct Case
    {
        const char* what;
        std::function<void (SxPropertySet&)> change;
    };

    // The stack has three layers above the base with layer 2 selected and active. Hence 4 is out
    // of range as the active layer, 3 is another selection and 2 is another count. A snapshot
    // without ActiveUndoLayer names no single layer to reload.
    const Case cases[] = {
        { "one class changed", [] (SxPropertySet& s) { s.setString ("ClassName3", "TintTestLayer"); } },
        { "several layers were selected", [] (SxPropertySet& s) { s.removeValue ("ActiveUndoLayer"); } },
        { "active layer out of range", [] (SxPropertySet& s) { s.setInt ("ActiveUndoLayer", 4); } },
        { "another selection", [] (SxPropertySet& s) { s.setInt ("SelectedLayer", 3); } },
        { "another layer count", [] (SxPropertySet& s) { s.setInt ("LayerCount", 2); } },
    };

    for (auto& c : cases)
    {
        // Each case changes its own copy, so the changes do not add up.
        SxPropertySet undo (matching);
        c.change (undo);
        auto* base = manager.getLayer (0);
        // Addresses may be reused: a mark that only the layer object carries tells a rebuild.
        manager.getLayer (1)->setName ("not in the snapshot");

        manager.readLayerStack (undo, &layerHost, snapshot);

        // The base survives a rebuild as the same object. Layer 1 gets back its stored name, which
        // a reload of layer 2 alone would not have touched.
        EXPECT_EQ (manager.getLayer (0), base) << c.what;
        EXPECT_EQ (manager.getLayer (1)->getName(), "Grain") << c.what;
    }
}

// The unknown name leaves no gap: Stroke is stored at index 3 but becomes layer 2, so a stored
// index and a place in the stack need not agree.
TEST_F (StackDictionaryTest, UnknownClassNamesAreSkipped)
{
    manager.readLayerStack (stackNaming ({ "TintTestLayer", "NoSuchEffect", "StrokeTestLayer" }, 3), &layerHost, {});

    EXPECT_EQ (classNames (manager), juce::StringArray ({ "StaticImageLayer", "TintTestLayer", "StrokeTestLayer" }));
}

TEST_F (StackDictionaryTest, RebuildSelectsTheStoredLayerOrTheTop)
{
    // A null pointer stands for a missing key. With three stored layers, 1 and 3 are taken as they
    // are, while a missing value, 0 (the base), 9 and -2 fall back to the top layer, 3.
    const std::pair<const char*, int> cases[] = { { nullptr, 3 }, { "0", 3 }, { "1", 1 }, { "3", 3 }, { "9", 3 }, { "-2", 3 } };

    for (auto& [stored, expected] : cases)
    {
        auto stack = stackNaming ({ "TintTestLayer", "TintTestLayer", "TintTestLayer" }, 3);
        if (stored != nullptr)
            stack.setString ("SelectedLayer", stored);

        manager.readLayerStack (stack, &layerHost, {});

        EXPECT_EQ (manager.getSelectedLayers(), juce::Array<Layer*> ({ manager.getLayer (expected) }))
            << (stored != nullptr ? stored : "missing");
    }
}

TEST_F (StackDictionaryTest, DamagedLayerDictionariesLeaveTheLayerAtItsDefaults)
{
    auto stack = stackNaming ({ "TintTestLayer", "TintTestLayer", "TintTestLayer", "TintTestLayer" }, 4);
    // The text breaks off inside the value, so a reader that kept what it had parsed so far would
    // give tint 9 and not the default.
    stack.setString ("EffectDictionary1", "<plist><dict><key>tint</key><string>9");
    stack.setString ("EffectDictionary2", "not xml at all");
    stack.removeValue ("EffectDictionary3");
    // Nested markup that JUCE's own parser would be trusted with.
    stack.setString ("EffectDictionary4", juce::String::repeatedString ("<a>", 5000));

    manager.readLayerStack (stack, &layerHost, {});

    // Checked with an assertion because the loop below uses each layer without testing the
    // pointer. Damaged effects still give four layers above the base.
    ASSERT_EQ (manager.getNumLayers(), 5);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ (dynamic_cast<TintTestLayer*> (manager.getLayer (i))->tint, 0) << i;
}

TEST_F (StackDictionaryTest, CountsFromFilesAreCheckedBeforeTheyDriveLoops)
{
    struct Case
    {
        const char* what;
        // Kept as text, so the dictionary holds the count just as written, including negative and
        // very large ones.
        juce::String layerCount;
        int validEntries;
        // The layer limit the app reports; -1 means there is none.
        int maximum;
        int expectedLayers;
        juce::String subLayerCount;
    };

    // The count and the entries both bound the result: -5 with three entries gives no layers, and
    // 2147483647 with two entries gives two. The limit then cuts twelve layers to ten, or leaves
    // all twelve when it is -1. A bad sub-layer count does not change the number of layers.
    const Case cases[] = {
        { "negative count", "-5", 3, 10, 0, "0" },
        { "negative sub-layer count", "2", 2, 10, 2, "-3" },
        { "count beyond the entries", "2147483647", 2, 10, 2, "2147483647" },
        { "more layers than the product allows", "12", 12, 10, 10, "0" },
        { "no limit", "12", 12, -1, 12, "0" },
    };

    for (auto& c : cases)
    {
        app.maximumLayerCount = c.maximum;
        SxPropertySet stack;
        stack.setString ("LayerCount", c.layerCount);

        for (int i = 1; i <= c.validEntries; ++i)
        {
            stack.setString ("ClassName" + juce::String (i), "TintTestLayer");
            stack.setString ("SubLayerCount" + juce::String (i), c.subLayerCount);
        }

        // A loop over every index up to a claimed count of 2147483647 would not end.
        manager.readLayerStack (stack, &layerHost, {});

        EXPECT_EQ (manager.getNumLayers() - 1, c.expectedLayers) << c.what;
    }

    // One far index costs one step: the loops visit the indices the keys hold.
    app.maximumLayerCount = 10;
    // Indices 1 and 999999999 hold a class name, so two layers result. The sub-layer entry does
    // not count as a layer of the stack.
    SxPropertySet far;
    far.setString ("LayerCount", "2147483647");
    far.setString ("ClassName999999999", "TintTestLayer");
    far.setString ("ClassName1", "TintTestLayer");
    far.setString ("SubLayerCount1", "2147483647");
    far.setString ("SubLayerClassName1Sub999999999", "TintTestLayer");
    manager.readLayerStack (far, &layerHost, {});
    EXPECT_EQ (manager.getNumLayers() - 1, 2);

    // A layer preset counts from 0.
    app.maximumLayerCount = -1;
    // The copy adds index 0 to the two already there. A full stack skips that index but a preset
    // reads it, so three layers are appended.
    SxPropertySet preset (far);
    preset.setString ("ClassName0", "TintTestLayer");
    const int before = manager.getNumLayers();
    ASSERT_TRUE (manager.appendLayerPreset (preset, &layerHost));
    EXPECT_EQ (manager.getNumLayers() - before, 3);
}

TEST_F (StackDictionaryTest, AStackAtTheLimitLoadsBackWhole)
{
    for (int i = 0; i < 10; ++i)
        manager.appendLayer (new TintTestLayer());

    SxPropertySet written;
    manager.writeLayerStack (written, {});

    // A second manager with its own base, so the expected 11 is that base plus the ten stored
    // layers.
    LayerManager reloaded;
    appendBase (reloaded);
    reloaded.readLayerStack (written, &layerHost, {});
    EXPECT_EQ (reloaded.getNumLayers(), 11);
}

//==============================================================================
TEST_F (StackDictionaryTest, LayerPresetStoresTheSelectedLayersAboveTheBase)
{
    buildSampleStack();
    // The true replaces the selection that buildSampleStack left on Tint, and the false adds
    // Stroke to it. Base and Stroke are then selected, and as the base is not stored, Stroke
    // becomes index 0 with a count of 1.
    manager.selectLayer (manager.getLayer (0), true);
    manager.selectLayer (manager.getLayer (3), false);

    SxPropertySet preset;
    manager.writeLayerPreset (preset);

    EXPECT_EQ (preset.getAllProperties().getAllKeys(),
               juce::StringArray ({ "LayerCount", "ClassName0", "EffectDictionary0", "SubLayerCount0" }));
    EXPECT_EQ (preset.getValue ("LayerCount"), "1");
    EXPECT_EQ (preset.getValue ("ClassName0"), "StrokeTestLayer");

    SxPropertySet stroke;
    ASSERT_TRUE (stroke.loadFromXmlString (preset.getValue ("EffectDictionary0")));
    EXPECT_EQ (stroke.getValue ("column"), "2");
}

TEST_F (StackDictionaryTest, LayerPresetCountsOnlyTheLayersItStores)
{
    buildSampleStack();
    for (auto* layer : manager.getLayers())
        layer->setSelected (true);
    // Tint is selected but not exportable, so it is left out and the indices close up: Stroke,
    // layer 3 in the stack, is stored as ClassName1 and the count is 2.
    manager.getLayer (2)->exportable = false;

    SxPropertySet preset;
    manager.writeLayerPreset (preset);

    EXPECT_EQ (preset.getValue ("LayerCount"), "2");
    EXPECT_EQ (preset.getValue ("ClassName0"), "PaperTestLayer");
    EXPECT_EQ (preset.getValue ("ClassName1"), "StrokeTestLayer");
    EXPECT_FALSE (preset.containsKey ("ClassName2"));

    // Applied elsewhere, it gives back both layers and the same preset.
    LayerManager other;
    other.setCallback (&host);
    appendBase (other);
    ASSERT_TRUE (other.appendLayerPreset (preset, &layerHost));
    ASSERT_EQ (other.getNumLayers(), 3);

    // Appending a preset leaves only its top layer selected, and a preset stores selected layers,
    // so all are selected again before writing.
    for (auto* layer : other.getLayers())
        layer->setSelected (true);

    SxPropertySet again;
    other.writeLayerPreset (again);
    EXPECT_EQ (again.getAllProperties(), preset.getAllProperties());
}

TEST_F (StackDictionaryTest, AppendingALayerPresetRespectsTheLayerLimit)
{
    for (int i = 0; i < 8; ++i)
        manager.appendLayer (new TintTestLayer());

    struct Case
    {
        juce::String count;
        int maximum;
        bool accepted;
        int layersAfter;
    };

    // Eight layers lie above the base, which the limit does not count. A claimed 3 makes 11
    // against 10 and is refused, although the preset has just two entries; 2 makes exactly 10 and
    // is accepted, giving 11 layers with the base. A count of -4 is accepted but adds nothing.
    const Case cases[] = {
        { "3", 10, false, 9 },
        { "2147483647", 10, false, 9 },   // no overflow in the sum
        { "2147483647", -1, true, 11 },   // no limit: only the stored entries
        { "-4", 10, true, 9 },
        { "2", 10, true, 11 },
    };

    for (auto& c : cases)
    {
        app.maximumLayerCount = c.maximum;
        SxPropertySet preset;
        preset.setString ("LayerCount", c.count);
        preset.setString ("ClassName0", "StrokeTestLayer");
        preset.setString ("EffectDictionary0", effectXml ("column", 3));
        // This entry has no effect dictionary and still has to give a layer.
        preset.setString ("ClassName1", "TintTestLayer");

        const auto layersBefore = manager.getLayers();
        const auto requestsBefore = host.requests.size();
        const bool accepted = manager.appendLayerPreset (preset, &layerHost);

        EXPECT_EQ (accepted, c.accepted) << c.count;
        // An accepted preset asks for one redraw, even with count -4 where no layer is added; a
        // refused one asks for none.
        EXPECT_EQ (host.requests.size() - requestsBefore, accepted ? 1u : 0u) << c.count;

        if (! accepted)
        {
            EXPECT_EQ (manager.getLayers(), layersBefore) << c.count;
            continue;
        }

        EXPECT_EQ (manager.getNumLayers(), c.layersAfter) << c.count;

        // Skipped for count -4, where no new top layer exists to be selected.
        if (manager.getNumLayers() > layersBefore.size())
        {
            EXPECT_EQ (manager.getSelectedLayers(), juce::Array<Layer*> ({ manager.getLayers().getLast() })) << c.count;
            EXPECT_EQ (manager.getLayers().getLast()->getLayerCallback(), &layerHost);
        }

        // Back to base plus eight for the next case.
        while (manager.getNumLayers() > 9)
            manager.deleteLayer (manager.getLayers().getLast());
    }
}
