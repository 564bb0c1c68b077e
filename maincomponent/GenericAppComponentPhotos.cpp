#include "GenericAppComponentLayers.h"
#include "GenericAppComponentPresets.h"
#include "PhotoOpening.h"
#include "document/GenericAppDocument.h"
#include "ImageOpenPanel.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"
#include "platform/AvailableMemory.h"
#include "platform/ImageFileReader.h"
#include "presets/PresetManager.h"
#include "ui/SxAlertComponent.h"
#include "ui/SxRoundRectangleButton.h"
#include <algorithm>

void GenericAppComponentLayers::getPhoto()
{
    const auto file = chooseImageFile();
    dialogWindowClosed();

    if (file.existsAsFile())
        openPhoto (file);

    if (useImageLocation)
        if (auto* userSettings = getUserSettings())
            userSettings->setValue ("ImagePath", file.getFullPathName());
}

void GenericAppComponentLayers::openPhoto (const juce::File& file)
{
    if (fullSizeRenderRunning)
    {
        juce::Component::SafePointer<juce::Component> self (this);
        whenNoFullSizeRender ([self, file]
        {
            if (auto* workspace = dynamic_cast<GenericAppComponentLayers*> (self.getComponent()))
                workspace->openPhoto (file);
        });
        return;
    }

    if (refuseUnwritableHostPhoto (file))
        return;

    // Decoded before anything is released: a file that cannot be read leaves
    // the picture that is open as it was.
    auto picture = ImageFileReader::readPictureFile (file, PictureLimits::forPhoto (AvailableMemory::getAvailableBytes()));

    // A host would get back a drawing of the grey that stands for the
    // missing part, written over its photo: there it cannot be edited.
    if (picture.truncated && (! picture.isValid() || isHostMode (1)))
    {
        const auto reason = picture.isValid() || picture.error.isEmpty() ? juce::String ("its data ends early") : picture.error;
        noteHostPhotoFailure (file, reason);
        new SxAlertComponent ("OpenPhotoAlert", "Photo Is Incomplete",
                              "\"" + file.getFileName() + "\" is damaged and cannot be opened: " + reason + ".", this);
        return;
    }

    if (! picture.isValid())
    {
        showOpenFailure (file, picture.error);
        return;
    }

    // The running render reads the stack and the images about to go.
    stopPreviewRender();
    // A rectangle of the last photo means nothing on this one.
    clearCropState();

    if (auto* userSettings = getUserSettings())
    {
        userSettings->setValue ("ImagePath", file.getFullPathName());
        userSettings->setValue ("freshProject", true);
        userSettings->setValue ("freshProjectUndoCount", juce::String());
        userSettings->setValue ("NeedsToLoadImagePath", juce::String());
    }

    openedPhoto.take (file, picture);

    if (auto* window = getTopLevelComponent(); window != nullptr && window != this)
        window->setName (file.getFileName());

    sourcePhoto = std::move (picture.image);

    // The crop command reads the photo back from this copy; without it there is nothing to crop from.
    if (! sourcePhoto->writeSwapFile (swapFileName))
        showOpenFailure (file, "its working copy could not be written, so it cannot be cropped");

    createWorkspace (true);

    // The photo is usable as far as it goes, but the user must know why part of it is grey.
    if (picture.truncated)
        new SxAlertComponent ("OpenPhotoAlert", "Photo Is Incomplete",
                              "\"" + file.getFileName() + "\" is damaged: its data ends early, so the part "
                              "that is missing shows as grey.", this);
}

void GenericAppComponentLayers::noteHostPhotoFailure (const juce::File& file, const juce::String& reason)
{
    // A host run with no picture yet has nothing to edit: it fails once the alert is read.
    if (isHostMode (1) && workingImage == nullptr)
        hostFailure = "the photo \"" + file.getFullPathName() + "\" could not be opened: " + reason;
}

