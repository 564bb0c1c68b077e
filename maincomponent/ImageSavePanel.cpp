#include "ImageSavePanel.h"
#include "maincomponent/GenericAppComponent.h"
#include "platform/ImageFileWriter.h"
#include "ui/SxComboBox.h"
#include "ui/SxComponentAdditions.h"
#include "ui/SxDialogParts.h"
#include "ui/SxRoundRectangleButton.h"
#include "ui/SxSliderLookAndFeel.h"
#include "ui/SxSlidingPanel.h"

namespace
{
    const juce::Colour textColour (0xfffafafa);
    constexpr int fieldX = 96, fieldRight = ImageSavePanel::panelWidth - 24;
    constexpr int tickCount = 11;

    // The extensions that already name each format, as the format table orders them.
    const juce::StringArray& extensionsOf (ImageSavePanel::ImageType type)
    {
        static const juce::StringArray lists[] = { { "jpg", "jpeg" }, { "jp2" }, { "png" }, { "tiff", "tif" } };
        return lists[(int) type];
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
    nameField->setEscapeAndReturnKeysConsumed (false);
    nameField->setSelectAllWhenFocused (false);
    nameField->setFont (juce::Font (13.0f, juce::Font::plain));
    nameField->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff3a3a3a));
    nameField->setColour (juce::TextEditor::textColourId, textColour);
    nameField->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff505050));
    nameField->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff4fc3d4));
    nameField->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff4fc3d4).withAlpha (0.45f));
    nameField->setColour (juce::TextEditor::highlightedTextColourId, textColour);
    nameField->setColour (juce::CaretComponent::caretColourId, textColour);
    nameField->setIndents (6, 5);

    addLabel ("whereLabel", "Where:", { 20, 74, 72, 24 });
    folderLabel = addLabel ("folderLabel", {}, { fieldX, 74, fieldRight - fieldX - 90, 24 });
    folderLabel->setMinimumHorizontalScale (1.0f);
    chooseFolderButton = new SxRoundRectangleButton ("chooseFolderButton", "Choose...", {}, 3,
                                                     0x4b4b4bff, 0x4b4b4bff, 0xd4c34fff, 0x3b3b3bff);
    chooseFolderButton->addListener (this);
    addAndMakeVisible (chooseFolderButton);
    chooseFolderButton->setBounds (fieldRight - 82, 75, 82, 22);

    addLabel ("formatLabel", "Format", { 20, 120, 72, 24 });
    fileTypes = new SxComboBox ("fileTypes", false);
    fileTypes->addItemList ({ "JPEG", "JPEG2000", "PNG", "TIFF" }, 1);
    fileTypes->addListener (this);
    addAndMakeVisible (fileTypes);
    fileTypes->setBounds (fieldX, 120, 180, 24);

    compressionFactorLabel = addLabel ("compressionFactorLabel", "Quality", { 20, 152, 72, 24 });
    compressionFactor = new juce::Slider ("compressionFactor");
    compressionFactor->setSliderStyle (juce::Slider::LinearHorizontal);
    compressionFactor->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    compressionFactor->setRange (0.0, 100.0, 1.0);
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
    animator.removeChangeListener (this);
    animator.cancelAllAnimations (false);

    if (compressionFactor != nullptr)
        compressionFactor->setLookAndFeel (nullptr);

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

    const auto extension = juce::File::createFileWithoutCheckingPath (name).getFileExtension().substring (1);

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
    folderLabel->setText (url.getFullPathName(), juce::dontSendNotification);
    folderLabel->setTooltip (url.getFullPathName());
}

juce::File ImageSavePanel::getURL() const
{
    auto name = nameField->getText().trim();

    if (name.isEmpty())
        return {};

    // The format decides the file's kind: a name without its extension gets it.
    const auto extension = juce::File::createFileWithoutCheckingPath (name).getFileExtension().substring (1);

    if (! extensionsOf (imageType).contains (extension, true))
        name << "." << getExtensionFor (imageType);

    const auto folder = url == juce::File() ? juce::File::getSpecialLocation (juce::File::userPicturesDirectory) : url;
    return folder.getChildFile (juce::File::createLegalFileName (name));
}

void ImageSavePanel::fillImageProperties (PictureWriteOptions& options) const
{
    if (imageType == ImageType::jpeg || imageType == ImageType::jpeg2000)
        options.quality = (float) compressionFactor->getValue() / 100.0f;
}

void ImageSavePanel::configureSavePanel()
{
    fileTypes->setSelectedId (0, juce::dontSendNotification);
    fileTypes->setSelectedId ((int) imageType + 1, juce::dontSendNotification);
    fileTypeChanged();
}

