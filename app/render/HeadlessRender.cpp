#include "HeadlessRender.h"
#include "RenderPreset.h"
#include "foundation/AtomicFileWriter.h"
#include "foundation/FailureReason.h"
#include "foundation/HugePageMalloc.h"
#include "platform/AvailableMemory.h"
#include "platform/SxResourcePack.h"
#include "foundation/StrokeRandom.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include "foundation/SxText.h"
#include "foundation/SxXmlReader.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "layers/FirstRenderWarmUp.h"
#include "layers/LayerKinds.h"
#include "layers/drawing/DrawingRenderSteps.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerAttachedComponent.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerManagerCallback.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/signature/SignatureLayer.h"
#include "layers/stack/StaticImageLayer.h"
#include "maincomponent/GenericAppComponent.h"
#include "platform/ImageFileReader.h"
#include "platform/ImageFileWriter.h"
#include "foundation/UntrustedFileInputStream.h"
#include <cmath>
#include <memory>
#include <new>

namespace
{
    const char* const paperClassName = "CanvasEffectV2";

    // Made at start-up: once memory has run out, a message that says so
    // cannot always be made then.
    const juce::String notDrawnForWantOfMemory ("the picture could not be drawn: there is not enough memory");

    using ImagePtr = SxOwned<SxImageRgbaBytes>;

    struct Host : public LayerCallback,
                  public LayerManagerCallback
    {
        SxImageRgbaBytes* getWorkingImage() override  { return workingImage; }
        SxImageRgbaBytes* getSourceImage() override   { return sourceImage; }

        // The main component's rule: the base image's longer side over 1024.
        float getRenderScale() override
        {
            if (baseLayer == nullptr || baseLayer->getImage() == nullptr)
                return 1.0f;

            const auto* base = baseLayer->getImage();
            return (float) juce::jmax (base->width, base->height) / 1024.0f;
        }

        // A one-off full-size render frees the photo once the layers are drawn.
        void dropBaseImage() override
        {
            if (droppablePhoto == nullptr || *droppablePhoto == nullptr || baseLayer == nullptr
                 || baseLayer->getImage() != droppablePhoto->get())
                return;

            baseLayer->setImage (nullptr);
            sourceImage = nullptr;
            droppablePhoto->reset();
            droppablePhoto = nullptr;

            // With what the heap freed on the way: both would sit beside the picture.
            returnFreedHeapPages();
        }

        SxImageRgbaBytes* workingImage = nullptr;
        SxImageRgbaBytes* sourceImage = nullptr;
        StaticImageLayer* baseLayer = nullptr;
        SxOwned<SxImageRgbaBytes>* droppablePhoto = nullptr;
    };

    // When each layer starts rendering; a layer's time runs to the start of
    // the next one (or the end of the composition), so it includes laying
    // its strokes over the picture below.
    struct RenderClock
    {
        struct Start
        {
            Layer* layer;
            double time;
        };

        juce::Array<Start> starts;
    };

    class RenderStartRecorder : public LayerAttachedComponent
    {
    public:
        RenderStartRecorder (Layer& l, RenderClock& c) : layer (l), clock (c) {}

        void render (LayerRenderContext&) override
        {
            clock.starts.add ({ &layer, juce::Time::getMillisecondCounterHiRes() });
        }

    private:
        Layer& layer;
        RenderClock& clock;
    };

    bool isRegistered (const juce::String& className)
    {
        return LayerRegistry::getInstance().getClassNames().contains (className)
                || gSubLayerEffectRegistry.getClassNames().contains (className);
    }

    juce::String describeKnownClasses()
    {
        auto names = LayerRegistry::getInstance().getClassNames();
        return names.isEmpty() ? juce::String ("none") : names.joinIntoString (", ");
    }

    // Every class a stack dictionary names, found by its keys rather than
    // by counting up to a "LayerCount" that may be anything.
    juce::String findUnknownStackClass (const SxPropertySet& dictionary)
    {
        const int count = dictionary.getIntValue ("LayerCount", 0);
        const auto& properties = dictionary.getAllProperties();

        for (int k = 0; k < properties.size(); ++k)
        {
            const auto key = properties.getAllKeys()[k];

            if (! key.startsWith ("ClassName"))
                continue;

            const auto suffix = key.substring (9);

            if (suffix.isEmpty() || ! suffix.containsOnly ("0123456789") || suffix.length() > 9)
                continue;

            const int index = suffix.getIntValue();

            if (index < 1 || index > count)
                continue;

            const auto className = properties.getAllValues()[k];

            if (! isRegistered (className))
                return className.isEmpty() ? juce::String ("(empty)") : className;
        }

        return {};
    }

