#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "TestProduct.h"
#include "platform/PictureFixtures.h"
#include "document/GenericAppDocument.h"
#include "foundation/SxImageStoredForms.h"
#include "maincomponent/GenericAppComponentPresets.h"
#include "platform/ImageFileWriter.h"
#include "presets/FactoryPresets.h"
#include "presets/PresetFile.h"
#include "ui/SxActivityContainer.h"
#include "ui/SxAlertComponent.h"
#include "ui/SxAlertPaintComponent.h"
#include "ui/SxNamingDialog.h"
#include "ui/SxRoundRectangleButton.h"
#include "presets/PresetManager.h"
#include "platform/PhotoPrinter.h"
#include "layers/stack/LayerManager.h"
#include "foundation/WorkStop.h"
#include <utility>

namespace
{
    // The product with small working-image bounds, so renders stay quick.
    class SmallProduct : public lumivale::test::TestProduct
    {
    public:
        ImageRegion getWorkingImageBounds() const override  { return ImageRegion::of (0, 0, 191, 191); }

        SxImageRgbaBytes* getComposedImage() const noexcept  { return composedImage; }
        int getUndoTop() const noexcept                      { return undoHistory.getTopIndex(); }
        const juce::File& getPhotosSettingsFile() const noexcept  { return photosSettingsFile; }
        using GenericAppComponentLayers::writePhotosSettings;
    };

    class OpenPhoto : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            product = std::make_unique<SmallProduct>();
            product->startUp();
            product->buildWorkspace();
            product->setSize (1024, 700);
            folder = lumivale::test::scratchFolder().getChildFile ("open photo");
            folder.createDirectory();
        }

        void TearDown() override
        {
            product->stopPreviewRender();
            product->getLayerManager()->removeAllLayers (true, true);
            product.reset();
            folder.deleteRecursively();
        }

        // A photo with a gradient and a dark square, written by our own writer.
        juce::File writePhoto (const juce::String& name, int width, int height)
        {
            SxImageRgbaBytes picture (width, height);

            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    const bool square = x > width / 3 && x < width * 2 / 3 && y > height / 3 && y < height * 2 / 3;
                    picture.setPixel (square ? packed::make (255, 30, 40, 50)
                                             : packed::make (255, (uint8_t) (x * 255 / width), (uint8_t) (y * 255 / height), 200),
                                      x, y);
                }

            const auto file = folder.getChildFile (name);
            EXPECT_EQ (ImageFileWriter::writePictureFile (picture, file), juce::String());
            return file;
        }

        // A photo where the photo library keeps the ones it hands over.
        juce::File writeHandedPhoto()
        {
            const auto container = folder.getChildFile ("Containers/com.korvane.PhotosPlugin");
            container.createDirectory();
            const auto photo = container.getChildFile ("edit.png");
            writePhoto ("edit.png", 40, 30).moveFileTo (photo);
            return photo;
        }

        // Lets the render thread finish and its completion arrive.
        void waitForRender()
        {
            for (int i = 0; i < 6000 && product->isRenderInProgress(); ++i)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

            ASSERT_FALSE (product->isRenderInProgress());
        }

        // Save Preset, its naming dialog answered with the name at once.
        void answerPresetDialog (const juce::String& name)
        {
            product->showSavePresetDialog();
            SxNamingDialog* dialog = nullptr;

            for (auto* child : product->getChildren())
                if (auto* d = dynamic_cast<SxNamingDialog*> (child))
                    dialog = d;

            ASSERT_NE (dialog, nullptr);
            dialog->getAnimator().cancelAllAnimations (true);
            dialog->getNameBox()->setText (name);
            dialog->buttonClicked (dialog->getOkButton());
            dialog->getAnimator().cancelAllAnimations (true);
        }

        // Another seed: the layer lays other strokes.
        static void layStrokesAnew (Layer& layer)
        {
            SxPropertySet state;
            layer.saveState (state, {});
            state.setFloat ("seed", state.getFloatValue ("seed") + 37.0f);
            layer.loadState (state, {});
        }

        SxAlertComponent* findAlert() const
        {
            for (auto* child : product->getChildren())
                if (auto* alert = dynamic_cast<SxAlertComponent*> (child))
                    return alert;

            return nullptr;
        }

        static juce::String messageOf (const SxAlertComponent& alert)
        {
            for (auto* child : alert.getChildren())
                if (auto* text = dynamic_cast<SxAlertPaintComponent*> (child))
                    return text->text;

            return {};
        }

        static bool hasDetail (const SxImageRgbaBytes& image)
        {
            const auto first = image.getPixel (0, 0);

            for (int y = 0; y < image.height; y += 3)
                for (int x = 0; x < image.width; x += 3)
                    if (image.getPixel (x, y) != first)
                        return true;

            return false;
        }

        juce::ScopedJuceInitialiser_GUI gui;
        std::unique_ptr<SmallProduct> product;
        juce::File folder;
    };
}