void GenericAppComponentLayers::showOpenFailure (const juce::File& file, const juce::String& reason)
{
    noteHostPhotoFailure (file, reason);

    // The alert adds itself to the workspace and deletes itself when closed.
    new SxAlertComponent ("OpenPhotoAlert", "Cannot Open Photo",
                          "\"" + file.getFileName() + "\" could not be opened: " + reason, this);
}

void GenericAppComponentLayers::createWorkspace (bool fresh)
{
    if (sourcePhoto == nullptr || layerManager == nullptr)
        return;

    stopPreviewRender();

    auto fitted = makeWorkingImage (*sourcePhoto);

    if (fitted == nullptr)
    {
        showOpenFailure (openedPhoto.getFile(), "there is not enough memory for its working copy");
        return;
    }

    installWorkingImage (std::move (fitted));
    makeWorkingMask();
    resetToBaseEffect();

    undoHistory.reset();
    addUndoState();

    if (fresh)
        if (auto* userSettings = getUserSettings())
            userSettings->setValue ("freshProject", true);

    if (! firstWorkspaceDone)
    {
        resumeWorkspace();
        firstWorkspaceDone = true;
    }

    if (auto* userSettings = getUserSettings())
        if (userSettings->getIntValue ("currentSaveCount_v2", 0) > 5)
            checkNotice();

    startTimer (3005, 100);
}

SxOwned<SxImageRgbaBytes> GenericAppComponentLayers::makeWorkingImage (const SxImageRgbaBytes& photo) const
{
    const auto size = photoopening::fitIntoBounds (photo.width, photo.height, getWorkingImageBounds());
    SxOwned<SxImageRgbaBytes> fitted (new SxImageRgbaBytes (size.x, size.y));

    if (! fitted->hasPixels())
        return {};

    fitted->resampleRegion (photo,
                            ImageRegion::of (0.0f, 0.0f, (float) photo.width - 1.0f, (float) photo.height - 1.0f),
                            ImageRegion::of (0.0f, 0.0f, (float) fitted->width - 1.0f, (float) fitted->height - 1.0f),
                            usesAreaAverageResampling() ? 3 : 1);
    return fitted;
}

void GenericAppComponentLayers::makeWorkingMask()
{
    if (isHostMode (1))
        hostRun.fitMaskTo (workingImage.get());
    else
        hostRun.dropWorkingMask();
}

void GenericAppComponentLayers::installWorkingImage (SxOwned<SxImageRgbaBytes> fitted)
{
    // The layers, their controls and the view point at the working image about to go.
    setCurrentTool (nullptr);
    showLayerControls (nullptr);

    for (auto* layer : layerManager->getLayers())
        layer->releaseControls();

    auto* view = getDocumentView();

    if (view != nullptr)
        view->setDocumentImage (nullptr);

    composedImage = nullptr;
    layerManager->removeAllLayers (true, true);
    workingImage = std::move (fitted);

    auto* base = new StaticImageLayer();
    base->setLayerManager (layerManager);
    base->setLayerCallback (this);
    base->setImage (workingImage.get());
    layerManager->appendLayer (base);

    // The rows pointed at the layers just removed; delete mode ends with the old picture.
    rebuildLayerPanel();

    if (auto* presets = getPresetManager())
        presets->leaveDeleteMode();

    styleCategories.forEachPrototype ([this] (Layer& prototype) { prototype.setLayerCallback (this); });

    if (view != nullptr)
    {
        view->setDocumentImage (workingImage.get());
        view->fitToView (false);
    }
}

void GenericAppComponentLayers::resumeWorkspace()
{
    // A render started by the new workspace keeps the controls off until it completes.
    if (juce::Component::getCurrentlyModalComponent() == nullptr)
        enableControls();

    if (isShowing())
        grabKeyboardFocus();

    if (styleBrowser != nullptr && workspaceControlsEnabled)
        sx::setEnabled (*styleBrowser, true);

    repaintDocument();
}

//==============================================================================
bool GenericAppComponentLayers::isInterestedInFileDrag (const juce::StringArray& files)
{
    return ! isHostMode (1) && photoopening::acceptsDroppedPaths (files, getProjectExtension());
}

