#include "GenericAppComponentLayers.h"
#include "ExchangeImage.h"
#include "document/GenericAppDocument.h"
#include "foundation/AtomicFileWriter.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "platform/ImageFileWriter.h"
#include "platform/SxParentProcess.h"
#include "presets/PresetFile.h"
#include "ui/SxAlertComponent.h"
#include "ui/SxPluginAlertComponent.h"
#include <cstdio>

//==============================================================================
juce::String GenericAppComponentLayers::getParentIdentity() const
{
    return SxParentProcess::getParentIdentity();
}

exchangefolder::Environment GenericAppComponentLayers::getExchangeEnvironment() const
{
    exchangefolder::Environment environment;

    if (auto* application = juce::JUCEApplicationBase::getInstance())
        environment.arguments = application->getCommandLineParameterArray();

    environment.hasParentProcess = getParentIdentity().isNotEmpty();
    environment.homeFolder = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    environment.documentsFolder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    return environment;
}

void GenericAppComponentLayers::setExchangeFolder (const juce::String& folder)
{
    hostRun.setFolder (folder);
}

void GenericAppComponentLayers::locateExchangeFolder()
{
    if (! isHostMode (1))
        return;

    // The plug-in is still writing its files when it starts us.
    if (hostRun.getStartDelay() > 0)
        juce::Thread::sleep (hostRun.getStartDelay());

    setExchangeFolder (exchangefolder::locate (getExchangeEnvironment()));
}

juce::String GenericAppComponentLayers::readExchangeStart()
{
    return hostRun.readStart();
}

void GenericAppComponentLayers::readExchangeHeader()
{
    if (! isHostMode (1) || hostRun.hasEnded())
        return;

    if (getParentIdentity().containsIgnoreCase ("com.adobe.lightroom"))
        hostMode = 4;

    if (! isHostMode (2))
        return;

    // Missing files mean the plug-in did not start us: the run ends at once.
    // A file that is there but broken is told once the window is up.
    if (! hostRun.hasFlagFile())
        failHostRun (HostRun::describeMissingFile (getExchangeFlagPath()));
    else if (! hostRun.hasImageFile())
        failHostRun (HostRun::describeMissingFile (getExchangeImagePath()));
    else
        readExchangeStart();
}

void GenericAppComponentLayers::startHostExchange()
{
    if (! isHostMode (1) || hostRun.hasEnded())
        return;

    if (isHostMode (2))
    {
        if (const auto problem = readExchangeStart(); problem.isNotEmpty())
        {
            if (hostRun.hasImageFile())
                showHostFileFailure (problem);
            else
                failHostRun (problem);

            return;
        }
    }

    // A file-replacing host that handed over no photo has started a run with nothing to edit.
    if (isHostMode (4) && launchCommandLine.isEmpty())
        showHostPhotoFailure ("No Photo", "The host handed over no photo to edit.", "no photo was handed over");

    startTimer (8300, 325);
}

void GenericAppComponentLayers::endHostRun (int exitCode)
{
    // Nothing more of the exchange runs; the host learns the outcome from the exit code.
    hostRun.markEnded();

    if (auto* application = juce::JUCEApplicationBase::getInstance())
    {
        application->setApplicationReturnValue (exitCode);
        application->quit();
    }
}

void GenericAppComponentLayers::failHostRun (const juce::String& reason)
{
    if (hostRun.hasEnded())
        return;

    reportHostFailure (reason);
    endHostRun (174);
}

void GenericAppComponentLayers::reportHostFailure (const juce::String& reason)
{
    // The host, or whoever started the run by hand, learns why from this one line.
    std::fprintf (stderr, "%s: %s\n", getProductName().toLowerCase().toRawUTF8(), reason.toRawUTF8());
    std::fflush (stderr);
}

void GenericAppComponentLayers::showHostPhotoFailure (const juce::String& title, const juce::String& message,
                                                      const juce::String& reason)
{
    hostFailure = reason;
    // Its dismissal ends the run (handleControl), as the alert of a damaged exchange file does.
    new SxAlertComponent ("OpenPhotoAlert", title, message, this);
}

void GenericAppComponentLayers::finishHostRun()
{
    hostRun.markEnded();

    if (auto* application = juce::JUCEApplicationBase::getInstance())
        application->quit();
}

//==============================================================================
void GenericAppComponentLayers::loadHostImage()
{
    if (! isHostMode (1) || hostRun.hasEnded())
        return;

    if (isHostMode (2))
    {
        if (! juce::File::isAbsolutePath (getExchangeImagePath()) || ! juce::File (getExchangeImagePath()).existsAsFile())
        {
            failHostRun (HostRun::describeMissingFile (getExchangeImagePath()));
            return;
        }

        if (! readExchangeImage (getExchangeImagePath(), false))
            return;
    }

    if (! hostRun.isUnattended())
        if (auto* view = getDocumentView())
            view->fitToView (false);
}