TEST_F (OpenPhoto, ShowsTheRenderedDrawingOfTheOpenedPhoto)
{
    const auto file = writePhoto ("small photo.png", 96, 64);
    product->openPhoto (file);

    ASSERT_NE (product->getSourceImage(), nullptr);
    EXPECT_EQ (product->getSourceImage()->width, 96);
    ASSERT_NE (product->getWorkingImage(), nullptr);
    EXPECT_EQ (product->getWorkingImage()->width, 192);
    EXPECT_EQ (product->getWorkingImage()->height, 127);
    EXPECT_EQ (product->getStackNames(), juce::StringArray ({ "Layer", "Paper", "Pastel" }));

    // The render runs behind the modal overlay with the controls off.
    EXPECT_TRUE (product->isRenderInProgress());
    EXPECT_FALSE (product->areWorkspaceControlsEnabled());

    waitForRender();

    auto* view = product->getDocumentView();
    ASSERT_NE (view, nullptr);
    ASSERT_NE (view->getMainImage(), nullptr);
    EXPECT_EQ (view->getMainImage(), product->getComposedImage());
    EXPECT_EQ (view->getMainImage()->width, 192);
    EXPECT_TRUE (hasDetail (*view->getMainImage()));
    EXPECT_EQ (product->getActivityOverlay(), nullptr);
    EXPECT_TRUE (product->areWorkspaceControlsEnabled());

    auto* settings = product->getUserSettings();
    EXPECT_EQ (settings->getValue ("ImagePath"), file.getFullPathName());
    EXPECT_TRUE (settings->getBoolValue ("freshProject"));
    EXPECT_EQ (product->getUndoTop(), 0);
    EXPECT_EQ (product->getCurrentPhotoFile(), file);
    EXPECT_NEAR (product->getPhotoResolution().x, 72.0f, 0.01f);   // PNG stores dots per metre
    EXPECT_NEAR (product->getPhotoResolution().y, 72.0f, 0.01f);

    // The swap file holds the photo at its full size.
    SxImageRgbaBytes copy;
    ASSERT_TRUE (copy.readSwapFile (GenericAppComponentLayers::swapFileName, false));
    EXPECT_EQ (copy.width, 96);
    EXPECT_EQ (copy.height, 64);
    EXPECT_EQ (copy.getPixel (48, 32), product->getSourceImage()->getPixel (48, 32));

    // It is a cache of this run: kept beside the other caches, never among the
    // settings, and gone when the application quits.
    const auto swap = getSwapFile (GenericAppComponentLayers::swapFileName);
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    EXPECT_EQ (swap, home.getChildFile (".cache/Lumivale/origBeforeEdit.tmp"));
    EXPECT_FALSE (home.getChildFile (".config/Lumivale/origBeforeEdit.tmp").exists());
    product->shutdown();
    EXPECT_FALSE (swap.exists());
}

TEST_F (OpenPhoto, AFileThatCannotBeReadLeavesTheOpenPictureAndSaysWhy)
{
    product->openPhoto (writePhoto ("good.png", 60, 40));
    waitForRender();
    auto* source = product->getSourceImage();
    auto* working = product->getWorkingImage();
    const auto stack = product->getStackNames();

    struct Case { const char* name; juce::MemoryBlock bytes; };
    juce::MemoryBlock hugePng;
    {
        // A PNG header that claims 65000 x 65000 pixels.
        const uint8_t header[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                   0, 0, 0xfd, 0xe8, 0, 0, 0xfd, 0xe8, 8, 6, 0, 0, 0, 0x5c, 0x6d, 0x2e, 0x3a };
        hugePng.append (header, sizeof (header));
    }

    const Case cases[] = {
        { "damaged.jpg", juce::MemoryBlock ("\xff\xd8\xff\xe0 broken", 12) },
        { "notes.png", juce::MemoryBlock ("just some text", 14) },
        { "huge.png", hugePng },
        { "empty.tif", {} },
    };

    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile (c.name);
        file.replaceWithData (c.bytes.getData(), c.bytes.getSize());
        product->openPhoto (file);

        auto* alert = findAlert();
        ASSERT_NE (alert, nullptr) << c.name;
        EXPECT_EQ (alert->getName(), "OpenPhotoAlert");
        EXPECT_EQ (product->getSourceImage(), source) << c.name;
        EXPECT_EQ (product->getWorkingImage(), working) << c.name;
        EXPECT_EQ (product->getStackNames(), stack) << c.name;
        EXPECT_FALSE (product->isRenderInProgress());
        delete alert;
    }

    // A missing file and a folder are refused the same way.
    product->openPhoto (folder.getChildFile ("gone.jpg"));
    ASSERT_NE (findAlert(), nullptr);
    delete findAlert();
    EXPECT_EQ (product->getSourceImage(), source);
}

TEST_F (OpenPhoto, AJpegThatEndsEarlyOpensAndSaysItIsIncomplete)
{
    const auto whole = writePhoto ("whole.jpg", 64, 48);
    product->openPhoto (whole);
    EXPECT_EQ (findAlert(), nullptr);
    waitForRender();

    juce::MemoryBlock bytes;
    ASSERT_TRUE (whole.loadFileAsData (bytes));
    const auto cut = folder.getChildFile ("cut.jpg");
    // Its data cut, not its header: cut in half, it would hold too little of
    // the picture to open at all.
    cut.replaceWithData (bytes.getData(), bytes.getSize() * 3 / 4);

    product->openPhoto (cut);

    auto* alert = findAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "OpenPhotoAlert");
    ASSERT_NE (product->getSourceImage(), nullptr);
    EXPECT_EQ (product->getSourceImage()->width, 64);
    EXPECT_EQ (product->getSourceImage()->height, 48);
    EXPECT_EQ (product->getCurrentPhotoFile(), cut);
    delete alert;
    waitForRender();
}

