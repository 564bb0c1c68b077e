/*
 * Runs the save sheet from its first layout to its own deletion. The name field, the folder and
 * the format together decide the target, which resolveName works out afresh whenever it is asked
 * for. Save goes through confirmSave, which may show a problem or ask about replacing a file
 * before close is reached; Cancel goes to close directly. close answers the handler at once and
 * starts the slide out, and the end of that slide triggers the deletion. Set the name and folder
 * before beginSheetModal, which adjusts the name to the format and selects its stem.
 */
#include "ImageSavePanel.h"
#include "FolderFileBrowser.h"
#include "maincomponent/GenericAppComponent.h"
#include "platform/ImageFileWriter.h"
#include "ui/SxAlertComponent.h"
#include "ui/SxComboBox.h"
#include "ui/SxComponentAdditions.h"
#include "ui/SxDialogParts.h"
#include "ui/SxDialogWindow.h"
#include "ui/SxRoundRectangleButton.h"
#include "ui/SxSliderLookAndFeel.h"
#include "ui/SxSlidingPanel.h"

namespace
{
    const juce::Colour textColour (0xfffafafa);
    // With a panel 440 wide, fieldRight is 416, so the field column runs from 96 to 416 and is 320
    // wide.
    constexpr int fieldX = 96, fieldRight = ImageSavePanel::panelWidth - 24;
    constexpr int tickCount = 11;

    // The extensions that already name each format, as the format table orders them.
    const juce::StringArray& extensionsOf (ImageSavePanel::ImageType type)
    {
        // Indexed by the enum's value, so the order here must stay that of ImageType. The first
        // entry of each list is the one getExtensionFor hands out; the others are only recognised.
        static const juce::StringArray lists[] = { { "jpg", "jpeg" }, { "jp2" }, { "png" }, { "tiff", "tif" } };
        return lists[(int) type];
    }

    // The extension of a typed name, without its dot: only the part after the
    // last "/" counts, so a dotted folder gives none.
    juce::String extensionOfTyped (const juce::String& typed)
    {
        // Without a "/" the whole text is the leaf. "trip.v2/cat" gives an empty extension,
        // "shot.final.png" gives "png".
        const auto leaf = typed.fromLastOccurrenceOf ("/", false, false);
        const int dot = leaf.lastIndexOfChar ('.');
        return dot >= 0 ? leaf.substring (dot + 1) : juce::String();
    }
}

