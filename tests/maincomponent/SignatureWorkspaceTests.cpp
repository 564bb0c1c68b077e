#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "TestProduct.h"
#include "document/GenericAppDocument.h"
#include "document/SxPlacementTool.h"
#include "layers/signature/SignatureLayerPanel.h"
#include "layerpanel/LayerController.h"
#include "layers/stack/LayerManager.h"
#include "maincomponent/GenericAppComponentPresets.h"
#include "platform/ImageFileWriter.h"
#include "presets/PresetManager.h"
#include "ui/SxComboBox.h"
#include "ui/SxPopoverComboBox.h"

namespace
{
    // The product with small working pictures (a photo twice their size),
    // shown in a window so that keys travel through its peer as a person's do.
    class SmallWindowProduct : public lumivale::test::TestProduct
    {
    public:
        ImageRegion getWorkingImageBounds() const override  { return ImageRegion::of (0, 0, 191, 191); }
    };

    class SignatureWorkspace : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            product = std::make_unique<SmallWindowProduct>();
            product->startUp();
            product->buildWorkspace();
            product->completeWorkspace();
            product->setSize (1024, 700);
            keyboardTurn = lumivale::test::takeKeyboardTurn();
            product->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            product->setVisible (true);

            photo = lumivale::test::scratchFolder().getChildFile ("signed photo.png");
            SxImageRgbaBytes picture (384, 256);
            picture.fill (packed::make (255, 225, 215, 190));
            ASSERT_EQ (ImageFileWriter::writePictureFile (picture, photo), juce::String());
            product->openPhoto (photo);
            waitForRender();
        }

        void TearDown() override
        {
            product->stopPreviewRender();
            product->removeFromDesktop();
            product->getLayerManager()->removeAllLayers (true, true);
            product.reset();
            keyboardTurn.reset();
            photo.deleteFile();
        }

        void waitForRender()
        {
            for (int i = 0; i < 6000 && product->isRenderInProgress(); ++i)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

            ASSERT_FALSE (product->isRenderInProgress());
        }

        // Adds the pop-up's item as a click on it does; the new layer is selected.
        Layer* addFromPopUp (int index)
        {
            product->addChosenLayer (nullptr, index);
            return product->getLayerManager()->getSelectedLayer();
        }

        // A dark signature across the middle of the working picture.
        SignatureLayer* addDarkSignature (const juce::String& text)
        {
            auto* signature = dynamic_cast<SignatureLayer*> (addFromPopUp (8));
            waitForRender();

            if (signature != nullptr)
            {
                signature->setText (text);
                // A new layer draws its font, alignment and brush at random, and a
                // symbol font draws nothing for these letters: fixed, centred, bold.
                signature->currentSelectedFont = 0;
                signature->alignmentMode = 1;
                signature->textureSize = 0;
                signature->mBrushSize = 0.375f;
                signature->brushThickness = 0.75f;
                signature->sigColor = packed::make (255, 20, 20, 20);
                signature->sigColorStrength = 1.0f;
                SxPlacement placement;
                placement.center = { 96.0f, 64.0f };
                placement.scale = { 170.0f, 80.0f };
                signature->setPlacement (placement);
                signature->setDirty (true);
                product->renderAll();
                waitForRender();
            }

            return signature;
        }

        static double brightness (const SxImageRgbaBytes& picture, int x, int y)
        {
            const auto p = picture.getPixel (x, y);
            return (packed::red (p) + packed::green (p) + packed::blue (p)) / 3.0;
        }

        static double meanBrightness (const SxImageRgbaBytes& picture, juce::Rectangle<int> area)
        {
            double sum = 0.0;
            int count = 0;

            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x, ++count)
                    sum += brightness (picture, x, y);

            return count > 0 ? sum / count : 0.0;
        }

        // The picture's top and bottom edges, which the signature leaves alone.
        static double edgeBrightness (const SxImageRgbaBytes& picture)
        {
            const int w = picture.width, h = picture.height, band = h / 8;
            return (meanBrightness (picture, { 0, 0, w, band }) + meanBrightness (picture, { 0, h - band, w, band })) / 2.0;
        }

        // How much darker the picture's middle (where the signature lies) is
        // than its top and bottom edges (which it leaves alone): about 0 for
        // the plain photo, whatever the strokes of the layers below do.
        static double darkeningInTheMiddle (const SxImageRgbaBytes& picture)
        {
            const int w = picture.width, h = picture.height;
            const auto middle = meanBrightness (picture, { w / 6, h / 3, w * 2 / 3, h / 3 });
            return edgeBrightness (picture) - middle;
        }

        // Where the picture is inked: the pixels well darker than its top and
        // bottom edges. The brush fills the letters differently at each draw,
        // but the letters' extent is the text's, its font's and its place's.
        static juce::Rectangle<int> inkedBounds (const SxImageRgbaBytes& picture)
        {
            const auto threshold = edgeBrightness (picture) - 80.0;
            int left = picture.width, top = picture.height, right = -1, bottom = -1;

            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x)
                    if (brightness (picture, x, y) < threshold)
                    {
                        left = juce::jmin (left, x);
                        right = juce::jmax (right, x);
                        top = juce::jmin (top, y);
                        bottom = juce::jmax (bottom, y);
                    }

            return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
        }

        juce::Rectangle<int> shownInkedBounds() const
        {
            auto* shown = product->getDocumentView()->getMainImage();
            return shown != nullptr ? inkedBounds (*shown) : juce::Rectangle<int>();
        }

        double shownDarkening() const
        {
            auto* shown = product->getDocumentView()->getMainImage();
            return shown != nullptr ? darkeningInTheMiddle (*shown) : 0.0;
        }

        juce::ScopedJuceInitialiser_GUI gui;
        std::unique_ptr<SmallWindowProduct> product;
        std::unique_ptr<lumivale::test::MachineWideTurn> keyboardTurn;
        juce::File photo;
    };
}

