/*
 * Brings the finished picture out of the program: into an image file, to a printer or back to a
 * host. Saving and printing render at full size first, then ask the user in a panel, and hand the
 * picture to pictureOutput from the panel's callback. The picture travels as a shared owner, so
 * the panel callback and the output can hold it at the same time. What renderFullSize leaves in
 * fullSizeRenderFailure and fullSizeRenderStopped decides the alert when no picture comes back.
 */
#include "GenericAppComponentLayers.h"
#include "foundation/ScriptTrace.h"
#include "platform/ImageFileWriter.h"
#include "ui/SxAlertComponent.h"
#include "ui/SxCallOutBox.h"
#include "ui/SxDialogWindow.h"

namespace
{
    // std::function wants copies; the picture travels as one shared owner.
    using SharedPicture = std::shared_ptr<SxImageRgbaBytes>;

    SharedPicture share (SxImageRgbaBytes* picture)
    {
        // The picture is given back through release(), not delete. The null test is needed because
        // a shared_ptr made with its own deleter calls it for a null pointer too.
        return SharedPicture (picture, [] (SxImageRgbaBytes* p) { if (p != nullptr) p->release(); });
    }

    // A reason from a library, put inside a sentence of ours that ends it.
    juce::String withoutFinalStop (const juce::String& reason)
    {
        // Trailing spaces go first, as they would hide the stop: "disk full. " becomes "disk
        // full".
        return reason.trimEnd().trimCharactersAtEnd (".");
    }
}

// With the reason "out of memory." the text ends in "at its full size: out of memory."; without a
// reason it ends after "size".
juce::String GenericAppComponentLayers::fullSizeFailureText() const
{
    return "The picture could not be rendered at its full size"
           + (fullSizeRenderFailure.isNotEmpty() ? ": " + withoutFinalStop (fullSizeRenderFailure) : juce::String()) + ".";
}

// A render that was stopped gets no alert. Call this before another full-size render, which resets
// both the flag and the reason.
void GenericAppComponentLayers::showFullSizeRenderFailure (const juce::String& alertName, const juce::String& title)
{
    if (! fullSizeRenderStopped)
        showFileAlert (alertName, title, fullSizeFailureText());
}

// Returns once the panel is shown; the writing starts from the panel's callback. The render comes
// first, so a picture that cannot be made is reported before a name is asked for.
void GenericAppComponentLayers::savePhoto()
{
    // A host takes the picture back through its own exchange.
    if (isHostMode (1))
    {
        saveToHost();
        return;
    }

    // release() gives up the first owner without freeing the picture, so the shared owner is the
    // only one left to do so.
    auto picture = share (renderFullSize().release());

    if (picture == nullptr || ! picture->hasPixels())
    {
        showFullSizeRenderFailure ("SaveFailedAlert", "Cannot Save");
        return;
    }

    // Placed after the early return, because only the panel's callback turns the tooltips on
    // again.
    disableTooltips();

    juce::File startFolder;

    if (auto* userSettings = getUserSettings())
    {
        const auto last = userSettings->getValue ("LastDirectoryForSave");

        if (juce::File::isAbsolutePath (last))
            startFolder = juce::File (last);
    }

    const auto photoFile = openedPhoto.getFile();

    // With useImageLocation the photo's own folder wins over the last folder used for saving.
    if (useImageLocation && photoFile != juce::File())
        startFolder = photoFile.getParentDirectory();

    auto* panel = new ImageSavePanel();
    imageSavePanel = panel;

    if (startFolder != juce::File())
        panel->setDirectoryURL (startFolder);

    panel->setNameFieldStringValue (photoFile.getFileName());
    panel->setPhotoBeingDrawn (photoFile);

    juce::Component::SafePointer<GenericAppComponentLayers> self (this);
    juce::Component::SafePointer<ImageSavePanel> panelPointer (panel);

    panel->beginSheetModal ([self, panelPointer, picture] (int result) mutable
    {
        traceForScripts ("save panel closed " + juce::String (result));

        if (self == nullptr)
            return;

        // Only 1 means that the user confirmed; other results skip the write but still go through
        // the cleanup below.
        if (result == 1 && panelPointer != nullptr)
            self->finishImageSave (*panelPointer, picture);

        // Lets go of the large picture now and not when the callback itself is destroyed. A write
        // in progress keeps its own share.
        picture.reset();
        self->enableTooltips();
    });

    traceForScripts ("save panel shown");
}