ImageSavePanel::ImageSavePanel()
{
    setName ("imageSavePanel");
    setComponentID ("imageSavePanel");
    setTitle ("Save Image");
    setSize (panelWidth, panelHeight);
    buildFrame();

    addLabel ("saveAsLabel", "Save As:", { 20, 40, 72, 24 });
    nameField = new juce::TextEditor ("nameField", 0);
    addAndMakeVisible (nameField);
    nameField->setBounds (fieldX, 40, fieldRight - fieldX, 24);
    // Return and Escape pass through the editor to the panel, whose keyPressed offers them to the
    // Save and Cancel buttons.
    nameField->setEscapeAndReturnKeysConsumed (false);
    // Selecting everything on focus would undo the selection of the stem alone that
    // beginSheetModal makes.
    nameField->setSelectAllWhenFocused (false);
    nameField->setFont (juce::Font (13.0f, juce::Font::plain));
    SxDialogParts::styleTextField (*nameField);
    nameField->setIndents (6, 5);

    addLabel ("whereLabel", "Where:", { 20, 74, 72, 24 });
    folderLabel = addLabel ("folderLabel", {}, { fieldX, 74, fieldRight - fieldX - 90, 24 });
    // Keeps the label from squeezing its text: showFolder has already cut the path to the label's
    // width at its normal scale.
    folderLabel->setMinimumHorizontalScale (1.0f);
    showFolder();
    chooseFolderButton = new SxRoundRectangleButton ("chooseFolderButton", "Choose...", {}, 3,
                                                     0x4b4b4bff, 0x4b4b4bff, 0xd4c34fff, 0x3b3b3bff);
    chooseFolderButton->addListener (this);
    addAndMakeVisible (chooseFolderButton);
    chooseFolderButton->setBounds (fieldRight - 82, 75, 82, 22);

    addLabel ("formatLabel", "Format", { 20, 120, 72, 24 });
    fileTypes = new SxComboBox ("fileTypes", false);
    // The items must follow the order of ImageType, because fileTypeChanged casts the selected
    // index to it. The ids start at 1, as id 0 means no selection in a JUCE combo box, so an
    // item's id is its enum value plus 1.
    fileTypes->addItemList ({ "JPEG", "JPEG2000", "PNG", "TIFF" }, 1);
    fileTypes->addListener (this);
    addAndMakeVisible (fileTypes);
    fileTypes->setBounds (fieldX, 120, 180, 24);

    // The keyboard stays in the name field, where Return saves: a format
    // pop-up or a folder button that took it answered Return by opening again.
    for (juce::Component* c : { (juce::Component*) fileTypes, (juce::Component*) chooseFolderButton })
    {
        c->setWantsKeyboardFocus (false);
        c->setMouseClickGrabsKeyboardFocus (false);
    }

    compressionFactorLabel = addLabel ("compressionFactorLabel", "Quality", { 20, 152, 72, 24 });
    compressionFactor = new juce::Slider ("compressionFactor");
    compressionFactor->setSliderStyle (juce::Slider::LinearHorizontal);
    compressionFactor->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    compressionFactor->setRange (0.0, 100.0, 1.0);
    // Set silently; the value is only read when fillImageProperties asks for it.
    compressionFactor->setValue (80.0, juce::dontSendNotification);
    compressionFactor->setLookAndFeel (&getSharedSliderLookAndFeel());
    addAndMakeVisible (compressionFactor);
    compressionFactor->setBounds (fieldX - 6, 152, fieldRight - fieldX + 12, 24);

    compressionLeastLabel = addLabel ("compressionLeastLabel", "Least", { fieldX, 184, 70, 13 }, 11.0f);
    compressionBestLabel = addLabel ("compressionBestLabel", "Best", { fieldRight - 70, 184, 70, 13 }, 11.0f,
                                     juce::Justification::centredRight);

    const auto buttons = SxDialogParts::addOkCancel (*this, this, "saveImageButton", "cancelSaveImageButton", 206);
    saveButton = buttons.ok;
    cancelButton = buttons.cancel;
    saveButton->getLabel()->setText ("Save", juce::dontSendNotification);
}

ImageSavePanel::~ImageSavePanel()
{
    // The listener goes first, so that stopping the animations cannot call back into a panel that
    // is being destroyed.
    animator.removeChangeListener (this);
    animator.cancelAllAnimations (false);

    // The look is shared with other code, so the slider lets go of it before it is deleted.
    if (compressionFactor != nullptr)
        compressionFactor->setLookAndFeel (nullptr);

    // The child pointers in the class are plain ones that own nothing; the components made with
    // new in the constructor are deleted here, as children.
    deleteAllChildren();
}

juce::Label* ImageSavePanel::addLabel (const juce::String& name, const juce::String& text, juce::Rectangle<int> bounds,
                                       float fontHeight, juce::Justification justification)
{
    auto* label = new juce::Label (name, text);
    label->setFont (juce::Font (fontHeight, juce::Font::plain));
    label->setColour (juce::Label::textColourId, textColour);
    label->setJustificationType (justification);
    label->setInterceptsMouseClicks (false, false);
    // Without a border the text has the label's full width, which is the width showFolder measures
    // against.
    label->setBorderSize ({});
    addAndMakeVisible (label);
    label->setBounds (bounds);
    return label;
}

juce::String ImageSavePanel::getExtensionFor (ImageType type)
{
    return extensionsOf (type)[0];
}

