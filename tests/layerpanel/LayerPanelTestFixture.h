#pragma once

#include <gtest/gtest.h>
#include "layers/TestLayers.h"
#include "layerpanel/LayerCenterItem.h"
#include "layerpanel/LayerController.h"
#include "layerpanel/LayerItem.h"
#include "maincomponent/TestProduct.h"

namespace lumivale::test
{
    // The product, counting the undo steps it records.
    class PanelProduct : public TestProduct
    {
    public:
        void addUndoState() override  { ++undoSteps; TestProduct::addUndoState(); }
        SxImageRgbaBytes* getWorkingImage() override  { return photoClosed ? nullptr : TestProduct::getWorkingImage(); }
        bool photoClosed = false;
        int undoSteps = 0;
    };

    // The product's workspace with a blank photo open and the layer panel
    // built, at the column's real width.
    class LayerPanelTest : public ProductTest
    {
    protected:
        void SetUp() override;

        LayerManager& stack()  { return *product->getLayerManager(); }

        // A tint layer (order matters to the composed picture) put in by the panel.
        TintTestLayer* addTint (int tint);
        PaperTestLayer* addPaper();

        // The rows' layers' names, top-most first, as the panel shows them.
        juce::StringArray rowNamesTopDown() const;
        // The stack's layer names above the base, top-most first.
        juce::StringArray stackNamesTopDown();

        int undoSteps() const  { return static_cast<PanelProduct&> (*product).undoSteps; }
        PackedColor composedPixel();

        void choose (const juce::String& popoverName, int index);

        // Mouse events as the panel hears them from a row: positions are given
        // in the row container's coordinates.
        juce::MouseEvent eventOn (juce::Component& row, juce::Point<int> containerPoint, juce::Point<int> pressPoint,
                                  juce::ModifierKeys mods = {}) const;
        // Presses a row at its name's left, holds until the reorder arms, drags
        // by dy in steps and releases; the reorder's finishing timer fires.
        void holdAndDrag (LayerItem* row, int dy);

        LayerController* panel = nullptr;
    };
}