// Remembers the folder for the next save, prepares the picture for its format and passes it to the
// writer. An empty target writes nothing.
void GenericAppComponentLayers::finishImageSave (ImageSavePanel& panel, std::shared_ptr<SxImageRgbaBytes> picture)
{
    const auto target = panel.getURL();

    if (target == juce::File())
        return;

    if (auto* userSettings = getUserSettings())
    {
        userSettings->setValue ("LastDirectoryForSave", target.getParentDirectory().getFullPathName());
        userSettings->saveIfNeeded();
    }

    // JPEG has no transparency, so the picture is laid onto opaque white first. The extension test
    // ignores case and also catches "Photo.JPG".
    if (target.hasFileExtension ("jpg;jpeg"))
        picture->flattenOntoColor (0xffffffff);

    PictureWriteOptions options;
    // The order counts: the opened photo fills the same options after the panel and has the last
    // word on any field both set.
    panel.fillImageProperties (options);
    openedPhoto.fillWriteOptions (options);

    juce::Component::SafePointer<GenericAppComponentLayers> self (this);

    // The callback shows its alert without checking the text, so it must be called for failures
    // only. It can arrive after the component is gone.
    pictureOutput.writePicture (picture, target, options, [self, target] (const juce::String& problem)
    {
        if (self != nullptr)
            self->showFileAlert ("SaveFailedAlert", "Could Not Save",
                                 "\"" + target.getFileName() + "\" was not saved: " + withoutFinalStop (problem)
                                     + ". A file of that name was left as it was.");
    });
}

void GenericAppComponentLayers::finishBackgroundWrites()
{
    pictureOutput.finishWrites();
}

void GenericAppComponentLayers::showFileAlert (const juce::String& componentName, const juce::String& title,
                                               const juce::String& message)
{
    // The alert adds itself to the workspace and deletes itself when closed.
    new SxAlertComponent (componentName, title, message, nullptr);
}

//==============================================================================
void GenericAppComponentLayers::setPrinter (std::unique_ptr<PhotoPrinter> newPrinter)
{
    pictureOutput.setPrinter (std::move (newPrinter));
}

void GenericAppComponentLayers::printPhoto()
{
    // Asked before the long full-size render, which would be for nothing without a printer.
    juce::String whyNone;
    // An empty list has two meanings: with a reason the printers could not be reached, without one
    // none is set up.
    const auto destinations = pictureOutput.getPrinter().getDestinationNames (whyNone);

    if (destinations.isEmpty())
    {
        if (whyNone.isNotEmpty())
            showFileAlert ("NoPrinterAlert", "Cannot Reach a Printer",
                           "No printer can be reached: " + withoutFinalStop (whyNone) + ". Start the print service, then print again.");
        else
            showFileAlert ("NoPrinterAlert", "No Printer",
                           "No printer is set up on this computer. Add one in the system's printer settings, then print again.");
        return;
    }

    SxOwned<SxImageRgbaBytes> rendered;

    {
        // renderFullSize passes this text to its progress window. The setter puts the earlier
        // status back at the end of the block, so a later save does not show "Printing...".
        const juce::ScopedValueSetter<juce::String> status (fullSizeRenderStatus, "Printing...");
        rendered = renderFullSize();
    }

    auto picture = share (rendered.release());

    if (picture == nullptr || ! picture->hasPixels())
    {
        showFullSizeRenderFailure ("PrintFailedAlert", "Cannot Print");
        return;
    }

    // The print panel: which printer; the picture always goes on one page, fitted.
    auto* window = new juce::AlertWindow ("Print", "The picture prints on one page, fitted and centred without margins.",
                                          juce::MessageBoxIconType::NoIcon, this);
    window->setComponentID ("printPanel");
    sx::keepAboveMainWindow (*window);
    window->addComboBox ("printer", destinations, "Printer");
    auto* choice = window->getComboBoxComponent ("printer");
    // A default printer that is not in the list gives -1, which jmax turns into 0, the first
    // entry.
    choice->setSelectedItemIndex (juce::jmax (0, destinations.indexOf (pictureOutput.getPrinter().getDefaultDestinationName())),
                                  juce::dontSendNotification);
    window->addButton ("Print", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    juce::Component::SafePointer<GenericAppComponentLayers> self (this);
    juce::Component::SafePointer<juce::AlertWindow> panel (window);

    // The final true lets JUCE delete the window after it is dismissed, so nothing here does. The
    // callback shares the picture, which outlives printPhoto that way.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([self, panel, picture] (int result) mutable
    {
        if (self == nullptr)
            return;

        self->dialogWindowClosed();

        if (panel != nullptr && result == 1)
            if (auto* box = panel->getComboBoxComponent ("printer"))
                self->printOnDestination (picture, box->getText());

        picture.reset();
    }), true);
}

// Like the file writer, the printer's callback takes any call as a failure. The destination is
// copied into it for the message, since the panel that named it will be gone.
void GenericAppComponentLayers::printOnDestination (std::shared_ptr<SxImageRgbaBytes> picture, const juce::String& destination)
{
    juce::Component::SafePointer<GenericAppComponentLayers> self (this);

    pictureOutput.print (picture, destination, getProductName() + " picture", [self, destination] (const juce::String& problem)
    {
        if (self != nullptr)
            self->showFileAlert ("PrintFailedAlert", "Could Not Print",
                                 "The picture was not sent to " + destination + ": " + withoutFinalStop (problem) + ".");
    });
}