void ImageSavePanel::setNameFieldStringValue (const juce::String& name)
{
    imageName = name;
    nameField->setText (name, false);

    const auto extension = extensionOfTyped (name);

    // The match ignores case, so "scan.TIF" picks TIFF. A name with no extension, or an unknown
    // one, leaves the format as it was.
    for (auto type : { ImageType::jpeg, ImageType::jpeg2000, ImageType::png, ImageType::tiff })
        if (extensionsOf (type).contains (extension, true))
            imageType = type;
}

void ImageSavePanel::setDirectoryURL (const juce::File& folder)
{
    url = folder;
    showFolder();
}

void ImageSavePanel::showFolder()
{
    const auto folder = getFolder();
    folderLabel->setText (shortenFolderPath (folder.getFullPathName(), folderLabel->getFont(), (float) folderLabel->getWidth()),
                          juce::dontSendNotification);
    // The tooltip carries the full path, since the label may show only its end.
    folderLabel->setTooltip (folder.getFullPathName());
}

juce::String ImageSavePanel::shortenFolderPath (const juce::String& path, const juce::Font& font, float width)
{
    const auto fits = [&font, width] (const juce::String& text) { return font.getStringWidthFloat (text) <= width; };
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
    auto text = path;

    // The "/" after the home path keeps a neighbour out: with the home "/home/me", "/home/me/art"
    // becomes "~/art" but "/home/me2" stays whole. The length test leaves paths alone when the
    // home folder is just "/".
    if (home.length() > 1 && (text == home || text.startsWith (home + "/")))
        text = "~" + text.substring (home.length());

    if (fits (text))
        return text;

    const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));
    auto folders = juce::StringArray::fromTokens (text, "/", {});
    folders.removeEmptyStrings();

    // Leaves out one more leading folder each round and takes the first text that fits, which is
    // the longest. "~/a/b/c" is tried as "…/a/b/c", "…/b/c" and "…/c".
    for (int first = 1; first < folders.size(); ++first)
    {
        juce::StringArray rest (folders);
        rest.removeRange (0, first);
        const auto candidate = ellipsis + "/" + rest.joinIntoString ("/");

        if (fits (candidate))
            return candidate;
    }

    // A single folder name wider than the line: its start, then an ellipsis.
    auto last = folders.isEmpty() ? text : folders[folders.size() - 1];

    // Stops at an empty name as well, so a width too small for anything still ends the loop and
    // gives "…/…".
    while (last.isNotEmpty() && ! fits (ellipsis + "/" + last + ellipsis))
        last = last.dropLastCharacters (1);

    return ellipsis + "/" + last + ellipsis;
}

juce::File ImageSavePanel::getFolder() const
{
    return url == juce::File() ? juce::File::getSpecialLocation (juce::File::userPicturesDirectory) : url;
}

juce::File ImageSavePanel::getURL() const
{
    juce::String problem;
    return resolveName (problem);
}

juce::String ImageSavePanel::getNameProblem() const
{
    juce::String problem;
    resolveName (problem);
    return problem;
}

// There are three outcomes: a file with no problem, an empty File with a problem to show, and an
// empty File without one when nothing is typed. Callers need both results to tell the last two
// apart. With "/pics" as the panel's folder and JPEG chosen, "sub/cat" becomes
// "/pics/sub/cat.jpg", provided "/pics/sub" exists.
juce::File ImageSavePanel::resolveName (juce::String& problem) const
{
    const auto typed = nameField->getText().trim();

    if (typed.isEmpty())
        return {};

    const auto panelFolder = getFolder();
    auto folder = panelFolder;
    auto name = typed;

    // A typed folder is honoured as typed, never folded into the name.
    if (typed.containsChar ('/'))
    {
        const auto folderText = typed.upToLastOccurrenceOf ("/", false, false);
        name = typed.fromLastOccurrenceOf ("/", false, false).trim();

        // A name such as "/cat" has nothing before its last slash, which means the root folder and
        // not the panel's.
        if (folderText.isEmpty())
            folder = juce::File ("/");
        else if (juce::File::isAbsolutePath (folderText))
            folder = juce::File (folderText);
        else
            folder = panelFolder.getChildFile (folderText);

        if (name.isEmpty())
        {
            problem = "\"" + typed + "\" names a folder, not a picture. Type the picture's name after the last \"/\".";
            return {};
        }

        // A missing folder is reported and not created.
        if (! folder.isDirectory())
        {
            problem = "There is no folder \"" + folder.getFullPathName() + "\". Type the path of a folder that exists, "
                      "or pick one with the Choose button.";
            return {};
        }
    }

    // Tested after the folder is split off, so "sub/.." is caught too, and before the extension is
    // added, which would hide the dots in a longer name.
    if (name == "." || name == "..")
    {
        problem = "\"" + name + "\" cannot be a picture's name. Type another name.";
        return {};
    }

    // The format decides the file's kind: a name without its extension gets it.
    if (! extensionsOf (imageType).contains (extensionOfTyped (name), true))
        name << "." << getExtensionFor (imageType);

    // With JPEG chosen, "cat" arrives here as "cat.jpg" and "cat.JPG" unchanged, while "cat.png"
    // has become "cat.png.jpg".
    return folder.getChildFile (name);
}