// Too little data for the picture it claims: refused before a picture of
// that size is allocated, and said as the incomplete photo it is.
TEST_F (OpenPhoto, AJpegWhoseDataEndsLongBeforeItsPictureIsRefusedAsIncomplete)
{
    const auto whole = writePhoto ("whole.jpg", 64, 48);
    product->openPhoto (whole);
    waitForRender();
    const auto* before = product->getSourceImage();

    const auto claiming = folder.getChildFile ("claiming.jpg");
    fixtures::writeFile (claiming, fixtures::withStatedSize (fixtures::makeJpeg (64, 48, fixtures::JpegInk::rgb, 1, 2, 3, true),
                                                             32000, 4600));
    product->openPhoto (claiming);

    auto* alert = findAlert();
    ASSERT_NE (alert, nullptr);
    juce::StringArray texts;

    for (auto* child : alert->getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            texts.add (label->getText());
        else if (auto* message = dynamic_cast<SxAlertPaintComponent*> (child))
            texts.add (message->text);

    EXPECT_TRUE (texts.contains ("Photo Is Incomplete")) << texts.joinIntoString (" | ");
    EXPECT_TRUE (texts.joinIntoString (" ").contains ("ends long before its picture does")) << texts.joinIntoString (" | ");
    EXPECT_EQ (product->getSourceImage(), before);
    EXPECT_EQ (product->getCurrentPhotoFile(), whole);
    delete alert;
}

TEST_F (OpenPhoto, AnOpenDuringARenderStopsItFirst)
{
    const auto first = writePhoto ("first.png", 120, 80);
    const auto second = writePhoto ("second.png", 40, 80);

    product->openPhoto (first);
    ASSERT_TRUE (product->isPreviewRenderRunning());

    // The second open stops the first render before it frees what that render reads.
    product->openPhoto (second);
    EXPECT_TRUE (product->isPreviewRenderRunning());
    waitForRender();

    EXPECT_EQ (product->getWorkingImage()->width, 95);
    EXPECT_EQ (product->getWorkingImage()->height, 192);
    ASSERT_NE (product->getDocumentView()->getMainImage(), nullptr);
    EXPECT_EQ (product->getDocumentView()->getMainImage()->height, 192);
    EXPECT_EQ (product->getStackNames().size(), 3);

    // A request while a render runs starts no second one; its layers render in the completion pass.
    product->renderAll();
    ASSERT_TRUE (product->isPreviewRenderRunning());
    product->renderAll();
    waitForRender();
    EXPECT_FALSE (product->isPreviewRenderRunning());
}

namespace
{
    // A layer whose drawing fails as a drawing that runs out of memory does;
    // on the full-size pass it may instead draw (hand on its input) or give nothing.
    class FailingLayer : public Layer
    {
    public:
        enum class AtFullSize { fails, draws, givesNothing };

        explicit FailingLayer (AtFullSize full = AtFullSize::fails, bool failsInPreview = true)
            : atFullSize (full), previewFails (failsInPreview) {}

        SxImageRgbaBytes* getRenderedImage (LayerRenderContext& context) override
        {
            const auto mode = context.releaseBuffers ? atFullSize : (previewFails ? AtFullSize::fails : AtFullSize::draws);

            if (mode == AtFullSize::fails)
                throw std::bad_alloc();

            return mode == AtFullSize::draws ? context.inputImage : nullptr;
        }

        const AtFullSize atFullSize;
        const bool previewFails;
    };

    // A printer that is there and takes every page.
    struct StandInPrinter : PhotoPrinter
    {
        juce::StringArray getDestinationNames (juce::String&) override          { return { "Office" }; }
        juce::String getDefaultDestinationName() override                       { return "Office"; }
        juce::Rectangle<float> getPaperSize (const juce::String&) override      { return a4Paper(); }
        juce::String printPage (const juce::String&, const juce::String&, const juce::File&, bool) override
        {
            ++pages;
            return {};
        }

        int pages = 0;
    };

    const juce::String drawingFailed ("RenderFailedAlert: The picture could not be drawn: there is not enough memory. "
                                      "The photo stays open: change the style or a setting to draw it again.");
}

// A render that fails ends: the overlay goes, the user is told why, and the
// photo stays open and shown; the next render draws it again.
TEST_F (OpenPhoto, ARenderThatFailsEndsWithAnAlertAndKeepsThePhoto)
{
    product->openPhoto (writePhoto ("photo.png", 60, 40));
    waitForRender();
    product->recordsAlerts = false;
    auto* source = product->getSourceImage();
    auto* working = product->getWorkingImage();

    auto* failing = new FailingLayer();
    product->getLayerManager()->appendLayer (failing);

    product->renderAll();
    ASSERT_TRUE (product->isPreviewRenderRunning());
    waitForRender();

    EXPECT_FALSE (product->isPreviewRenderRunning());
    EXPECT_EQ (product->getActivityOverlay(), nullptr);
    EXPECT_EQ (product->getSourceImage(), source);
    EXPECT_EQ (product->getWorkingImage(), working);
    EXPECT_EQ (product->getDocumentView()->getMainImage(), working) << "the photo itself is shown";

    auto* alert = findAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "RenderFailedAlert");
    EXPECT_TRUE (messageOf (*alert).contains ("could not be drawn: there is not enough memory")) << messageOf (*alert);
    delete alert;

    product->getLayerManager()->deleteLayer (failing);

    product->renderAll();
    waitForRender();
    EXPECT_EQ (findAlert(), nullptr);
    ASSERT_NE (product->getDocumentView()->getMainImage(), nullptr);
    EXPECT_EQ (product->getDocumentView()->getMainImage(), product->getComposedImage());
    EXPECT_TRUE (hasDetail (*product->getDocumentView()->getMainImage()));
}

