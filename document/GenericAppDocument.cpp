/*
 * Shows the document's picture at a scale and offset, and passes mouse events to the active tool.
 * Each SxImageRgbaBytes has a juce::Image copy that paint draws; the setters and updateImageRegion
 * refresh those copies under the message-manager lock, so a render thread may call them. A
 * rendered picture is drawn in place of the main one until it is cleared, and the overlay goes on
 * top. The references to the rendered and overlay images are counted, while mainImage is a plain
 * pointer. scale, offsetX and offsetY tie painting, coordinate conversion and resizing together.
 */
#include "GenericAppDocument.h"
#include "SxTool.h"
#include "foundation/PlacementGeometry.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/UiImageTable.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "maincomponent/GenericAppComponent.h"

namespace
{
    // The message-manager lock for the calling thread. A render thread that is
    // being stopped gives up waiting instead of blocking the message thread
    // that stops it, and then leaves the images alone.
    struct ViewLock
    {
        // The current thread is passed so that its exit signal can end the wait. On the message
        // thread the lock is gained at once, and a thread that already holds it can take it again,
        // which the nested calls below rely on.
        juce::MessageManagerLock lock { juce::Thread::getCurrentThread() };
        bool gained() const noexcept { return lock.lockWasGained(); }
    };

    // Edges are inclusive: a 400 x 200 image gives 0, 0, 399, 199.
    ImageRegion wholeOf (const SxImageRgbaBytes& image) noexcept
    {
        return ImageRegion::of (0, 0, (float) image.width - 1, (float) image.height - 1);
    }

    // Holds one reference to the image in place of the one held before;
    // true when the image changed.
    bool holdImage (SxImageRgbaBytes*& holder, SxImageRgbaBytes* image)
    {
        // The same pointer may carry new pixels, so a false result does not mean that the display
        // is up to date.
        if (image == holder)
            return false;

        if (image != nullptr)
            image->retain();

        releaseAndClear (holder);
        holder = image;
        return true;
    }

    void sendChange (juce::Image& display)
    {
        // Tells listeners on the pixel data, such as a renderer's cached texture, that the pixels
        // have changed. An invalid image has no pixel data.
        if (auto* data = display.getPixelData())
            data->sendDataChangeMessage();
    }
}

GenericAppDocument::GenericAppDocument()
    : clock ([] { return juce::Time::getMillisecondCounter(); })
{
    setName ("GenericAppDocument");
    auto* app = getAppComponent();

    if (app == nullptr || app->isHostMode (0))
    {
        placeholder = new juce::ImageComponent();
        placeholder->setImage (UiImageTable::getImage ("drag-image-here"), juce::RectanglePlacement::stretchToFit);
        placeholder->setSize (273, 273);
        // Clicks on the placeholder go through to the document.
        placeholder->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (placeholder);
    }
}

// Releases the two images this view retained. mainImage is not released, because setDocumentImage
// takes no reference to it.
GenericAppDocument::~GenericAppDocument()
{
    stopTimer (zoomTimerId);
    releaseAndClear (renderedImage);
    releaseAndClear (overlayImage);
    deleteAllChildren();
    // deleteAllChildren has already deleted the placeholder, so the pointer is only cleared.
    placeholder = nullptr;
    activePointers.clear();
}

//==============================================================================
void GenericAppDocument::refreshDisplay (juce::Image& display, const SxImageRgbaBytes& image, const ImageRegion* region)
{
    // Pixels are copied into the existing display only when the sizes match. Otherwise a new one
    // is made from the whole image and region is ignored; a null region means the whole image.
    if (display.isValid() && display.getWidth() == image.width && display.getHeight() == image.height)
    {
        auto area = region != nullptr ? *region : wholeOf (image);
        clipRegionToBounds (area, wholeOf (image));
        image.copyToJuceImage (display, area, false);
    }
    else
    {
        display = image.createJuceImage();
    }
}