void ImageSavePanel::fillImageProperties (PictureWriteOptions& options) const
{
    // The slider's 80 becomes 0.8. For PNG and TIFF the quality already in the options is left
    // alone.
    if (imageType == ImageType::jpeg || imageType == ImageType::jpeg2000)
        options.quality = (float) compressionFactor->getValue() / 100.0f;
}

void ImageSavePanel::configureSavePanel()
{
    fileTypes->setSelectedId (0, juce::dontSendNotification);
    fileTypes->setSelectedId ((int) imageType + 1, juce::dontSendNotification);
    // Both selections above are made without notification, so the rest of the panel is brought
    // into line by this call.
    fileTypeChanged();
}

void ImageSavePanel::fileTypeChanged()
{
    const int index = fileTypes->getSelectedItemIndex();

    // With nothing selected the index is -1, which must not be cast to a format.
    if (index < 0)
        return;

    imageType = (ImageType) index;

    if (imageType == ImageType::jpeg)
        compressionBestLabel->setText ("Best", juce::dontSendNotification);
    else if (imageType == ImageType::jpeg2000)
        compressionBestLabel->setText ("Lossless", juce::dontSendNotification);

    // PNG and TIFF hide the whole quality row, so the text last given to the best label does not
    // matter for them.
    const bool lossy = imageType == ImageType::jpeg || imageType == ImageType::jpeg2000;

    for (juce::Component* c : { (juce::Component*) compressionFactorLabel, (juce::Component*) compressionFactor,
                                (juce::Component*) compressionLeastLabel, (juce::Component*) compressionBestLabel })
        c->setVisible (lossy);

    // A typed name keeps having no extension; one it has follows the format.
    // A folder typed before the name stays.
    const auto name = nameField->getText();
    // Only the letters after the dot are exchanged: on a change to JPEG, "trip.v2/cat.png" loses
    // "png" and gains "jpg". "cat.jpeg" stays, as JPEG already accepts it.
    const auto extension = extensionOfTyped (name);

    if (extension.isNotEmpty() && ! extensionsOf (imageType).contains (extension, true))
        nameField->setText (name.dropLastCharacters (extension.length()) + getExtensionFor (imageType), false);

    repaint();
}

void ImageSavePanel::beginSheetModal (std::function<void (int)> completionHandler)
{
    handler = std::move (completionHandler);
    // Comes before the stem is selected below, because it may rewrite the name field's text.
    configureSavePanel();

    // The sheet starts at y = -263, its height of 262 and one more pixel, so it is wholly out of
    // sight before it slides.
    SxSlidingPanel::addAboveMainComponent (*this, "(parent.width / 2) - (width / 2), -" + juce::String (panelHeight + 1)
                                                      + ", left+" + juce::String (panelWidth) + ", top+" + juce::String (panelHeight));
    SxDialogParts::open (animator, *this, *nameField, keyboardKeeper);

    // Slid in as far as the panels without a title, its "Save Image" would
    // stay under the window's top edge: this one comes down to show it.
    animator.animateComponent (this, getBounds().withY (0), 1.0f, 450, false, 10, 0.0, 0.0);

    // The name is ready to be typed over, as a save panel offers it.
    const auto stem = juce::File::createFileWithoutCheckingPath (nameField->getText()).getFileNameWithoutExtension();
    // For "cat.jpg" the first three characters are selected, so typing replaces "cat" and keeps
    // the extension.
    nameField->setHighlightedRegion ({ 0, stem.length() });
}

