// The document view with a picture on it, zoomed and panned, and the crop panel.
#include "GallerySections.h"
#include "document/CropController.h"
#include "document/GenericAppDocument.h"
#include "foundation/SxImageRgbaBytes.h"
#include <cmath>

namespace
{
    // Soft hills under a sky: enough shape to see the fit and the shadow.
    SxImageRgbaBytes* makeLandscape (int width, int height)
    {
        auto* picture = new SxImageRgbaBytes (width, height);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const float fx = (float) x / (float) width, fy = (float) y / (float) height;
                const float hill = 0.55f + 0.08f * std::sin (fx * 9.0f) + 0.05f * std::cos (fx * 23.0f);
                const auto c = fy > hill ? packed::make (255, (uint8_t) (60 + 40 * fx), (uint8_t) (110 + 60 * (1 - fy)), 50)
                                         : packed::make (255, (uint8_t) (120 + 100 * fy), (uint8_t) (170 + 60 * fy), 235);
                picture->setPixel (c, x, y);
            }

        return picture;
    }

    class DocumentViewDemo : public juce::Component
    {
    public:
        explicit DocumentViewDemo (float zoom)
            : picture (makeLandscape (600, 400))
        {
            addAndMakeVisible (view);
            view.setDocumentImage (picture.get());
            zoomedIn = zoom > 0.0f;
        }

        ~DocumentViewDemo() override { view.setDocumentImage (nullptr); }

        void resized() override
        {
            view.setBounds (getLocalBounds());
            view.fitToView (false);

            if (zoomedIn)
            {
                view.zoomIn();
                view.zoomIn();
                juce::Point<float> delta (-60.0f, 30.0f);
                view.panBy (delta);
            }
        }

    private:
        SxOwned<SxImageRgbaBytes> picture;
        GenericAppDocument view;
        bool zoomedIn = false;
    };

    class CropPanelDemo : public juce::Component
    {
    public:
        CropPanelDemo() : photo (makeLandscape (600, 400))
        {
            panel.setPicture (photo.get());
            panel.setSize (300, 300);
            addAndMakeVisible (panel);
            panel.buildPanel();
            panel.setCropState (ImageRegion::of (0.2f, 0.15f, 0.7f, 0.8f), 0);
        }


        void resized() override { panel.setTopLeftPosition ((getWidth() - panel.getWidth()) / 2, 0); }

    private:
        SxOwned<SxImageRgbaBytes> photo;
        CropController panel;
    };

    juce::Component* viewsSideBySide()
    {
        struct Pair : public juce::Component
        {
            Pair() { addAndMakeVisible (fitted); addAndMakeVisible (zoomed); }
            void resized() override
            {
                auto area = getLocalBounds();
                fitted.setBounds (area.removeFromLeft (getWidth() / 2).reduced (4));
                zoomed.setBounds (area.reduced (4));
            }
            DocumentViewDemo fitted { 0.0f }, zoomed { 1.0f };
        };

        return new Pair();
    }
}

void addCanvasSections (GalleryPage& page)
{
    page.addSection ("Document view", "fitted (left); two zoom steps in and panned (right)", viewsSideBySide(), 300);
    page.addSection ("Crop panel", "photo as opened, crop rectangle, aspect row, Apply", new CropPanelDemo(), 310);
}