    ImagePtr loadPhoto (const juce::File& file, const PictureLimits& limits, juce::String& error, juce::StringArray& warnings)
    {
        auto picture = ImageFileReader::readPictureFile (file, limits);

        if (! picture.isValid())
        {
            error = "cannot read the photo " + file.getFullPathName() + ": " + picture.error;
            return nullptr;
        }

        // Drawn as far as it goes, as the application opens it, but never in silence.
        if (picture.truncated)
            warnings.add ("the photo " + file.getFullPathName() + " is incomplete: its data ends early, "
                          "so the part that is missing is grey");

        return std::move (picture.image);
    }

    ImagePtr makeWorkingImage (const SxImageRgbaBytes& photo)
    {
        const auto bounds = getAppComponent()->getWorkingImageBounds();
        const auto size = getFittedWorkingSize (photo.width, photo.height,
                                                juce::Rectangle<int> ((int) bounds.left, (int) bounds.top,
                                                                      (int) (bounds.right - bounds.left),
                                                                      (int) (bounds.bottom - bounds.top)));
        ImagePtr working (new SxImageRgbaBytes (size.x, size.y));

        if (! working->hasPixels())
            return nullptr;

        working->resampleRegion (photo,
                                 ImageRegion::of (0.0f, 0.0f, (float) (photo.width - 1), (float) (photo.height - 1)),
                                 ImageRegion::of (0.0f, 0.0f, (float) (size.x - 1), (float) (size.y - 1)),
                                 3);
        return working;
    }

    // A signature as an artist signs: in a script font, dark, in the lower right corner.
    void signInCorner (SignatureLayer& signature, const juce::String& text, const SxImageRgbaBytes& working)
    {
        signature.setText (text);
        signature.sigStyle = 0;
        signature.alignmentMode = 2;
        signature.sigColor = packed::make (255, 40, 36, 34);

        for (const auto* family : { "Dancing Script", "DejaVu Serif" })
        {
            if (const int id = SignatureLayer::findInstalledFontId (family))
            {
                signature.currentSelectedFont = id;
                break;
            }
        }

        const float w = (float) working.width * 0.3f;
        const float h = w * SignatureLayer::defaultHeight / SignatureLayer::defaultWidth;
        const float margin = (float) juce::jmin (working.width, working.height) * 0.04f;

        SxPlacement corner;
        corner.scale = { w, h };
        corner.center = { (float) working.width - margin - w * 0.5f, (float) working.height - margin - h * 0.5f };
        signature.setPlacement (corner);
    }

    juce::String buildStack (const RenderOptions& options, LayerManager& manager, Host& host, juce::StringArray& warnings)
    {
        if (options.presetFile != juce::File())
            return applyRenderPreset (options.presetFile, manager, host, warnings);

        if (options.stackFile != juce::File())
        {
            const auto path = options.stackFile.getFullPathName();
            juce::String problem;
            const auto text = loadUntrustedTextFile (options.stackFile, maxUntrustedTextFileBytes, &problem);

            if (problem.isNotEmpty())
                return "cannot open the stack " + path + ": " + problem;

            auto xml = parseUntrustedXml (text);
            SxPropertySet dictionary;

            if (xml == nullptr || ! xml->hasTagName ("plist"))
                return "cannot read the stack " + path + ": not the XML form of a property set";

            dictionary.loadFromPlist (*xml);
            const auto unknown = findUnknownStackClass (dictionary);

            if (unknown.isNotEmpty())
                return "the stack " + path + " names an unknown layer class \""
                        + unknown + "\" (known: " + describeKnownClasses() + ")";

            manager.readLayerStack (dictionary, &host, LayerStateOptions());

            if (manager.getNumLayers() <= 1)
                warnings.add ("the stack " + path + " yields no layer (\"LayerCount\" "
                              + (dictionary.containsKey ("LayerCount") ? "is \"" + dictionary.getValue ("LayerCount") + "\""
                                                                       : juce::String ("is missing"))
                              + "): the picture is the photo alone");

            return {};
        }

        auto classes = options.layerClasses;

        // Unnamed, the stack is the one a photo opens with in the window.
        const bool opening = classes.isEmpty();

        if (opening)
            classes = openingStackClassNames();
        else if (isRegistered (paperClassName))
            classes.insert (0, paperClassName);

        const int limit = getAppComponent()->getMaximumLayerCount();

        if (limit >= 0 && classes.size() > limit)
            return "at most " + juce::String (limit) + " layers fit above the photo";

        for (const auto& className : classes)
        {
            auto* layer = createLayerByClassName (className);

            if (layer == nullptr)
                return "unknown layer class \"" + className + "\" (known: " + describeKnownClasses() + ")";

            layer->setLayerCallback (&host);

            // The window draws a new layer's settings at random.
            if (opening)
                layer->randomizeSettings();

            if (auto* signature = dynamic_cast<SignatureLayer*> (layer))
                signInCorner (*signature, options.signatureText, *host.workingImage);

            manager.appendLayer (layer);
        }

        return {};
    }

