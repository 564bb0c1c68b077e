#pragma once

#include "ui/EaseComponentAnimator.h"
#include "ui/SxKeyboardFocusKeeper.h"
#include "ui/SxPanelComponent.h"
#include <functional>

class SxComboBox;
class SxRoundRectangleButton;
struct PictureWriteOptions;

// The save panel of the picture: a sheet that slides down over the main
// component with the file name, the folder, the format and, for the lossy
// formats, the quality. Its handler hears 1 when the user saved and 0 when
// they cancelled, as the panel starts to slide away; the panel deletes
// itself once gone, so its creator keeps no pointer once it has begun.
class ImageSavePanel : public SxDialogPanelComponent,
                       public juce::Button::Listener,
                       public juce::ComboBox::Listener,
                       public juce::ChangeListener
{
public:
    enum class ImageType { jpeg = 0, jpeg2000, png, tiff };

    ImageSavePanel();
    ~ImageSavePanel() override;

    // Keeps the name, shows it and picks the format its extension names.
    void setNameFieldStringValue (const juce::String& name);
    void setDirectoryURL (const juce::File& folder);
    // The photo being drawn: a question about replacing it says so.
    void setPhotoBeingDrawn (const juce::File& photo)  { photoBeingDrawn = photo; }

    // Asks whether an existing file may be replaced; answer hears true only
    // for Replace. Return and Escape mean Cancel. The question is modal and
    // deletes itself.
    static juce::AlertWindow* askToReplaceFile (const juce::File& target, bool isPhotoBeingDrawn,
                                                std::function<void (bool replace)> answer);

    // The chosen file: the folder and the name, given the format's extension
    // when the name carries none of it. A name may lead with a folder, either
    // a whole path ("/some/folder/name", "~/name") or one inside the panel's
    // folder ("sub/name"). None when the name cannot be saved as it stands.
    juce::File getURL() const;
    // Why the typed name cannot be saved; empty when it can, or when no name
    // is typed at all.
    juce::String getNameProblem() const;
    ImageType getImageType() const noexcept    { return imageType; }
    // The quality of the lossy formats (slider / 100); the others ignore it.
    void fillImageProperties (PictureWriteOptions& options) const;

    // Selects the format's menu item and shows the matching quality row.
    void configureSavePanel();
    // Follows the format menu: type, best label, quality row, the name's extension.
    void fileTypeChanged();
    void setCompressionSectionVisible (bool) {}

    // Slides in over the main component and goes modal; the handler is
    // called once, with 1 for Save and 0 for Cancel.
    void beginSheetModal (std::function<void (int)> completionHandler);

    static juce::String getExtensionFor (ImageType type);

    // A folder's path as it fits on one line of the given width: the home
    // folder as "~", then whole leading folders left out ("…/b/c"), and only
    // when the last folder alone is too long, the end of its name.
    static juce::String shortenFolderPath (const juce::String& path, const juce::Font& font, float width);

    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    bool keyPressed (const juce::KeyPress&) override;
    void paintOverChildren (juce::Graphics&) override;

    const juce::String& getImageName() const noexcept   { return imageName; }
    const juce::File& getDirectory() const noexcept     { return url; }
    juce::TextEditor& getNameField() noexcept           { return *nameField; }
    SxComboBox& getFileTypes() noexcept                 { return *fileTypes; }
    juce::Slider& getCompressionFactor() noexcept       { return *compressionFactor; }
    juce::Label& getCompressionFactorLabel() noexcept   { return *compressionFactorLabel; }
    juce::Label& getCompressionLeastLabel() noexcept    { return *compressionLeastLabel; }
    juce::Label& getCompressionBestLabel() noexcept     { return *compressionBestLabel; }
    juce::Label& getFolderLabel() noexcept              { return *folderLabel; }
    SxRoundRectangleButton* getSaveButton() noexcept    { return saveButton; }
    SxRoundRectangleButton* getCancelButton() noexcept  { return cancelButton; }
    EaseComponentAnimator& getAnimator() noexcept       { return animator; }

    static constexpr int panelWidth = 440, panelHeight = 262;

private:
    juce::Label* addLabel (const juce::String& name, const juce::String& text, juce::Rectangle<int> bounds,
                           float fontHeight = 12.0f, juce::Justification justification = juce::Justification::centredLeft);
    void chooseFolder();
    void confirmSave();
    void close (bool saved);
    void showFolder();
    // The folder the panel saves into: the one given, else the Pictures folder.
    juce::File getFolder() const;
    // The typed name as a file, or the reason it is none.
    juce::File resolveName (juce::String& problem) const;
    void showNameProblem (const juce::String& problem);

    juce::String imageName;
    juce::File url;
    juce::File photoBeingDrawn;
    ImageType imageType = ImageType::jpeg;

    EaseComponentAnimator animator;
    juce::TextEditor* nameField = nullptr;
    juce::Label* folderLabel = nullptr;
    SxRoundRectangleButton* chooseFolderButton = nullptr;
    SxComboBox* fileTypes = nullptr;
    juce::Slider* compressionFactor = nullptr;
    juce::Label* compressionFactorLabel = nullptr;
    juce::Label* compressionLeastLabel = nullptr;
    juce::Label* compressionBestLabel = nullptr;
    SxRoundRectangleButton* saveButton = nullptr;
    SxRoundRectangleButton* cancelButton = nullptr;

    std::function<void (int)> handler;
    std::unique_ptr<juce::FileChooser> folderChooser;
    bool closing = false, saved = false;
    SxKeyboardFocusKeeper keyboardKeeper;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageSavePanel)
};