void ImageSavePanel::comboBoxChanged (juce::ComboBox*)
{
    fileTypeChanged();
}

void ImageSavePanel::buttonClicked (juce::Button* button)
{
    // Clicks are ignored while the panel slides in, and once it has begun to close.
    if (closing || animator.isAnimating (this))
        return;

    if (button == chooseFolderButton)
        chooseFolder();
    else if (button == saveButton)
        confirmSave();
    else if (button == cancelButton)
        close (false);
}

void ImageSavePanel::chooseFolder()
{
    // The answer may come after the panel is gone; the safe pointer then reads as null, while the
    // application is still told that the dialog closed.
    juce::Component::SafePointer<ImageSavePanel> self (this);
    const auto folderChosen = [self] (const juce::File& folder)
    {
        if (auto* app = getAppComponent())
            app->dialogWindowClosed();

        // A cancelled choice is an empty File and keeps the present folder.
        if (self != nullptr && folder != juce::File())
            self->setDirectoryURL (folder);
    };

    // Without a system panel, ours: the keyboard in its field, one Return
    // takes a typed folder.
    if (! juce::FileChooser::isPlatformDialogAvailable())
    {
        chooseFolderInPanel ("Choose a Folder", getFolder(), folderChosen);
        return;
    }

    // Held in a member because launchAsync returns at once, and the chooser must live until its
    // callback has run.
    folderChooser = std::make_unique<juce::FileChooser> ("Choose a Folder", url, juce::String(), false);

    folderChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                                [folderChosen] (const juce::FileChooser& chooser) { folderChosen (chooser.getResult()); });
}

// Closes the panel only for a target that is new or that the user agreed to replace. In the other
// cases the panel stays open with the typed name, ready for another try.
void ImageSavePanel::confirmSave()
{
    juce::String problem;
    const auto target = resolveName (problem);

    if (problem.isNotEmpty())
    {
        showNameProblem (problem);
        return;
    }

    // An empty target without a problem means no name was typed: the keyboard goes back to the
    // field and no message appears.
    if (target == juce::File())
    {
        nameField->grabKeyboardFocus();
        return;
    }

    if (! target.exists())
    {
        close (true);
        return;
    }

    juce::Component::SafePointer<ImageSavePanel> self (this);
    // Comparing link targets as well means that a symbolic link to the photo counts as the photo,
    // and so does the real file when the photo was opened through a link.
    const bool isPhoto = photoBeingDrawn != juce::File()
                          && (target == photoBeingDrawn || target.getLinkedTarget() == photoBeingDrawn.getLinkedTarget());

    askToReplaceFile (target, isPhoto, [self] (bool replace)
    {
        if (auto* app = getAppComponent())
            app->dialogWindowClosed();

        if (self != nullptr && replace)
            self->close (true);
    });
}