    // Through the layer's own dictionary, so every kind that stores a seed takes it.
    void setSeedOfDrawingLayers (LayerManager& manager, float seed)
    {
        for (int i = 1; i < manager.getNumLayers(); ++i)
        {
            auto* layer = manager.getLayer (i);
            SxPropertySet settings;
            layer->saveState (settings, LayerStateOptions());

            if (settings.containsKey ("seed"))
            {
                settings.setFloat ("seed", seed);
                layer->loadState (settings, LayerStateOptions());
            }
        }
    }
}

// The drawing layers fit their colour sources the same way, so the working
// image and those sources share one size.
juce::Point<int> getFittedWorkingSize (int width, int height, const juce::Rectangle<int>& bounds)
{
    return drawingsteps::fittedWorkingSize (width, height, bounds.getWidth(), bounds.getHeight());
}

static RenderOutcome drawPhoto (const RenderOptions& options)
{
    RenderOutcome outcome;

    if (options.output.isDirectory())
    {
        outcome.error = "the output " + options.output.getFullPathName() + " is a directory";
        return outcome;
    }

    // Never a picture drawn without its media and called a success.
    if (const auto problem = resourcepack::checkPack(); problem.isNotEmpty())
    {
        outcome.error = problem;
        return outcome;
    }

    // The application makes its GPU context and warms up at start-up, before
    // any photo is opened: this tool does both while the photo decodes (the
    // lock's end leaves the context free for the render's thread). Its stack
    // uses one or two of the paper grains, so it decodes no others: on a few
    // cores they would cost more than the overlap gains.
    FirstRenderWarmUp warmUp (PaperGrains::whenUsed);

    const auto limits = getPhotoLimits (AvailableMemory::getAvailableBytes(), options.working);
    auto photo = loadPhoto (options.photo, limits, outcome.error, outcome.warnings);

    if (photo == nullptr)
        warmUp.stop();
    else
        warmUp.waitUntilDone();

    if (photo == nullptr)
        return outcome;

    auto working = makeWorkingImage (*photo);

    if (working == nullptr)
    {
        outcome.error = "out of memory for the working image";
        return outcome;
    }

    // Before the layers are made: their constructors draw settings at random.
    if (options.seed.has_value())
        seedEveryGenerator ((int64_t) std::llround ((double) *options.seed * 65536.0));

    Host host;
    host.workingImage = working.get();
    host.sourceImage = photo.get();

    // Destroyed before the images it borrows.
    auto manager = std::make_unique<LayerManager>();
    manager->setCallback (&host);

    auto* baseLayer = new StaticImageLayer();
    baseLayer->setLayerCallback (&host);
    baseLayer->setImage (working.get());
    manager->appendLayer (baseLayer);
    host.baseLayer = baseLayer;

    outcome.error = buildStack (options, *manager, host, outcome.warnings);

    if (outcome.error.isNotEmpty())
        return outcome;

    if (options.seed.has_value())
        setSeedOfDrawingLayers (*manager, *options.seed);

    if (options.savedStackFile != juce::File())
    {
        SxPropertySet stack;
        manager->writeLayerStack (stack, LayerStateOptions());

        const auto text = stack.toXmlString();
        const auto problem = AtomicFileWriter::writeBytes (options.savedStackFile, text.toRawUTF8(), text.getNumBytesAsUTF8());

        if (problem.isNotEmpty())
        {
            outcome.error = "cannot write the stack: " + problem;
            return outcome;
        }
    }

    RenderClock clock;

    for (int i = 1; i < manager->getNumLayers(); ++i)
        manager->getLayer (i)->attachComponent (new RenderStartRecorder (*manager->getLayer (i), clock));

    if (! options.working)
    {
        // As the full-size render of the application: the strokes recorded
        // on the working image are mapped onto the photo.
        baseLayer->setImage (photo.get());
        manager->rescaleAllStrokes (working.get(), photo.get());
    }

    manager->setReleaseBuffers (! options.working);

    if (! options.working && options.renders == 1)
        host.droppablePhoto = &photo;

    // Made above; taken on this thread before the clock starts, or the first
    // layer's time would include it.
    GPUImageOpenGLESContext::maxTextureSize();

    ImagePtr picture;
    juce::String whyNotDrawn;

    for (int render = 0; render < options.renders; ++render)
    {
        if (render > 0)
        {
            // As a change to every drawing layer would: each draws again
            // over the base, with whatever the process keeps cached.
            for (int i = 1; i < manager->getNumLayers(); ++i)
                manager->getLayer (i)->setDirty (true);

            clock.starts.clearQuick();
        }

        const double start = juce::Time::getMillisecondCounterHiRes();
        picture.reset (manager->composeLayers (nullptr, false, true, &whyNotDrawn));
        const double end = juce::Time::getMillisecondCounterHiRes();

        WarmRenderTimes times;
        times.totalMilliseconds = end - start;

        for (int k = 0; k < clock.starts.size(); ++k)
        {
            const double next = k + 1 < clock.starts.size() ? clock.starts[k + 1].time : end;
            times.layerTimes.add ({ clock.starts[k].layer->getClassName(), next - clock.starts[k].time });
        }

        if (render == 0)
        {
            outcome.totalMilliseconds = times.totalMilliseconds;
            outcome.layerTimes = times.layerTimes;
        }
        else
        {
            outcome.warmRenders.add (times);
        }

        if (picture == nullptr || ! picture->hasPixels())
            break;
    }

    if (whyNotDrawn.isNotEmpty())
    {
        outcome.error = "the picture could not be drawn: " + whyNotDrawn;
        return outcome;
    }

    if (picture == nullptr || ! picture->hasPixels())
    {
        outcome.error = "the stack rendered no picture";
        return outcome;
    }

    outcome.width = picture->width;
    outcome.height = picture->height;
    outcome.error = writePicture (*picture, options.output);
    return outcome;
}