TEST_F (SignatureWorkspace, TheAddPopUpOffersTheSignatureAfterTheMediaOutsideTheStyleCategory)
{
    SxPopoverComboBox popover ("addLayerButtonComboBox", 125, 500, true);
    product->fillAddLayerPopover (&popover);
    ASSERT_EQ (product->getCurrentCategory()->prototypes.size(), 8);
    EXPECT_EQ (popover.getNumItems(), 9);

    // The media come first, in the category's order; random styles draw only from them.
    auto* first = addFromPopUp (0);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getDisplayName(), product->getCurrentCategory()->prototypes[0]->getDisplayName());

    auto* signature = addFromPopUp (8);
    ASSERT_NE (dynamic_cast<SignatureLayer*> (signature), nullptr);
    EXPECT_EQ (signature->getDisplayName(), "Signature");
    EXPECT_EQ (product->getLayerManager()->getLayer (product->getLayerManager()->getNumLayers() - 1), signature);

    // Past the last item nothing is added.
    const int layers = product->getLayerManager()->getNumLayers();
    product->addChosenLayer (nullptr, 9);
    EXPECT_EQ (product->getLayerManager()->getNumLayers(), layers);
    waitForRender();
}

TEST_F (SignatureWorkspace, ASignatureSavesInAPresetLoadsBackAndRendersAtFullSize)
{
    EXPECT_LT (std::abs (shownDarkening()), 5.0);
    auto* signature = addDarkSignature ("Ann Lee");
    ASSERT_NE (signature, nullptr);
    const double signedInView = shownDarkening();
    EXPECT_GT (signedInView, 15.0) << "the signature darkens the middle of the picture";
    const auto inkedInView = shownInkedBounds();
    ASSERT_FALSE (inkedInView.isEmpty());

    // Saved as the style browser saves a preset, then chosen again over a stack without it.
    auto& presets = product->getPresetOperations();
    ASSERT_EQ (presets.writePresetFile ("Signed", false), juce::String());
    const juce::File preset (product->getPresetManager()->getEffectPresetFolder() + "Signed.pre");
    ASSERT_TRUE (preset.existsAsFile());

    auto* panel = product->getLayerController();
    panel->controlChanged (panel->getButton ("removeLayerButton"));
    waitForRender();
    EXPECT_EQ (product->getStackNames().indexOf ("Signature"), -1);
    EXPECT_LT (std::abs (shownDarkening()), 5.0);

    product->loadPresetFile (preset);
    presets.runStep (GenericAppComponentPresets::applyPresetTimerId);
    waitForRender();

    auto* loaded = dynamic_cast<SignatureLayer*> (product->getLayerManager()->getLayer (product->getLayerManager()->getNumLayers() - 1));
    ASSERT_NE (loaded, nullptr);
    EXPECT_EQ (loaded->getText(), "Ann Lee");
    EXPECT_EQ (loaded->sigColor, packed::make (255, 20, 20, 20));
    // Drawn again with the brush's own fill, over the same letters in the same place.
    EXPECT_GT (shownDarkening(), 15.0);
    const auto inkedLoaded = shownInkedBounds();
    const std::pair<int, int> sides[] = { { inkedLoaded.getX(), inkedInView.getX() }, { inkedLoaded.getY(), inkedInView.getY() },
                                          { inkedLoaded.getRight(), inkedInView.getRight() }, { inkedLoaded.getBottom(), inkedInView.getBottom() } };

    for (const auto& [loadedSide, savedSide] : sides)
        EXPECT_NEAR (loadedSide, savedSide, 3) << inkedLoaded.toString() << " against " << inkedInView.toString();

    // The picture a save writes carries it too, at the photo's size.
    auto full = product->renderFullSize();
    ASSERT_NE (full, nullptr);
    EXPECT_EQ (full->width, 384);
    EXPECT_GT (darkeningInTheMiddle (*full), 15.0);
    preset.deleteFile();
}

