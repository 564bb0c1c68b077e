/*
 * Checks that a linked setting is read from one shared record while the link is on and from each
 * layer's own field while it is off. Passing a link button to controlChanged flips the link;
 * switching it on copies the calling layer's value into the shared settings, from which the
 * getEffective methods of both layers then answer. The layers' own fields stay as they were, so
 * unlinking brings them back.
 */
#include <gtest/gtest.h>
#include "DrawingLayerTest.h"
#include "LayerControlsTestSupport.h"
#include "layers/stack/StaticImageLayer.h"

// The link buttons of the drawing layers' finish group.
TEST_F (DrawingLayerTest, LinkingColourEnhanceSharesOneValueAcrossLayers)
{
    LayerManager manager;
    RecordingManagerCallback managerHost;
    manager.setCallback (&managerHost);
    auto* base = new StaticImageLayer();
    base->setImage (photo.get());
    manager.appendLayer (base);

    auto* a = new StudioBaseEffect();
    auto* b = new StudioBaseEffect();
    manager.appendLayer (a);
    manager.appendLayer (b);
    a->setLayerCallback (&host);
    b->setLayerCallback (&host);
    a->colorEnhance = 0.2f;
    b->colorEnhance = 0.1f;

    // Bare components are enough here, because the layer recognises a control by its component
    // name.
    juce::Component linkButton ("colorEnhanceLinkButton");
    juce::Component slider ("colorEnhanceSlider");
    auto& shared = StudioBaseEffect::getSharedSettings();

    b->setDirty (false);
    a->controlChanged (&linkButton);
    EXPECT_TRUE (shared.colorEnhanceLinked);
    EXPECT_FLOAT_EQ (shared.colorEnhance, 0.2f);
    EXPECT_FLOAT_EQ (b->getEffectiveColorEnhance(), 0.2f);
    EXPECT_TRUE (b->isDirty()) << "linking changes every drawing layer";
    EXPECT_EQ (host.undoStates, 1);

    // The slider writes the shared value while linked, then reports.
    shared.colorEnhance = 0.5f;
    b->setDirty (false);
    a->controlChanged (&slider);
    EXPECT_FLOAT_EQ (b->getEffectiveColorEnhance(), 0.5f);
    EXPECT_TRUE (b->isDirty());

    // The link belongs to no single layer: b switches off what a switched on. The shared 0.5 is
    // not written back into either layer.
    b->controlChanged (&linkButton);
    EXPECT_FALSE (shared.colorEnhanceLinked);
    EXPECT_FLOAT_EQ (a->getEffectiveColorEnhance(), 0.2f);
    EXPECT_FLOAT_EQ (b->getEffectiveColorEnhance(), 0.1f);

    // Linking again takes the then current layer's value, not the old shared one.
    b->controlChanged (&linkButton);
    EXPECT_FLOAT_EQ (shared.colorEnhance, 0.1f);
    EXPECT_FLOAT_EQ (a->getEffectiveColorEnhance(), 0.1f);
}

TEST_F (DrawingLayerTest, LinkingTheFinishSharesStrengthAndOverlay)
{
    StudioBaseEffect a, b;
    a.overlayStrength = 0.4f;
    a.setOverlayTextureFileName ("Artistic_05");
    b.overlayStrength = 0.0f;
    b.setOverlayTextureFileName ("Artistic_02");

    juce::Component linkButton ("artisticFinishLinkButton");
    a.controlChanged (&linkButton);
    EXPECT_FLOAT_EQ (b.getEffectiveFinishStrength(), 0.4f);
    EXPECT_EQ (b.getEffectiveOverlayName(), "Artistic_05");

    // An empty shared name falls back to the layer's own.
    StudioBaseEffect::setSharedOverlayName ({});
    EXPECT_EQ (b.getEffectiveOverlayName(), "Artistic_02");

    // Unlinking restores the 0.0 that b was given, and a still has its own overlay name although
    // the shared one was emptied.
    a.controlChanged (&linkButton);
    EXPECT_FLOAT_EQ (b.getEffectiveFinishStrength(), 0.0f);
    EXPECT_EQ (a.getEffectiveOverlayName(), "Artistic_05");
}
