/*
 * Supplies the main component that the document view tests run in, along with the pictures and
 * pointer events they feed it. showPicture clones a picture into working and hands that clone to
 * the view, and renderArea renders into it when a layer stack is set. The current tool is held
 * both here and in the view, so the two switching methods change both together.
 */
#include "DocumentTestSupport.h"
#include "tests/RenderRegionInPlace.h"

namespace lumivale::test
{
    DocumentTestApp::DocumentTestApp()
    {
        view = new GenericAppDocument();
        addAndMakeVisible (view);
        view->setBounds (30, 34, 500, 400);
    }

    DocumentTestApp::~DocumentTestApp()
    {
        if (currentTool != nullptr)
            currentTool->setActive (false);

        // The members are released after this body, so the view lets go of the working picture
        // while it still exists.
        view->setDocumentImage (nullptr);
    }

    void DocumentTestApp::setCurrentTool (SxTool* tool)
    {
        // Choosing the current tool again must not switch it off and on.
        if (tool == currentTool)
            return;

        if (currentTool != nullptr)
            currentTool->setActive (false);

        currentTool = tool;
        view->setCurrentTool (tool);

        if (tool == nullptr)
        {
            view->setMouseCursor (juce::MouseCursor::NormalCursor);
        }
        else
        {
            // The tool gets its view before it is activated.
            tool->setDocumentView (view);
            tool->setActive (true);
        }

        view->repaint();
    }

    void DocumentTestApp::clearCurrentToolPointers()
    {
        // Only forgets the tool; unlike setCurrentTool(nullptr), it does not deactivate it.
        currentTool = nullptr;
        view->setCurrentTool (nullptr);
    }

    void DocumentTestApp::renderArea (const ImageRegion& region, bool interactive)
    {
        // Recorded even when nothing can be rendered, so requests can be checked without layers.
        renderedRegions.add (region);

        if (layers != nullptr && working != nullptr)
            renderRegionInPlace (*layers, *working, *view, region, interactive);
    }

    void DocumentTestApp::showPicture (const SxImageRgbaBytes& picture)
    {
        working.reset (picture.clone());
        view->setDocumentImage (working.get());
        view->fitToView (false);
    }

    juce::MouseEvent pointerEvent (juce::Component& target, juce::Point<float> position,
                                   juce::Point<float> pressPosition, int clicks)
    {
        // One time serves for press and event; the last argument marks a drag once the position
        // leaves the press point.
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                                 juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                                 0.0f, 0.0f, 0.0f, 0.0f, &target, &target, now, pressPosition, now, clicks,
                                 position != pressPosition);
    }

    SxImageRgbaBytes* makeTestPicture (int width, int height)
    {
        auto* picture = new SxImageRgbaBytes (width, height);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture->setPixel (packed::make (255, (uint8_t) (60 + (x * 150) / width), (uint8_t) (90 + (y * 120) / height),
                                                 (uint8_t) (200 - ((x + y) * 100) / (width + height))), x, y);

        return picture;
    }
}