// After a render that failed, every action draws or says why: nothing that
// runs on the message thread lets the failure through to end the program.
TEST_F (OpenPhoto, AfterARenderFailsEveryActionDrawsOrSaysWhy)
{
    product->openPhoto (writePhoto ("photo.png", 60, 40));
    waitForRender();
    auto* working = product->getWorkingImage();
    auto* manager = product->getLayerManager();
    auto* failing = new FailingLayer();
    manager->appendLayer (failing);

    product->renderAll();
    waitForRender();
    ASSERT_EQ (product->fileAlerts, juce::StringArray (drawingFailed));

    auto& presets = product->getPresetOperations();
    presets.runOnWorker = [] (const juce::String&, std::function<void()> job) { job(); };
    auto printer = std::make_unique<StandInPrinter>();
    auto* pages = &printer->pages;
    product->setPrinter (std::move (printer));
    auto* strip = product->getPresetManager();
    ASSERT_NE (strip, nullptr);
    const auto presetFile = juce::File (strip->getEffectPresetFolder()).getChildFile ("Kept.pre");

    auto pressedAndReleased = [] (juce::Component& target, juce::Point<float> from, juce::Point<float> to)
    {
        const auto now = juce::Time::getCurrentTime();
        auto event = [&] (juce::Point<float> at)
        {
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
                                     juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target,
                                     now, from, now, 1, at != from);
        };

        target.mouseDown (event (from));
        target.mouseDrag (event ((from + to) / 2.0f));
        target.mouseDrag (event (to));
        target.mouseUp (event (to));
    };

    const struct
    {
        const char* action;
        std::function<void()> act;
        juce::String says;
    } actions[] = {
        { "compare", [&]
          {
              product->showOriginal (true);
              EXPECT_EQ (product->getDocumentView()->getMainImage(), working);
              product->showOriginal (false);
          }, drawingFailed },
        { "a brush stroke", [&]
          {
              auto* tool = product->getCurrentTool();
              ASSERT_NE (tool, nullptr) << "the eraser of the drawing layer";
              auto* view = product->getDocumentView();
              const auto area = view->getImageRectInView();
              pressedAndReleased (*view, { area.left + 5.0f, area.top + 5.0f }, { area.right - 5.0f, area.bottom - 5.0f });
          }, drawingFailed },
        { "a changed setting", [&]
          {
              manager->invalidateFrom (manager->getLayer (2), true);
              waitForRender();
          }, drawingFailed },
        { "save", [&] { product->GenericAppComponentLayers::savePhoto(); },
          "SaveFailedAlert: The picture could not be rendered at its full size: there is not enough memory." },
        { "print", [&] { product->printPhoto(); },
          "PrintFailedAlert: The picture could not be rendered at its full size: there is not enough memory." },
    };

    for (const auto& a : actions)
    {
        SCOPED_TRACE (a.action);
        product->fileAlerts.clear();
        a.act();

        // A stroke renders at each step and may say it more than once.
        ASSERT_FALSE (product->fileAlerts.isEmpty()) << "nothing was said";
        for (const auto& said : product->fileAlerts)
            EXPECT_EQ (said, a.says);

        EXPECT_FALSE (product->isRenderInProgress());
        EXPECT_TRUE (product->areWorkspaceControlsEnabled());
        EXPECT_EQ (product->getDocumentView()->getMainImage(), working) << "the photo itself is shown";
    }

    EXPECT_EQ (*pages, 0);

    // On the screen a stroke's steps, each failing, show one alert between them.
    product->recordsAlerts = false;
    actions[1].act();
    juce::Array<juce::Component*> shown;
    for (auto* child : product->getChildren())
        if (child->getName() == "RenderFailedAlert")
            shown.add (child);
    EXPECT_EQ (shown.size(), 1);
    for (auto* alert : shown)
        delete alert;
    product->recordsAlerts = true;

    // A preset is kept, without its picture, and the user is told so.
    answerPresetDialog ("Kept");
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

    auto* alert = findAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "PresetNotDrawnAlert");
    EXPECT_EQ (messageOf (*alert), "The preset \"Kept\" was saved, but its picture could not be drawn: there is not enough memory. "
                                   "It shows no picture in the style browser.");
    delete alert;

    const auto kept = PresetFile::read (presetFile, true);
    ASSERT_TRUE (kept.isValid()) << kept.error;
    EXPECT_EQ (kept.settings.getValue ("LayerCount"), "3");
    EXPECT_EQ (kept.settings.getValue ("ClassName2"), "PastelEffect");
    presetFile.deleteFile();

    // Without the failing layer each of them draws again, in place of the photo.
    manager->deleteLayer (failing);

    for (int i : { 1, 0 })
    {
        SCOPED_TRACE (actions[i].action);
        product->showComposedImage (working);
        product->fileAlerts.clear();
        actions[i].act();

        EXPECT_TRUE (product->fileAlerts.isEmpty()) << product->fileAlerts.joinIntoString ("; ");
        ASSERT_NE (product->getDocumentView()->getMainImage(), nullptr);
        EXPECT_NE (product->getDocumentView()->getMainImage(), working) << "the photo is still shown";
        EXPECT_TRUE (hasDetail (*product->getDocumentView()->getMainImage()));
    }
}