// Keeps the pointer without retaining it, so the caller must keep the image alive until another
// image or null is set. If the lock is not gained, nothing changes.
void GenericAppDocument::setDocumentImage (SxImageRgbaBytes* image)
{
    ViewLock lock;

    if (! lock.gained())
        return;

    // paint prefers the rendered picture, so a leftover one would hide the new document.
    setRenderedImage (nullptr);

    if (placeholder != nullptr)
    {
        delete placeholder;
        placeholder = nullptr;
    }

    if (image == nullptr)
    {
        mainImage = nullptr;
        mainDisplay = {};
        repaint();
        return;
    }

    // Set even when the pointer is the same, since a full refresh follows in either case.
    mainImage = image;
    refreshDisplay (mainDisplay, *image, nullptr);
    sendChange (mainDisplay);
    repaint();
}

void GenericAppDocument::setRenderedImage (SxImageRgbaBytes* image)
{
    ViewLock lock;

    // Region updates clear the rendered picture on every dab: only repaint when there was one.
    if (! lock.gained() || (image == nullptr && renderedImage == nullptr && ! renderedDisplay.isValid()))
        return;

    // The result is not used: the same image may have been rendered again, so its display is
    // refreshed regardless.
    holdImage (renderedImage, image);

    if (image == nullptr)
    {
        renderedDisplay = {};
    }
    else
    {
        refreshDisplay (renderedDisplay, *image, nullptr);
        sendChange (renderedDisplay);
    }

    repaint();
}

void GenericAppDocument::setOverlayImage (SxImageRgbaBytes* image, const ImageRegion* changed)
{
    ViewLock lock;

    if (! lock.gained())
        return;

    // A new image gets a fresh display, because changed describes only what differs within the
    // image already held. For that one just the changed region is copied, or everything when
    // changed is null.
    const bool isNew = holdImage (overlayImage, image);

    if (image == nullptr)
    {
        overlayDisplay = {};
    }
    else
    {
        if (isNew)
            overlayDisplay = image->createJuceImage();
        else
            refreshDisplay (overlayDisplay, *image, changed);

        sendChange (overlayDisplay);
    }

    repaint();
}

// Copies the changed part of the main image to its display and repaints only the matching part of
// the view. Any rendered picture is dropped first, which repaints the whole view if there was one.
void GenericAppDocument::updateImageRegion (const ImageRegion& region)
{
    if (mainImage == nullptr)
        return;

    setRenderedImage (nullptr);
    ViewLock lock;

    // Checked again because another thread may have cleared the image while this one waited for
    // the lock.
    if (! lock.gained() || mainImage == nullptr)
        return;

    auto clipped = region;
    clipRegionToBounds (clipped, wholeOf (*mainImage));
    refreshDisplay (mainDisplay, *mainImage, &clipped);
    sendChange (mainDisplay);

    // These two values do not stand for a usable area, so the whole view is repainted.
    if (region.isNoRegion() || region.isAllZero())
        repaint();
    else
        repaint (viewRectForRegion (region, scale, offsetX, offsetY));
}

// Adds 1 to the inclusive far edges and rounds outwards. Columns 10 to 19 at scale 0.5 and offset
// 3 give x0 = 8 and x1 = 13, a width of 5.
juce::Rectangle<int> GenericAppDocument::viewRectForRegion (const ImageRegion& r, float s, float ox, float oy) noexcept
{
    const float x0 = std::floor (r.left) * s + ox, y0 = std::floor (r.top) * s + oy;
    const float x1 = std::ceil (std::ceil (r.right + 1.0f) * s + ox);
    const float y1 = std::ceil (std::ceil (r.bottom + 1.0f) * s + oy);
    return { (int) x0, (int) y0, (int) (x1 - x0), (int) (y1 - y0) };
}

//==============================================================================
ImageRegion GenericAppDocument::getDocumentBounds() const
{
    if (mainImage == nullptr)
        return ImageRegion::of (0, 0, 0, 0);

    return wholeOf (*mainImage);
}

// The longer side in units of 1024 pixels: 2 for a 2048 x 1000 image, and 1 without an image.
float GenericAppDocument::getSizeFactor() const
{
    return mainImage != nullptr ? (float) juce::jmax (mainImage->width, mainImage->height) / 1024.0f : 1.0f;
}