bool GenericAppComponentLayers::readExchangeImage (const juce::String& path, bool headerOnly)
{
    auto image = exchangeimage::read (juce::File (path), headerOnly);

    if (! image.isValid())
    {
        showHostFileFailure (image.error);
        return false;
    }

    hostRun.takeStart (image);

    if (headerOnly)
        return true;

    stopPreviewRender();
    clearCropState();

    hostRun.takeSelection (image);
    sourcePhoto = std::move (image.picture);

    // The crop panel reads the photo back from its swap copy.
    sourcePhoto->writeSwapFile (swapFileName);

    // Read once: the plug-in takes its absence as the sign that we have it.
    juce::File (path).deleteFile();

    applyHostAction();
    return true;
}

void GenericAppComponentLayers::showHostFileFailure (const juce::String& reason)
{
    hostFailure = "the picture in the host's exchange file \"" + getExchangeImagePath() + "\" cannot be edited: " + reason;

    // The host is told by the exit code once the user has read why (handleControl).
    new SxAlertComponent ("HostFileAlert", "Cannot Read the Picture",
                          "The picture the host plug-in handed over cannot be edited: " + reason + ".", this);
}

void GenericAppComponentLayers::applyHostAction()
{
    if (! hostRun.isUnattended())
    {
        createWorkspace();
        resumeWorkspace();
        return;
    }

    // The unattended run: no preview is wanted, only the written result.
    holdRendering();
    createWorkspace();

    if (layerManager == nullptr || workingImage == nullptr)
        return;

    const auto settings = hostRun.readActionSettings();

    if (settings.getAllProperties().size() > 0)
    {
        layerManager->readLayerStack (settings, this, {});
        rebuildLayerPanel();
    }

    layerManager->markAllLayersDirty();
    savePhoto();
}

//==============================================================================
juce::String GenericAppComponentLayers::getSettingsText()
{
    SxPropertySet settings;

    if (layerManager != nullptr)
    {
        layerManager->writeLayerStack (settings, {});
        const auto layers = layerManager->getLayers();

        if (layers.size() > 1)
            settings.setValue ("EffectName", layers.getUnchecked (1)->getDisplayName());
    }

    auto xml = settings.createXml ("plist");
    juce::XmlElement::TextFormat format;
    format.dtd = {};
    format.customEncoding = "UTF-8";
    format.addDefaultHeader = true;
    format.lineWrapLength = 60;
    format.newLineChars = "\n";
    return xml->toString (format);
}

void GenericAppComponentLayers::saveToHost()
{
    stopThumbnailThread();

    if (isHostMode (2))
        writeBackToHost();
    else
        overwriteHostFile();
}

void GenericAppComponentLayers::writeBackToHost()
{
    auto picture = renderFullSize();

    if (picture == nullptr || ! picture->hasPixels())
    {
        showFullSizeRenderFailure ("SaveFailedAlert", "Cannot Apply");
        return;
    }

    if (auto* hostMask = hostRun.getHostMask(); hostMask != nullptr && sourcePhoto != nullptr)
    {
        SxImageAlphaByte mask (*hostMask);
        mask.resize (sourcePhoto->width, sourcePhoto->height, 1);
        applyHostMask (*picture, *sourcePhoto, mask);
    }

    const auto pixels = exchangeimage::convertForHost (*picture, hostRun.getHeader());
    picture.reset();

    auto problem = exchangeimage::writeImageFile (juce::File (getExchangeImagePath()), getProductName(), getSettingsText(), pixels);

    if (problem.isEmpty())
        problem = exchangeimage::writeDataFile (juce::File (getExchangeDataPath()));

    if (problem.isNotEmpty())
    {
        showFileAlert ("SaveFailedAlert", "Could Not Apply",
                       "The picture was not handed back to the host: " + problem + ". Apply again, or quit to leave the host's picture as it was.");
        return;
    }

    finishHostRun();
}