TEST_F (SignatureWorkspace, PickingAFontGivesTheArrowKeysBackToThePlacement)
{
    auto* signature = addDarkSignature ("Ann Lee");
    ASSERT_NE (signature, nullptr);
    auto& panel = dynamic_cast<SignatureLayerPanel&> (*signature->getLayerControls());
    ASSERT_NE (panel.getControls().placementTool.getComponent(), nullptr);

    auto& box = SignatureLayerPanel::getSharedFontBox();
    ASSERT_TRUE (box.isShowing());
    box.grabKeyboardFocus();
    ASSERT_TRUE (box.hasKeyboardFocus (true));
    const int fontId = box.getSelectedId();

    panel.comboBoxChanged (&box);

    EXPECT_FALSE (box.hasKeyboardFocus (true));
    EXPECT_TRUE (product->hasKeyboardFocus (false));
    waitForRender();   // the new font's drawing

    // The keys now reach the signature's placement, selected as a click on it selects it.
    auto placement = signature->getPlacement();
    placement.isSelected = true;
    signature->setPlacement (placement);
    auto* peer = product->getPeer();
    ASSERT_NE (peer, nullptr);
    const float before = placement.center.x;
    EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress (juce::KeyPress::rightKey)));

    EXPECT_GT (signature->getPlacement().center.x, before);
    EXPECT_EQ (box.getSelectedId(), fontId) << "the arrow did not go to the font box";

    // Letting the key go ends the nudge (after a pause, here at once): one undo step for the move.
    auto* tool = dynamic_cast<SxPlacementTool*> (panel.getControls().placementTool.getComponent());
    ASSERT_NE (tool, nullptr);
    ASSERT_TRUE (tool->isNudging());
    const int undoTop = product->getUndoHistory().getTopIndex();
    peer->handleKeyUpOrDown (false);
    ASSERT_TRUE (tool->isTimerRunning (SxPlacementTool::nudgeTimerId));
    tool->timerCallback (SxPlacementTool::nudgeTimerId);

    EXPECT_FALSE (tool->isNudging());
    EXPECT_EQ (product->getUndoHistory().getTopIndex(), undoTop + 1);
    waitForRender();
}