juce::Point<float> GenericAppDocument::getDocumentSize() const
{
    if (mainImage == nullptr)
        return {};

    return { (float) mainImage->width, (float) mainImage->height };
}

ImageRegion GenericAppDocument::pictureRectAtScale (int width, int height, float s) noexcept
{
    // Each side is scaled by itself and loses less than a pixel, so the tools,
    // which place a point at p * scale, find it where the picture is drawn.
    // Fitting one side to the other's proportion multiplies that loss when a
    // side is a few pixels long. A side with pixels keeps at least one.
    const auto drawn = [s] (int side) { return juce::jmax (1, (int) ((float) side * s)); };
    // A 3 x 400 picture at scale 0.25 is drawn 1 x 100, since 0.75 truncates to 0 and is raised to
    // 1; the result is 0, 0, 0, 99.
    return ImageRegion::of (0, 0, (float) (drawn (width) - 1), (float) (drawn (height) - 1));
}

// Keeps the fractional offset, whereas paint truncates it to whole pixels, so the two can differ
// by less than a pixel.
ImageRegion GenericAppDocument::getImageRectInView() const
{
    if (! mainDisplay.isValid())
        return ImageRegion::of (0, 0, 0, 0);

    auto r = pictureRectAtScale (mainDisplay.getWidth(), mainDisplay.getHeight(), scale);
    return ImageRegion::of (r.left + offsetX, r.top + offsetY, r.right + offsetX, r.bottom + offsetY);
}

juce::Point<float> GenericAppDocument::documentToView (juce::Point<float> p) const noexcept
{
    return { p.x * scale + offsetX, p.y * scale + offsetY };
}

// The inverse of documentToView, and needs a scale other than 0. At scale 0.5 and offset 20,
// document 100 is view 70, and 70 / 0.5 - 20 / 0.5 is 100 again.
juce::Point<float> GenericAppDocument::viewToDocument (juce::Point<float> p) const noexcept
{
    return { p.x / scale - offsetX / scale, p.y / scale - offsetY / scale };
}

// Maps the edges as points. An inclusive far edge stays the near side of its last pixel, without
// the extra pixel that viewRectForRegion adds.
ImageRegion GenericAppDocument::documentRectToView (const ImageRegion& r) const noexcept
{
    return ImageRegion::of (r.left * scale + offsetX, r.top * scale + offsetY,
                            r.right * scale + offsetX, r.bottom * scale + offsetY);
}

//==============================================================================
void GenericAppDocument::paint (juce::Graphics& g)
{
    if (mainImage == nullptr || ! mainDisplay.isValid())
        return;

    auto* tool = currentTool != nullptr && currentTool->isActive() ? currentTool : nullptr;

    if (tool != nullptr)
    {
        tool->setDocumentView (this);

        if (! toolOverlaySuppressed)
            tool->prePaint (g);
    }

    const auto r = pictureRectAtScale (mainDisplay.getWidth(), mainDisplay.getHeight(), scale);
    // Size and offset are truncated separately, so panning by part of a pixel cannot change the
    // drawn size.
    const int left = (int) r.left + (int) offsetX, top = (int) r.top + (int) offsetY;
    const int right = (int) r.right + (int) offsetX, bottom = (int) r.bottom + (int) offsetY;
    const juce::Rectangle<int> area (left, top, right - left + 1, bottom - top + 1);

    paintShadow (g, left, top, right, bottom);
    paintBackground (g, area);

    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    // The area comes from the main image, so a rendered picture of another size is stretched over
    // the same place.
    const auto& picture = renderedDisplay.isValid() ? renderedDisplay : mainDisplay;
    g.drawImage (picture, area.toFloat());

    if (overlayDisplay.isValid())
        g.drawImage (overlayDisplay, area.toFloat());

    if (auto* app = getAppComponent())
        if (auto* layers = app->getLayerManager())
        {
            const auto selected = layers->getSelectedLayers();

            // With several layers selected, or none, no layer overlay is drawn.
            if (selected.size() == 1)
                selected.getFirst()->paintDocumentOverlay (g, this, area);
        }

    if (tool != nullptr)
    {
        tool->setDocumentView (this);

        if (! toolOverlaySuppressed)
            tool->paintOverlay (g, ImageRegion::of ((float) left, (float) top, (float) right, (float) bottom));
    }
}