void GenericAppComponentLayers::filesDropped (const juce::StringArray& files, int, int)
{
    // The first path opens as a photo, whatever its type: the product offers no project commands.
    if (! files.isEmpty() && ! isHostMode (1) && juce::File::isAbsolutePath (files[0]))
        openPhoto (juce::File (files[0]));
}

void GenericAppComponentLayers::openFromCommandLine (const juce::String& text)
{
    const auto workingFolder = juce::File::getCurrentWorkingDirectory();
    const auto target = photoopening::routeCommandLine (text, getProjectExtension(), workingFolder);

    // The photo library's hand-over, whatever its paths name: its run must
    // end with the photo edited or with the failure told.
    if (const auto paths = splitCommandLinePaths (text);
        std::any_of (paths.begin(), paths.end(), photoopening::isPhotosExtensionPath))
    {
        openHandedFiles (paths);
        return;
    }

    switch (target.kind)
    {
        case photoopening::CommandLineTarget::Kind::project:
            whenNoFullSizeRender ([this, file = target.file]
            {
                stopPreviewRender();
                readProject (file);
            });
            break;

        case photoopening::CommandLineTarget::Kind::photo:
            openPhoto (target.file);
            break;

        case photoopening::CommandLineTarget::Kind::missing:
        {
            // Several paths, as a shell passes them: the first one that names a file opens.
            const auto paths = splitCommandLinePaths (text);

            if (paths.size() > 1 && photoopening::findOpenablePath (paths, getProjectExtension(), workingFolder) >= 0)
            {
                openHandedFiles (paths);
                break;
            }

            // Told like a file that cannot be read, never dropped without a word.
            const auto missing = paths.size() > 1 ? photoopening::routeCommandLine (paths[0], getProjectExtension(), workingFolder).file
                                                  : target.file;
            openPhoto (missing);
            break;
        }

        case photoopening::CommandLineTarget::Kind::nothing:
            break;
    }
}

void GenericAppComponentLayers::openHandedFiles (const juce::StringArray& paths)
{
    for (const auto& path : paths)
    {
        if (photoopening::isPhotosExtensionPath (path))
        {
            enterPhotosMode();
            break;
        }
    }

    if (isHostMode (8))
    {
        bool photoHandedOver = false;

        for (const auto& path : paths)
        {
            if (path.isEmpty())
                continue;

            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);

            if (file.hasFileExtension (".photosData"))
            {
                if (! file.existsAsFile())
                    continue;

                // Loaded over the first drawing, as a chosen preset is (timer 304).
                photosSettingsFile = file;
                GenericAppComponentPresets::chosenPresetFile = file;
                break;
            }

            // A photo that is not there is told, never skipped: the run would wait on nothing.
            photoHandedOver = true;
            openPhoto (file);
        }

        if (! photoHandedOver && workingImage == nullptr)
            showHostPhotoFailure ("No Photo", "Photos handed over no photo to edit.", "no photo was handed over");

        return;
    }

    // On Linux a hand-over is how the system and a second launch open files.
    const int openable = photoopening::findOpenablePath (paths, getProjectExtension(), juce::File::getCurrentWorkingDirectory());

    if (openable >= 0)
        openFromCommandLine (paths[openable]);
}

void GenericAppComponentLayers::enterPhotosMode()
{
    hostMode = 8;

    if (photosSaveButton != nullptr)
        return;

    auto* button = new SxRoundRectangleButton ("savePhotoButton", "Apply to Photo", {}, 0,
                                               0xd4c34fff, 0x818181ff, 0x272727ff, 0x313131ff);
    addAndMakeVisible (button);
    button->toFront (false);
    sx::setBounds (*button, "15, 5, left + 130, top + 24");
    button->addListener (this);
    button->setTooltip ("Apply your image back to Photos.");
    button->setEnabled (workspaceControlsEnabled);
    photosSaveButton = button;
}
