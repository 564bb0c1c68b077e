#pragma once

#include <gtest/gtest.h>
#include "TestEnvironment.h"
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
        // The tips window would sit modal over every workspace test: only the requests are kept.
        void openStartupTips (bool force) override  { tipsRequests.add (force); }
        juce::Array<bool> tipsRequests;
        // Tests never reach the maker's server.
        juce::String getOnlineContentServer() const override  { return {}; }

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

        // A photo of the size with a colour ramp, as the source and the working image.
        void openTestPhoto (int width, int height)
        {
            sourcePhoto.reset (new SxImageRgbaBytes (width, height));

            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    sourcePhoto->setPixel (packed::make (255, (uint8_t) (x * 255 / width), (uint8_t) (y * 255 / height), 90), x, y);

            workingImage.reset (sourcePhoto->clone());
            auto* base = new StaticImageLayer();
            base->setLayerManager (layerManager);
            base->setImage (workingImage.get());
            layerManager->appendLayer (base);
        }

        // The picture set here stands in for the full-size render.
        SxOwned<SxImageRgbaBytes> renderFullSize() override
        {
            if (fullSizeRenderFails)
                return {};

            if (fullSizePicture == nullptr)
                return LumivaleAppComponent::renderFullSize();

            return SxOwned<SxImageRgbaBytes> (fullSizePicture->clone());
        }

        void setPhotoDetails (const juce::File& file, juce::Point<float> resolution, const juce::MemoryBlock& exif)
        {
            openedPhoto.take (file, resolution, exif);
        }

        void showFileAlert (const juce::String& name, const juce::String& title, const juce::String& message) override
        {
            if (recordsAlerts)
                fileAlerts.add (name + ": " + message);
            else
                LumivaleAppComponent::showFileAlert (name, title, message);
        }

        SxOwned<SxImageRgbaBytes> fullSizePicture;
        bool fullSizeRenderFails = false;
        juce::StringArray fileAlerts;

        juce::Component* getLayerPanel() const     { return layerPanel; }
        EaseComponentAnimator& getPanelAnimator() const  { return *linkedAnimator; }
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

        // The space bar as the workspace reads it, held by a test.
        bool isSpaceBarDown() const override  { return spaceBarHeld; }
        bool spaceBarHeld = false;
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
            keyboardTurn.reset();
        }

        juce::ScopedJuceInitialiser_GUI gui;
        std::unique_ptr<TestProduct> product;
        // Taken by a test whose product shows windows; held until the product goes.
        std::unique_ptr<MachineWideTurn> keyboardTurn;
    };
}