void GenericAppDocument::paintShadow (juce::Graphics& g, int left, int top, int right, int bottom)
{
    g.setOpacity (0.7f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // The inner edges lie inside the picture, 5 pixels in at the left and top and 3 at the right
    // and bottom. The picture is painted later and covers that part of the shadow.
    const int iL = left + 5, iT = top + 5, iR = right - 3, iB = bottom - 3;

    // Each piece is drawn at half its pixel size; a stretch of 0 keeps that
    // half size, otherwise the piece spans the inner edge. A shift moves the
    // piece out by its half size.
    struct Piece { const char* name; int x, y; bool shiftX, shiftY; int stretchW, stretchH; };
    const Piece pieces[] = {
        { "doc_shadow-up-L",   iL, iT, true,  true,  0,       0 },
        { "doc_shadow-up-R",   iR, iT, false, true,  0,       0 },
        { "doc_shadow-low-L",  iL, iB, true,  false, 0,       0 },
        { "doc_shadow-low-R",  iR, iB, false, false, 0,       0 },
        { "doc_shadow-cntr-T", iL, iT, false, true,  iR - iL, 0 },
        { "doc_shadow-cntr-B", iL, iB, false, false, iR - iL, 0 },
        { "doc_shadow-cntr-L", iL, iT, true,  false, 0,       iB - iT },
        { "doc_shadow-cntr-R", iR, iT, false, false, 0,       iB - iT },
    };

    for (const auto& piece : pieces)
    {
        const auto image = UiImageTable::getImage (piece.name);

        if (! image.isValid())
            continue;

        // A 40 x 40 corner piece is drawn 20 x 20. With left at 100, iL is 105 and the upper left
        // piece spans 85 to 105.
        const int hw = image.getWidth() / 2, hh = image.getHeight() / 2;
        g.drawImage (image, piece.x - (piece.shiftX ? hw : 0), piece.y - (piece.shiftY ? hh : 0),
                     piece.stretchW != 0 ? piece.stretchW : hw, piece.stretchH != 0 ? piece.stretchH : hh,
                     0, 0, image.getWidth(), image.getHeight());
    }

    // No graphics state is saved here, so the opacity must be put back or the picture would be
    // drawn at 0.7.
    g.setOpacity (1.0f);
}

// The user's colour goes over the checkerboard. Its default alpha of 0 leaves the pattern visible,
// and 255 hides it. The squares are 8 view pixels wide at any zoom.
void GenericAppDocument::paintBackground (juce::Graphics& g, juce::Rectangle<int> area)
{
    juce::Graphics::ScopedSaveState state (g);
    int red = 255, green = 255, blue = 255, alpha = 0;

    if (auto* app = getAppComponent())
        if (auto* settings = app->getSettings())
            if (auto* user = settings->getUserSettings())
            {
                red = user->getIntValue ("backgroundColor.red", 255);
                green = user->getIntValue ("backgroundColor.green", 255);
                blue = user->getIntValue ("backgroundColor.blue", 255);
                alpha = user->getIntValue ("backgroundColor.alpha", 0);
            }

    g.setColour (juce::Colour::fromRGB (120, 120, 120));
    g.fillRect (area);
    g.fillCheckerBoard (area.toFloat(), 8.0f, 8.0f, juce::Colour::fromFloatRGBA (0.9f, 0.9f, 0.9f, 0.4f),
                        juce::Colour::fromFloatRGBA (0.5f, 0.5f, 0.5f, 0.4f));
    // Limited before the cast, because a stored 256 would otherwise wrap to 0.
    g.setColour (juce::Colour::fromRGBA ((juce::uint8) juce::jlimit (0, 255, red), (juce::uint8) juce::jlimit (0, 255, green),
                                         (juce::uint8) juce::jlimit (0, 255, blue), (juce::uint8) juce::jlimit (0, 255, alpha)));
    g.fillRect (area);
}

//==============================================================================
void GenericAppDocument::forward (void (SxTool::*handler) (const juce::MouseEvent&), const juce::MouseEvent& e)
{
    if (currentTool == nullptr || ! currentTool->isActive() || mainImage == nullptr)
        return;

    currentTool->setDocumentView (this);
    (currentTool->*handler) (e);
}

void GenericAppDocument::mouseMove (const juce::MouseEvent& e)  { forward (&SxTool::toolMouseMove, e); }
void GenericAppDocument::mouseEnter (const juce::MouseEvent& e) { forward (&SxTool::toolMouseEnter, e); }
void GenericAppDocument::mouseExit (const juce::MouseEvent& e)  { forward (&SxTool::toolMouseExit, e); }

void GenericAppDocument::mouseDown (const juce::MouseEvent& e)
{
    // A click that closes a menu of the menu bar reaches the view too (the toolkit lets it
    // through); it must not paint on the picture or move anything.
    if (auto* app = getAppComponent(); app != nullptr && app->isMenuBarOpen())
    {
        // The flag makes mouseDrag and mouseUp ignore the rest of this press; mouseUp clears it.
        pressClosedMenu = true;
        return;
    }

    // Holds the latest event of each pressed pointer, matched by source index.
    activePointers.add (e);
    forward (&SxTool::toolMouseDown, e);
}

void GenericAppDocument::mouseDrag (const juce::MouseEvent& e)
{
    if (pressClosedMenu)
        return;

    for (int i = 0; i < activePointers.size(); ++i)
        if (activePointers.getReference (i).source.getIndex() == e.source.getIndex())
        {
            // juce::MouseEvent cannot be assigned, so the entry is removed and inserted again at
            // the same index, which keeps the pointers in order.
            activePointers.remove (i);
            activePointers.insert (i, e);
            break;
        }

    forward (&SxTool::toolMouseDrag, e);
}

void GenericAppDocument::mouseUp (const juce::MouseEvent& e)
{
    if (pressClosedMenu)
    {
        pressClosedMenu = false;
        return;
    }

    // While others remain pressed, only the lifted pointer is removed; the last one clears the
    // list along with any stale entry. This happens before the tool gets its mouse-up.
    if (activePointers.size() > 1)
    {
        // Runs backwards, because a removal shifts the entries after it.
        for (int i = activePointers.size(); --i >= 0;)
            if (activePointers.getReference (i).source.getIndex() == e.source.getIndex())
                activePointers.remove (i);
    }
    else
    {
        activePointers.clear();
    }

    forward (&SxTool::toolMouseUp, e);
}

void GenericAppDocument::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;

    if (button->getName() == "zoomOutButton")
        zoomOut();
    else if (button->getName() == "zoomInButton")
        zoomIn();
}

// A view that keeps its fit is fitted anew, unless the zoom timer is running or a side is 0.
// Otherwise the offset moves by half the growth, so that what was in the centre stays there: going
// from 800 to 1000 wide adds 100 to offsetX.
void GenericAppDocument::resized()
{
    if (placeholder != nullptr)
        placeholder->setCentrePosition (getWidth() / 2, getHeight() / 2);

    const float w = (float) getWidth(), h = (float) getHeight();

    // Only the transform and a repaint: the workspace resizes the view while it
    // takes itself apart too, when the tool may already be gone.
    if (keepsFit && mainImage != nullptr && ! isTimerRunning (zoomTimerId) && w > 0.0f && h > 0.0f)
    {
        const auto fit = getFitTransform();
        setTransform (fit.scale, fit.x, fit.y);
        repaint();
    }
    else if (previousWidth != 0.0f || previousHeight != 0.0f)
    {
        offsetX += (w - previousWidth) * 0.5f;
        offsetY += (h - previousHeight) * 0.5f;
    }

    // Recorded in every case, so the next resize measures its growth from this size.
    previousWidth = w;
    previousHeight = h;
}