// Each pass of a full-size render says its own failure: the picture's (the
// caller's alert, which gives only that pass's reason) and the preview's
// drawn after it (an alert of its own, unless the picture failed too).
TEST_F (OpenPhoto, EachFullSizePassSaysItsOwnFailure)
{
    product->openPhoto (writePhoto ("full.png", 300, 200));
    waitForRender();
    auto* working = product->getWorkingImage();
    using At = FailingLayer::AtFullSize;
    const juce::String pictureFailed = "The picture could not be rendered at its full size: there is not enough memory.";
    const juce::String noPicture = "The picture could not be rendered at its full size.";

    const struct
    {
        const char* what;
        At atFullSize;
        bool previewFails;
        bool picture;
        juce::String alerts, saveAlert;
    } cases[] = {
        { "both fail", At::fails, true, false, {}, pictureFailed },
        { "only the picture fails", At::fails, false, false, {}, pictureFailed },
        { "only the preview fails", At::draws, true, true, drawingFailed, {} },
        { "the picture gives nothing, the preview fails", At::givesNothing, true, false, drawingFailed, noPicture },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto* failing = new FailingLayer (c.atFullSize, c.previewFails);
        product->getLayerManager()->appendLayer (failing);
        product->fileAlerts.clear();

        auto result = product->renderFullSize();

        EXPECT_EQ (result != nullptr, c.picture);
        EXPECT_EQ (product->fileAlerts.joinIntoString ("; "), c.alerts);
        if (! c.picture)
        {
            EXPECT_EQ (product->fullSizeFailureText(), c.saveAlert);
        }

        EXPECT_FALSE (product->isRenderInProgress());
        EXPECT_EQ (product->getRenderScale(), (float) working->width / 1024.0f) << "the base holds the working image again";
        EXPECT_EQ (product->getDocumentView()->getMainImage() == working, c.previewFails) << "the photo is shown after a failed preview";

        product->getLayerManager()->deleteLayer (failing);
    }
}

namespace
{
    // A layer that draws, piece after piece, until it is asked to stop: on
    // the full-size pass, and on the next working-size one when told. It
    // ends by itself after a time, so that a stop that never comes fails the
    // test rather than hanging it.
    class EndlessLayer : public Layer
    {
    public:
        explicit EndlessLayer (juce::uint32 endsAfterMs = 20000) : endsAfter (endsAfterMs) {}

        SxImageRgbaBytes* getRenderedImage (LayerRenderContext& context) override
        {
            if (! context.releaseBuffers && ! std::exchange (endlessInNextPreview, false))
                return context.inputImage;

            drawing = true;
            const auto end = juce::Time::getMillisecondCounter() + endsAfter;

            while (juce::Time::getMillisecondCounter() < end)
            {
                if (workstop::requested())
                    askedToStop = true;

                workstop::check();
                juce::Thread::sleep (5);
            }

            drewToTheEnd = true;
            return context.inputImage;
        }

        const juce::uint32 endsAfter;
        std::atomic<bool> drawing { false }, askedToStop { false }, drewToTheEnd { false };
        bool endlessInNextPreview = false;
    };

    // Ends the modal loop of the activity window as a quit does, once the layer draws.
    class LeaveWhenDrawing : private juce::Timer
    {
    public:
        explicit LeaveWhenDrawing (const EndlessLayer& l) : layer (l)  { startTimer (10); }

        bool left = false;

    private:
        void timerCallback() override
        {
            if (! layer.drawing)
                return;

            if (auto* modal = juce::Component::getCurrentlyModalComponent())
                if (dynamic_cast<SxActivityContainer*> (modal) != nullptr)
                {
                    modal->exitModalState (0);
                    left = true;
                    stopTimer();
                }
        }

        const EndlessLayer& layer;
    };
}

// A full-size render that is left before it ends (a quit leaves it so) stops
// where it stands: its drawing is asked to stop and waited for, nothing is
// saved and nothing is said; the stack is set back, and when no quit follows
// the picture is drawn again.
TEST_F (OpenPhoto, AFullSizeRenderLeftBeforeItsEndStopsAndSavesNothing)
{
    product->openPhoto (writePhoto ("full.png", 300, 200));
    waitForRender();
    auto* working = product->getWorkingImage();
    auto* endless = new EndlessLayer();
    product->getLayerManager()->appendLayer (endless);
    product->fileAlerts.clear();

    {
        const LeaveWhenDrawing leave (*endless);
        product->GenericAppComponentLayers::savePhoto();
        EXPECT_TRUE (leave.left);
    }

    EXPECT_TRUE (endless->askedToStop.load()) << "the drawing was never asked to stop";
    EXPECT_TRUE (product->fullSizeRenderWasStopped());
    EXPECT_TRUE (product->fileAlerts.isEmpty()) << product->fileAlerts.joinIntoString ("; ");
    EXPECT_EQ (product->getImageSavePanel(), nullptr) << "the save panel was shown";
    EXPECT_EQ (product->getRenderScale(), (float) working->width / 1024.0f) << "the base holds the working image again";

    waitForRender();
    EXPECT_TRUE (product->areWorkspaceControlsEnabled());
    ASSERT_NE (product->getDocumentView()->getMainImage(), nullptr);
    EXPECT_NE (product->getDocumentView()->getMainImage(), working) << "the picture was not drawn again";

    product->getLayerManager()->deleteLayer (endless);
}