void GenericAppComponentLayers::overwriteHostFile()
{
    const auto target = openedPhoto.getFile();

    if (target == juce::File())
    {
        showFileAlert ("SaveFailedAlert", "Cannot Apply", "No photo was handed over to apply the picture to.");
        return;
    }

    auto picture = renderFullSize();

    if (picture == nullptr || ! picture->hasPixels())
    {
        showFullSizeRenderFailure ("SaveFailedAlert", "Cannot Apply");
        return;
    }

    const auto format = getHostWriteBackFormat (target);

    // Refused when it was opened; never written with another kind's bytes.
    if (format.isEmpty())
    {
        showFileAlert ("SaveFailedAlert", "Cannot Apply",
                       "Lumivale cannot write " + describeUnwritableKind (target) + ". The handed-over photo was left as it was.");
        return;
    }

    PictureWriteOptions options;
    openedPhoto.fillWriteOptions (options);
    // A PNG keeps its channels: one without transparency comes back without it.
    options.alpha = ! openedPhoto.isOpaque();

    if (format == "jpg" || ! options.alpha)
        picture->flattenOntoColor (0xffffffff);

    const auto problem = ImageFileWriter::writePictureFileAs (*picture, target, format, options);
    picture.reset();

    if (problem.isNotEmpty())
    {
        // A failed write never replaces the file, but only a file still there was left as it was.
        showFileAlert ("SaveFailedAlert", "Could Not Apply",
                       "The picture was not written back: " + problem + ". "
                           + (target.existsAsFile() ? "The handed-over photo was left as it was."
                                                    : "The handed-over photo is no longer at " + target.getFullPathName() + "."));
        return;
    }

    if (isHostMode (8))
    {
        if (const auto settingsProblem = writePhotosSettings(); settingsProblem.isNotEmpty())
        {
            showFileAlert ("SaveFailedAlert", "Could Not Apply",
                           "The picture was written over the handed-over photo, but " + settingsProblem
                               + ". Apply again to write both, or quit.");
            return;
        }
    }

    finishHostRun();
}

juce::String GenericAppComponentLayers::getHostWriteBackFormat (const juce::File& target)
{
    // The file keeps its kind. There is no Photoshop writer: a psd gets the
    // TIFF that the host takes back. A kind with no writer gets nothing.
    if (target.hasFileExtension ("psd"))
        return "tif";

    if (auto* writer = ImageFileWriter::findWriterFor (target))
        return writer->getFileExtensions().upToFirstOccurrenceOf (";", false, false);

    return {};
}

juce::String GenericAppComponentLayers::describeUnwritableKind (const juce::File& file)
{
    const auto extension = file.getFileExtension().substring (1);
    return extension.isEmpty() ? juce::String ("pictures whose name has no extension") : extension.toUpperCase() + " pictures";
}

bool GenericAppComponentLayers::refuseUnwritableHostPhoto (const juce::File& file)
{
    if ((! isHostMode (4) && ! isHostMode (8)) || getHostWriteBackFormat (file).isNotEmpty())
        return false;

    // Told before anything is drawn: the host takes its file back only in
    // its own kind, and a drawing that could never be applied is work lost.
    const auto kind = describeUnwritableKind (file);
    showHostPhotoFailure ("Cannot Apply to This Photo",
                          "Lumivale cannot write " + kind + ", so no drawing can be applied to \"" + file.getFileName()
                              + "\". The photo is left as it was; hand it over as JPEG, PNG, TIFF or JPEG 2000 to draw it.",
                          "the photo \"" + file.getFullPathName() + "\" was not opened: Lumivale cannot write " + kind
                              + ", so no drawing can be applied to it; it was left as it was");
    return true;
}

void GenericAppComponentLayers::loadPhotosSettings()
{
    if (! isHostMode (8) || ! photosSettingsFile.existsAsFile())
        return;

    // Checked before the stack is touched: a file that cannot be applied
    // leaves the drawing and its panel as the defaults made them.
    const auto contents = PresetFile::read (photosSettingsFile, true);

    if (! contents.isValid() || contents.settings.getAllProperties().size() == 0)
    {
        showFileAlert ("PhotosSettingsAlert", "Settings Not Read",
                       "The settings Photos kept with this photo (\"" + photosSettingsFile.getFileName()
                           + "\") could not be read, so the drawing starts from the default settings.");
        return;
    }

    loadPresetFile (photosSettingsFile);
}

juce::String GenericAppComponentLayers::writePhotosSettings()
{
    if (photosSettingsFile == juce::File() || layerManager == nullptr)
        return {};

    if (! photosSettingsFile.getParentDirectory().createDirectory())
        return "the folder of the settings file could not be made";

    SxPropertySet settings;
    layerManager->writeLayerStack (settings, {});

    const auto problem = AtomicFileWriter::write (photosSettingsFile, [&settings] (juce::OutputStream& stream)
    {
        stream.writeInt (0x32524556);   // "VER2"
        settings.saveToStream (stream);
        return true;
    });

    return problem.isEmpty() ? juce::String() : "the settings file could not be written: " + problem;
}

//==============================================================================
bool GenericAppComponentLayers::canQuit()
{
    if (! isHostMode (1) || hostRun.hasEnded())
        return true;

    // Nothing could be edited: a quit is the run's failure, never a success.
    if (hostFailure.isNotEmpty() && workingImage == nullptr)
    {
        failHostRun (hostFailure);
        return true;
    }

    if (quitAlert == nullptr)
        quitAlert = new SxPluginAlertComponent ("pluginQuitAlert", "Quit or Apply?",
                                                "Plugin is active, would you like to Quit or Apply?", this);

    return false;
}

juce::Component* GenericAppComponentLayers::getQuitAlert() const noexcept
{
    return quitAlert.getComponent();
}