void ImageSavePanel::fileTypeChanged()
{
    const int index = fileTypes->getSelectedItemIndex();

    if (index < 0)
        return;

    imageType = (ImageType) index;

    if (imageType == ImageType::jpeg)
        compressionBestLabel->setText ("Best", juce::dontSendNotification);
    else if (imageType == ImageType::jpeg2000)
        compressionBestLabel->setText ("Lossless", juce::dontSendNotification);

    const bool lossy = imageType == ImageType::jpeg || imageType == ImageType::jpeg2000;

    for (juce::Component* c : { (juce::Component*) compressionFactorLabel, (juce::Component*) compressionFactor,
                                (juce::Component*) compressionLeastLabel, (juce::Component*) compressionBestLabel })
        c->setVisible (lossy);

    // A typed name keeps having no extension; one it has follows the format.
    const auto name = nameField->getText();
    const auto typed = juce::File::createFileWithoutCheckingPath (name);

    const auto extension = typed.getFileExtension().substring (1);

    if (extension.isNotEmpty() && ! extensionsOf (imageType).contains (extension, true))
        nameField->setText (typed.getFileNameWithoutExtension() + "." + getExtensionFor (imageType), false);

    repaint();
}

void ImageSavePanel::beginSheetModal (std::function<void (int)> completionHandler)
{
    handler = std::move (completionHandler);
    configureSavePanel();

    SxSlidingPanel::addAboveMainComponent (*this, "(parent.width / 2) - (width / 2), -" + juce::String (panelHeight + 1)
                                                      + ", left+" + juce::String (panelWidth) + ", top+" + juce::String (panelHeight));
    SxDialogParts::open (animator, *this, *nameField);

    // The name is ready to be typed over, as a save panel offers it.
    const auto stem = juce::File::createFileWithoutCheckingPath (nameField->getText()).getFileNameWithoutExtension();
    nameField->setHighlightedRegion ({ 0, stem.length() });
}

void ImageSavePanel::comboBoxChanged (juce::ComboBox*)
{
    fileTypeChanged();
}

void ImageSavePanel::buttonClicked (juce::Button* button)
{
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
    folderChooser = std::make_unique<juce::FileChooser> ("Choose a Folder", url, juce::String(), false);
    juce::Component::SafePointer<ImageSavePanel> self (this);

    folderChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                                [self] (const juce::FileChooser& chooser)
                                {
                                    if (self != nullptr && chooser.getResult() != juce::File())
                                        self->setDirectoryURL (chooser.getResult());
                                });
}

void ImageSavePanel::confirmSave()
{
    const auto target = getURL();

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
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon,
                                        "\"" + target.getFileName() + "\" already exists.",
                                        "A file with the same name already exists in " + target.getParentDirectory().getFileName()
                                            + ". Replacing it will overwrite its current contents.",
                                        "Replace", "Cancel", nullptr,
                                        juce::ModalCallbackFunction::create ([self] (int result)
                                        {
                                            if (self != nullptr && result != 0)
                                                self->close (true);
                                        }));
}

void ImageSavePanel::close (bool shouldSave)
{
    if (closing)
        return;

    closing = true;
    saved = shouldSave;
    imageName = nameField->getText();
    SxSlidingPanel::slideOut (animator, *this, 400);
    juce::Component::unfocusAllComponents();
    animator.addChangeListener (this);

    if (auto* app = getAppComponent())
        app->exitModalPanel (this);
}

void ImageSavePanel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The animator also reports the start of the slide: wait for its end.
    if (animator.isAnimating (this) || ! closing)
        return;

    animator.removeChangeListener (this);
    juce::Component::SafePointer<ImageSavePanel> self (this);
    const int result = saved ? 1 : 0;
    auto completion = std::move (handler);
    handler = nullptr;

    juce::MessageManager::callAsync ([self, result, completion]
    {
        if (completion)
            completion (result);

        delete self.getComponent();
    });
}

bool ImageSavePanel::keyPressed (const juce::KeyPress& key)
{
    return SxDialogParts::answerKey (key, { saveButton, cancelButton }, *this);
}

void ImageSavePanel::paintOverChildren (juce::Graphics& g)
{
    // Drawn over the frame, which is a child filling the panel.
    g.setColour (juce::Colour (0xff3a3a3a));
    g.fillRect (20, 109, getWidth() - 40, 1);

    if (! compressionFactor->isVisible())
        return;

    // The quality slider's eleven tick marks, under its bar.
    g.setColour (textColour.withAlpha (0.55f));

    for (int i = 0; i < tickCount; ++i)
    {
        const auto x = compressionFactor->getX() + compressionFactor->getPositionOfValue (i * 100.0 / (tickCount - 1));
        g.fillRect (juce::roundToInt (x), compressionFactor->getBottom() + 1, 1, 4);
    }
}