juce::AlertWindow* ImageSavePanel::askToReplaceFile (const juce::File& target, bool isPhotoBeingDrawn,
                                                     std::function<void (bool replace)> answer)
{
    const auto message = isPhotoBeingDrawn
        ? "It is the photo you are drawing. Replacing it puts the drawing in place of the original photo, "
          "which cannot be got back. To keep the photo, cancel and save under another name."
        : "A file with the same name already exists in " + target.getParentDirectory().getFileName()
          + ". Replacing it will overwrite its current contents.";

    auto* question = new juce::AlertWindow ("\"" + target.getFileName() + "\" already exists.", message,
                                            juce::MessageBoxIconType::WarningIcon);
    question->setComponentID ("replaceFileQuestion");
    sx::keepAboveMainWindow (*question);
    question->setDescription (message);

    // Return and Escape both mean Cancel: two quick Returns must never
    // overwrite a file. Replace takes a click, or R.
    question->addButton ("Replace", 1, juce::KeyPress ('r'), juce::KeyPress ('r', juce::ModifierKeys::altModifier, 0));
    question->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));

    // A button with the keyboard focus answers Return itself: Replace never holds it.
    for (auto* child : question->getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getName() == "Replace")
            button->setWantsKeyboardFocus (false);

    // Only result 1, the Replace button, counts as yes; any other way out of the question answers
    // false. The final true has JUCE delete the window when it is dismissed, so the returned
    // pointer must not be used after that.
    question->enterModalState (true, juce::ModalCallbackFunction::create ([answer] (int result)
    {
        if (answer)
            answer (result == 1);
    }), true);

    return question;
}

void ImageSavePanel::showNameProblem (const juce::String& problem)
{
    // Over the panel, which stays open with the name as typed; the alert deletes itself.
    new SxAlertComponent ("SaveNameAlert", "Cannot Save Under This Name", problem, nullptr);
}

void ImageSavePanel::close (bool shouldSave)
{
    if (closing)
        return;

    // Set before anything else, so that a second click or a nested call returns at the test above
    // and the handler is not answered twice.
    closing = true;
    keyboardKeeper.stop();
    saved = shouldSave;
    imageName = nameField->getText();
    SxSlidingPanel::slideOut (animator, *this, 400);
    juce::Component::unfocusAllComponents();
    // The panel listens only from here on, so the earlier slide in does not reach
    // changeListenerCallback.
    animator.addChangeListener (this);

    if (auto* app = getAppComponent())
        app->exitModalPanel (this);

    // Answered at once, not after the slide: a save starts its write before
    // anything else can happen, so a quit that follows waits for the file.
    if (auto completion = std::move (handler))
    {
        // A moved-from std::function has no specified content, so the member is cleared before the
        // call. The panel still exists while the handler runs, so getURL and fillImageProperties
        // can be asked from it.
        handler = nullptr;
        completion (saved ? 1 : 0);
    }
}

void ImageSavePanel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The animator also reports the start of the slide: wait for its end.
    if (animator.isAnimating (this) || ! closing)
        return;

    animator.removeChangeListener (this);
    // Deleting right here would destroy the animator during its own notification, so the deletion
    // is posted to the message loop. If the panel is gone by then, the pointer is null and the
    // delete does nothing.
    juce::Component::SafePointer<ImageSavePanel> self (this);
    juce::MessageManager::callAsync ([self] { delete self.getComponent(); });
}

bool ImageSavePanel::keyPressed (const juce::KeyPress& key)
{
    return SxDialogParts::answerKey (key, { saveButton, cancelButton }, *this);
}

void ImageSavePanel::paintOverChildren (juce::Graphics& g)
{
    // Drawn over the frame, which is a child filling the panel.
    g.setColour (juce::Colour (0xff3a3a3a));
    // The dividing line runs from x = 20 to 420, between the folder row, which ends at 98, and the
    // format row, which starts at 120.
    g.fillRect (20, 109, getWidth() - 40, 1);

    // The ticks belong to the slider and vanish with it for PNG and TIFF.
    if (! compressionFactor->isVisible())
        return;

    // The quality slider's eleven tick marks, under its bar.
    g.setColour (textColour.withAlpha (0.55f));

    for (int i = 0; i < tickCount; ++i)
    {
        // Eleven ticks span ten steps, so tick 3 stands at the value 30. The slider gives
        // positions relative to itself, hence its own x is added.
        const auto x = compressionFactor->getX() + compressionFactor->getPositionOfValue (i * 100.0 / (tickCount - 1));
        g.fillRect (juce::roundToInt (x), compressionFactor->getBottom() + 1, 1, 4);
    }
}