RenderOutcome renderPhoto (const RenderOptions& options)
{
    // A failure on the way to the picture (decoding, the stack, writing)
    // ends as one in the composition does: said, and the tool ends with 1.
    try
    {
        return drawPhoto (options);
    }
    catch (const abi::__forced_unwind&)
    {
        throw;
    }
    catch (...)
    {
        RenderOutcome outcome;
        const auto reason = describeCurrentException();

        // Joining the words takes memory too; thrown from here, the failure
        // would end the tool without a word.
        try
        {
            outcome.error = "the picture could not be drawn: " + reason;
        }
        catch (const std::bad_alloc&)
        {
            outcome.error = notDrawnForWantOfMemory;
        }

        return outcome;
    }
}

SxOwned<SxImageRgbaBytes> renderStackOver (SxImageRgbaBytes& picture, const SxPropertySet& stack,
                                           SxPropertySet* renderedStack)
{
    Host host;
    host.workingImage = &picture;
    host.sourceImage = &picture;

    auto manager = std::make_unique<LayerManager>();
    manager->setCallback (&host);

    auto* baseLayer = new StaticImageLayer();
    baseLayer->setLayerCallback (&host);
    baseLayer->setImage (&picture);
    manager->appendLayer (baseLayer);
    host.baseLayer = baseLayer;

    manager->readLayerStack (stack, &host, LayerStateOptions());

    if (renderedStack != nullptr)
        manager->writeLayerStack (*renderedStack, LayerStateOptions());

    manager->setReleaseBuffers (false);
    ImagePtr result (manager->composeLayers (nullptr, false, true));

    if (result == nullptr || ! result->hasPixels())
        return nullptr;

    return result;
}

juce::String writePicture (const SxImageRgbaBytes& picture, const juce::File& file)
{
    return ImageFileWriter::writePictureFile (picture, file);
}

PictureLimits getPhotoLimits (juce::int64 availableBytes, bool working)
{
    PictureLimits limits;
    const auto bytesPerPixel = working ? workingRenderBytesPerPhotoPixel : fullSizeRenderBytesPerPixel;
    const auto affordable = juce::jmax ((juce::int64) 0, availableBytes) / bytesPerPixel;

    if (affordable < limits.maxPixels)
    {
        limits.maxPixels = affordable;
        limits.reason = "with the " + UntrustedFileInputStream::describeBytes (availableBytes) + " of memory available ("
                        + juce::String (bytesPerPixel) + " bytes a pixel)";
    }

    return limits;
}