// A quit while a preset is being written (its picture drawn, then the file)
// lets the writer finish: the preset is whole, with its picture.
TEST_F (OpenPhoto, APresetBeingWrittenWhenAQuitComesIsWrittenWhole)
{
    product->openPhoto (writePhoto ("photo.png", 120, 90));
    waitForRender();
    auto* strip = product->getPresetManager();
    ASSERT_NE (strip, nullptr);
    const auto presetFile = juce::File (strip->getEffectPresetFolder()).getChildFile ("Whole.pre");
    presetFile.deleteFile();

    // Its picture takes a moment to draw.
    auto* slow = new EndlessLayer (1500);
    product->getLayerManager()->appendLayer (slow);
    slow->endlessInNextPreview = true;
    slow->setDirty (true);
    product->fileAlerts.clear();

    {
        const LeaveWhenDrawing leave (*slow);
        answerPresetDialog ("Whole");

        for (int i = 0; i < 3000 && ! leave.left; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        EXPECT_TRUE (leave.left) << "the preset's writer never showed its progress";
    }

    EXPECT_TRUE (slow->drewToTheEnd.load()) << "the preset's picture was stopped";
    EXPECT_FALSE (slow->askedToStop.load());
    const auto written = PresetFile::read (presetFile, false);
    ASSERT_TRUE (written.isValid()) << written.error;
    EXPECT_EQ (written.form, PresetFile::Form::ver3);
    EXPECT_GT (written.thumbnailJpeg.getSize(), 0u) << "written without its picture";
    EXPECT_TRUE (product->fileAlerts.isEmpty()) << product->fileAlerts.joinIntoString ("; ");

    product->getLayerManager()->deleteLayer (slow);
    presetFile.deleteFile();
}

namespace
{
    // Hands on its input, but its next drawing fails as one that runs out of memory does.
    class FailsOnceLayer : public Layer
    {
    public:
        SxImageRgbaBytes* getRenderedImage (LayerRenderContext& context) override
        {
            if (std::exchange (failsNext, false))
                throw std::bad_alloc();

            return context.inputImage;
        }

        bool failsNext = true;
    };
}

// A render that fails leaves the layers above the failing one dirty, with
// their old pictures: the next render, though it is only a stroke's area,
// draws the whole picture, never the area of the new one over the rest of
// the old.
TEST_F (OpenPhoto, AfterAFailureTheNextPictureIsWhole)
{
    product->openPhoto (writePhoto ("photo.png", 120, 90));
    waitForRender();
    auto* manager = product->getLayerManager();
    auto* pastel = manager->getLayer (2);
    ASSERT_EQ (pastel->getDisplayName(), "Pastel");

    // The failing layer below the pastel layer, which is to lay other strokes.
    auto* failing = new FailsOnceLayer();
    manager->insertLayerBefore (failing, pastel);
    layStrokesAnew (*pastel);
    manager->invalidateFrom (pastel, true);
    waitForRender();
    ASSERT_EQ (product->fileAlerts, juce::StringArray (drawingFailed));

    // A short stroke's render, of its area in one corner.
    auto* view = product->getDocumentView();
    product->renderArea (ImageRegion::of (2, 2, 12, 9), false);

    auto* shown = view->getMainImage();
    ASSERT_NE (shown, nullptr);
    ASSERT_NE (shown, product->getWorkingImage()) << "the stroke drew nothing";
    const SxOwned<SxImageRgbaBytes> shownCopy (shown->clone());

    // The same layers drawn again over the whole picture.
    manager->invalidateFrom (failing, false);
    auto* whole = manager->composeLayers (nullptr, false, false);
    ASSERT_NE (whole, nullptr);
    ASSERT_EQ (whole->width, shownCopy->width);
    ASSERT_EQ (whole->height, shownCopy->height);

    int differing = 0;
    for (int y = 0; y < whole->height; ++y)
        for (int x = 0; x < whole->width; ++x)
            differing += whole->getPixel (x, y) != shownCopy->getPixel (x, y) ? 1 : 0;

    EXPECT_EQ (differing, 0) << "of " << whole->width * whole->height << " pixels";
    manager->deleteLayer (failing);
}

// A render stopped on its way (the stack changed under it) may have drawn
// into the picture the view shows; the next render, though it is only a
// stroke's area, draws and shows the whole picture.
TEST_F (OpenPhoto, AfterAStoppedRenderTheViewShowsTheWholeNextPicture)
{
    product->openPhoto (writePhoto ("photo.png", 120, 90));
    waitForRender();
    auto* manager = product->getLayerManager();
    auto* view = product->getDocumentView();
    auto* endless = new EndlessLayer();
    manager->appendLayer (endless);
    waitForRender();

    // The pastel layer's other strokes, drawn until a change of the stack stops it.
    auto* pastel = manager->getLayer (2);
    ASSERT_EQ (pastel->getDisplayName(), "Pastel");
    layStrokesAnew (*pastel);
    endless->endlessInNextPreview = true;
    manager->invalidateFrom (pastel, true);

    for (int i = 0; i < 2000 && ! endless->drawing; ++i)
        juce::Thread::sleep (5);

    ASSERT_TRUE (endless->drawing.load());
    product->stopPreviewRender();
    EXPECT_TRUE (endless->askedToStop.load());

    product->renderArea (ImageRegion::of (2, 2, 12, 9), false);
    const auto shownAfterArea = view->createComponentSnapshot (view->getLocalBounds());

    // The same picture shown anew as a whole.
    auto* composed = product->getComposedImage();
    ASSERT_NE (composed, nullptr);
    product->showComposedImage (product->getWorkingImage());
    product->showComposedImage (composed);
    const auto shownWhole = view->createComponentSnapshot (view->getLocalBounds());

    int differing = 0;
    for (int y = 0; y < shownWhole.getHeight(); ++y)
        for (int x = 0; x < shownWhole.getWidth(); ++x)
            differing += shownAfterArea.getPixelAt (x, y) != shownWhole.getPixelAt (x, y) ? 1 : 0;

    EXPECT_EQ (differing, 0) << "of " << shownWhole.getWidth() * shownWhole.getHeight() << " pixels of the view";
    manager->deleteLayer (endless);
}

// A photo library hand-over whose first render fails still loads the
// photo's kept settings then, not after the user's first change.
TEST_F (OpenPhoto, AHandOverWhoseFirstRenderFailsStillLoadsItsSettingsFirst)
{
    const auto photo = writeHandedPhoto();
    const auto settings = photo.getSiblingFile ("edit.photosData");
    ASSERT_TRUE (FactoryPresets::getGeneratedFolder().getChildFile ("Charcoal/Charcoal 01.pre").copyFileTo (settings));

    product->openHandedFiles ({ photo.getFullPathName(), settings.getFullPathName() });
    ASSERT_TRUE (product->isHostMode (8));

    // The first render fails: stopped before it ends, and drawn again with a layer that fails.
    product->stopPreviewRender();
    auto* failing = new FailingLayer();
    product->getLayerManager()->appendLayer (failing);
    product->renderAll();
    waitForRender();
    EXPECT_EQ (product->fileAlerts, juce::StringArray (drawingFailed));

    EXPECT_TRUE (product->isTimerRunning (304));
    product->getLayerManager()->deleteLayer (failing);
}

TEST_F (OpenPhoto, CommandLinesAndDropsOpenTheFirstPhoto)
{
    const auto photo = writePhoto ("with space.png", 50, 30);
    const auto other = writePhoto ("other.png", 30, 50);

    product->openFromCommandLine ("\"" + photo.getFullPathName() + "\"");
    EXPECT_EQ (product->getCurrentPhotoFile(), photo);
    waitForRender();

    // A drop of a photo and a project opens only the photo.
    EXPECT_TRUE (product->isInterestedInFileDrag ({ other.getFullPathName(), "/p/work.khp" }));
    product->filesDropped ({ other.getFullPathName(), "/p/work.khp" }, 10, 10);
    EXPECT_EQ (product->getCurrentPhotoFile(), other);
    waitForRender();

    // Several paths from a shell: the first that names a file opens.
    product->openFromCommandLine ("/nowhere/a.png \"" + photo.getFullPathName() + "\"");
    EXPECT_EQ (product->getCurrentPhotoFile(), photo);
    waitForRender();
}

TEST_F (OpenPhoto, ACommandLineThatNamesNoPhotoSaysSo)
{
    const auto photo = writePhoto ("open.png", 40, 30);
    product->openPhoto (photo);
    waitForRender();
    const auto stack = product->getStackNames();

    // A first launch's own arguments and a second launch's hand-over arrive the
    // same way: joined by spaces, each quoted when it holds one.
    struct Case { juce::String text; juce::String named; };
    const Case cases[] = {
        { "/nowhere/only.png", "only.png" },
        { "\"" + folder.getChildFile ("gone away.jpg").getFullPathName() + "\"", "gone away.jpg" },
        { "\"" + folder.getFullPathName() + "\"", folder.getFileName() },
        { "/nowhere/first.png /nowhere/second.png", "first.png" },
    };

    for (const auto& c : cases)
    {
        product->openFromCommandLine (c.text);

        auto* alert = findAlert();
        ASSERT_NE (alert, nullptr) << c.text;
        EXPECT_EQ (alert->getName(), "OpenPhotoAlert");
        EXPECT_TRUE (messageOf (*alert).contains ("\"" + c.named + "\"")) << messageOf (*alert);
        EXPECT_EQ (product->getCurrentPhotoFile(), photo);
        EXPECT_EQ (product->getStackNames(), stack);
        delete alert;
    }

    // Nothing at all says nothing.
    product->openFromCommandLine ({});
    EXPECT_EQ (findAlert(), nullptr);
}

TEST_F (OpenPhoto, RendersThePictureAtThePhotosFullSize)
{
    product->openPhoto (writePhoto ("full.png", 300, 200));
    waitForRender();
    auto* working = product->getWorkingImage();

    auto result = product->renderFullSize();

    ASSERT_NE (result, nullptr);
    EXPECT_EQ (result->width, 300);
    EXPECT_EQ (result->height, 200);
    EXPECT_TRUE (hasDetail (*result));

    // The preview is composed again at the working size and shown.
    EXPECT_FALSE (product->isRenderInProgress());
    auto* shown = product->getDocumentView()->getMainImage();
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (shown->width, working->width);
    EXPECT_EQ (product->getRenderScale(), (float) working->width / 1024.0f);
    EXPECT_TRUE (product->areWorkspaceControlsEnabled());
}

// A full-size render that fails gives no picture and says why; the stack is
// set back to the working image, so the next render draws as before.
TEST_F (OpenPhoto, AFullSizeRenderThatFailsSaysWhyAndSetsTheStackBack)
{
    product->openPhoto (writePhoto ("full.png", 300, 200));
    waitForRender();
    auto* working = product->getWorkingImage();
    auto* failing = new FailingLayer();
    product->getLayerManager()->appendLayer (failing);

    // The save itself, past the product's check for a drawing layer.
    product->GenericAppComponentLayers::savePhoto();

    EXPECT_EQ (product->fileAlerts, juce::StringArray ("SaveFailedAlert: The picture could not be rendered at its full size: there is not enough memory."));
    EXPECT_FALSE (product->isRenderInProgress());
    EXPECT_TRUE (product->areWorkspaceControlsEnabled());
    EXPECT_EQ (product->getRenderScale(), (float) working->width / 1024.0f) << "the base holds the working image again";
    EXPECT_EQ (product->getDocumentView()->getMainImage(), working) << "the photo itself is shown";

    product->getLayerManager()->deleteLayer (failing);
    auto result = product->renderFullSize();
    ASSERT_NE (result, nullptr);
    EXPECT_EQ (result->width, 300);
    EXPECT_TRUE (hasDetail (*result));
    ASSERT_NE (product->getDocumentView()->getMainImage(), nullptr);
    EXPECT_EQ (product->getDocumentView()->getMainImage()->width, working->width);
}

TEST_F (OpenPhoto, AnOpenArrivingDuringAFullSizeRenderWaitsForIt)
{
    product->openPhoto (writePhoto ("big.png", 300, 200));
    waitForRender();
    const auto other = writePhoto ("other.png", 30, 50);

    // Delivered by the overlay's modal loop while the full-size job runs.
    juce::MessageManager::callAsync ([this, other] { product->openPhoto (other); });
    auto result = product->renderFullSize();

    ASSERT_NE (result, nullptr);
    EXPECT_EQ (result->width, 300);
    EXPECT_EQ (product->getSourceImage()->width, 300);

    for (int i = 0; i < 100 && product->getCurrentPhotoFile() != other; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    EXPECT_EQ (product->getCurrentPhotoFile(), other);
    waitForRender();
}

TEST_F (OpenPhoto, ASecondPhotoStartsAFreshHistory)
{
    product->openPhoto (writePhoto ("one.png", 40, 40));
    waitForRender();
    product->addUndoState();
    product->addUndoState();
    EXPECT_FALSE (product->getUserSettings()->getBoolValue ("freshProject"));

    product->openPhoto (writePhoto ("two.png", 40, 40));
    waitForRender();
    EXPECT_TRUE (product->getUserSettings()->getBoolValue ("freshProject"));
    EXPECT_EQ (product->getUndoTop(), 0);
}

TEST_F (OpenPhoto, AQuietRequestShowsNoOverlayButKeepsTheControlsOff)
{
    product->openPhoto (writePhoto ("quiet.png", 40, 30));
    waitForRender();

    product->suppressNextRenderProgress();
    product->renderAll();
    ASSERT_NE (product->getActivityOverlay(), nullptr);
    EXPECT_EQ (product->getActivityOverlay()->getParentComponent(), nullptr);
    EXPECT_TRUE (product->getActivityOverlay()->isCurrentlyModal (false));
    EXPECT_FALSE (product->areWorkspaceControlsEnabled());
    waitForRender();
    EXPECT_EQ (product->getActivityOverlay(), nullptr);
    EXPECT_TRUE (product->areWorkspaceControlsEnabled());

    // Only once: the next request shows the overlay over the view again.
    product->renderAll();
    ASSERT_NE (product->getActivityOverlay(), nullptr);
    EXPECT_EQ (product->getActivityOverlay()->getParentComponent(), product->getDocumentView());
    waitForRender();
}

TEST_F (OpenPhoto, ThePhotoLibraryHandsOverAPhotoAndItsSettings)
{
    const auto photo = writeHandedPhoto();
    const auto settings = photo.getSiblingFile ("edit.photosData");
    settings.replaceWithText ("settings");

    // Settings first: the hand-over ends there and nothing opens.
    product->openHandedFiles ({ settings.getFullPathName(), photo.getFullPathName() });
    EXPECT_TRUE (product->isHostMode (8));
    EXPECT_EQ (product->getPhotosSettingsFile(), settings);
    EXPECT_EQ (product->getSourceImage(), nullptr);

    product->openHandedFiles ({ photo.getFullPathName(), settings.getFullPathName() });
    EXPECT_EQ (product->getCurrentPhotoFile(), photo);
    waitForRender();
}

TEST_F (OpenPhoto, TheHandedSettingsReplaceTheStackAfterTheFirstDrawing)
{
    const auto photo = writeHandedPhoto();
    // What the photo library keeps is a stack in the older preset form, as a factory preset is.
    const auto settings = photo.getSiblingFile ("edit.photosData");
    ASSERT_TRUE (FactoryPresets::getGeneratedFolder().getChildFile ("Charcoal/Charcoal 01.pre").copyFileTo (settings));

    product->openHandedFiles ({ photo.getFullPathName(), settings.getFullPathName() });
    ASSERT_TRUE (product->isHostMode (8));
    EXPECT_EQ (GenericAppComponentPresets::chosenPresetFile, settings);
    EXPECT_FALSE (product->isTimerRunning (304));
    waitForRender();
    EXPECT_EQ (product->getStackNames(), juce::StringArray ({ "Layer", "Paper", "Pastel" }));

    // The first drawing starts the step that loads them; it applies them as a chosen preset.
    ASSERT_TRUE (product->isTimerRunning (304));
    product->timerCallback (304);
    auto& presets = product->getPresetOperations();
    ASSERT_TRUE (presets.isStepPending (GenericAppComponentPresets::applyPresetTimerId));
    presets.runStep (GenericAppComponentPresets::applyPresetTimerId);
    waitForRender();
    EXPECT_EQ (product->getStackNames(), juce::StringArray ({ "Layer", "Paper", "Charcoal" }));

    // Only once a run: later drawings leave the user's changes alone.
    product->renderAll();
    waitForRender();
    EXPECT_FALSE (product->isTimerRunning (304));

    // Applying to the photo writes the loaded stack back.
    EXPECT_EQ (product->writePhotosSettings(), juce::String());
    const auto written = PresetFile::read (settings, false);
    ASSERT_TRUE (written.isValid()) << written.error;
    EXPECT_EQ (written.settings.getValue ("ClassName2"), "CharcoalEffect");
    EXPECT_EQ (written.settings.getValue ("LayerCount"), "2");
}
