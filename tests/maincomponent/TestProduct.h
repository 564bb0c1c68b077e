#pragma once

#include <gtest/gtest.h>
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"
#include "maincomponent/LumivaleAppComponent.h"
#include "ui/EaseComponentAnimator.h"
#include "ui/SxColorComponent.h"

namespace lumivale::test
{
    // The product with what tests need to reach: a blank working picture in
    // a base layer, its panels, the end of a slide, and optionally a record
    // of saving instead of saving.
    class TestProduct : public LumivaleAppComponent
    {
    public:
        void openBlankPhoto()
        {
            workingImage.reset (new SxImageRgbaBytes (64, 48));
            auto* base = new StaticImageLayer();
            base->setLayerManager (layerManager);
            base->setImage (workingImage.get());
            layerManager->appendLayer (base);
        }

        juce::StringArray getStackNames()
        {
            juce::StringArray names;

            for (auto* layer : layerManager->getLayers())
                names.add (layer->getDisplayName());

            return names;
        }

        // Ends the column's slide at once, as its timers would.
        void finishSlides()
        {
            linkedAnimator->cancelAllAnimations (true);

            for (int id : { 100, 101 })
                if (isTimerRunning (id))
                    timerCallback (id);
        }

        juce::Component* getLayerPanel() const     { return layerPanel; }
        juce::Component* getEffectColumn() const  { return effectColumn; }

        void saveGuardedPhoto() override  { ++saves; }

        void showNoLayerAlert() override
        {
            if (recordsAlerts)
                ++alerts;
            else
                LumivaleAppComponent::showNoLayerAlert();
        }

        bool recordsAlerts = true;
        int saves = 0, alerts = 0;
    };

    // A started product for each test; its layers go before it does.
    class ProductTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            product = std::make_unique<TestProduct>();
            product->startUp();
        }

        void TearDown() override
        {
            product->getLayerManager()->removeAllLayers (true, true);
            product.reset();
        }

        juce::ScopedJuceInitialiser_GUI gui;
        std::unique_ptr<TestProduct> product;
    };
}
