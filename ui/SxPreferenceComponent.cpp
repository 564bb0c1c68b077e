/*
 * Builds the preferences panel and turns clicks in it into stored user settings. The constructor
 * lays out the controls and fills them from the settings. After that the checkboxes report to
 * controlChanged, the colour row to colorPicked, and the rebuild and Done buttons to
 * buttonClicked. Both setting handlers write their values first and then call settingsChanged,
 * which saves to disk and repaints the main component. The app component and the settings are
 * looked up at each use and checked for null, so the panel also works when either is absent.
 */
#include "SxPreferenceComponent.h"
#include "AppComponentAccess.h"
#include "SxCheckbox.h"
#include "SxColorComponent.h"
#include "SxLabelColorPicker.h"
#include "SxThreeImageButton.h"
#include "foundation/UiImageTable.h"
#include "maincomponent/GenericAppComponent.h"

namespace
{
    // Clamps to 0..255 so that the casts to juce::uint8 in the constructor cannot wrap: a stored
    // 300 becomes 255 and -5 becomes 0. Without settings the default goes through the same clamp.
    int readSettingInt (const juce::String& key, int defaultValue)
    {
        auto* settings = sx::getUserSettings();
        return juce::jlimit (0, 255, settings != nullptr ? settings->getIntValue (key, defaultValue) : defaultValue);
    }

    // The label is made with new and only attached to the parent, since adding a child in JUCE
    // does not hand over ownership. The pointer is returned so that the caller can place and
    // justify it.
    juce::Label* addCaption (juce::Component& parent, const juce::String& name, const juce::String& text)
    {
        auto* label = new juce::Label (name, text);
        label->setFont (juce::Font (12.0f, juce::Font::plain));
        label->setColour (juce::Label::textColourId, juce::Colour (0xfffafafa));
        label->setSize (190, 23);
        parent.addAndMakeVisible (label);
        return label;
    }

    // Deletes its caption with it, as a plain button does not.
    struct CaptionedImageButton : juce::ImageButton
    {
        using juce::ImageButton::ImageButton;
        ~CaptionedImageButton() override  { deleteAllChildren(); }
    };
}

SxPreferenceComponent::SxPreferenceComponent()
    : SxComponent (juce::String())
{
    // Children added later are drawn on top, so the two plates must come before the controls. The
    // darker outer plate fills the panel and the lighter one covers all but a 4 pixel frame at the
    // left, right and bottom: in a 400 x 300 panel it is 392 x 296 at (4, 0).
    auto* outer = new SxColorComponent();
    outer->setColor (packed::make (0xff, 0x2d, 0x2d, 0x2d));
    addAndMakeVisible (outer);
    sx::setBounds (*outer, "0, 0, left + parent.width, top + parent.height");

    auto* inner = new SxColorComponent();
    inner->setColor (packed::make (0xff, 0x41, 0x41, 0x41));
    addAndMakeVisible (inner);
    sx::setBounds (*inner, "4, 0, left + parent.width - 8, top + parent.height - 4");

    auto* saveInfo = addCaption (*this, "SxPreferenceComponentLabel", "Save Info:");
    sx::setBounds (*saveInfo, "5, 30, left + 190, top + 23");
    saveInfo->setJustificationType (juce::Justification::left);

    // Read once, so that exactly one of the two location boxes below starts out checked.
    const bool useImageLocation = sx::readUserSetting ("useImageLocation", true);

    imageLocationCheckbox = new SxCheckbox ("useImageLocationCheckbox", "Use Image Location", this);
    addAndMakeVisible (imageLocationCheckbox);
    imageLocationCheckbox->setBounds (25, 55, 180, 15);

    savedLocationCheckbox = new SxCheckbox ("useSaveLocationCheckbox", "Last Saved Location", this);
    addAndMakeVisible (savedLocationCheckbox);
    savedLocationCheckbox->setBounds (25, 73, 180, 15);
    (useImageLocation ? imageLocationCheckbox : savedLocationCheckbox)->setChecked (true);

    // The component name "showTooltips" and the setting key "showToolTips" differ in one capital.
    // controlChanged compares the sender with the first and stores under the second, so each
    // spelling has to stay as it is.
    tooltipCheckbox = new SxCheckbox ("showTooltips", "Show Tooltips", this);
    addAndMakeVisible (tooltipCheckbox);
    tooltipCheckbox->setBounds (25, 100, 180, 15);
    tooltipCheckbox->setChecked (sx::readUserSetting ("showToolTips", true));

    // With nothing stored this is white with alpha 0, which is fully transparent. The row below
    // gets the address of this member and edits it in place, so it must be filled before the row
    // is refreshed.
    backgroundColour = packed::make ((juce::uint8) readSettingInt ("backgroundColor.alpha", 0),
                                     (juce::uint8) readSettingInt ("backgroundColor.red", 255),
                                     (juce::uint8) readSettingInt ("backgroundColor.green", 255),
                                     (juce::uint8) readSettingInt ("backgroundColor.blue", 255));

    colourRow = new SxLabelColorPicker ("backgroundColorChip", "Background Color", &backgroundColour, false, false);
    colourRow->getChip().setAlphaEditable (true);
    addAndMakeVisible (colourRow);
    // Removes any positioner, so that the fixed bounds set next are not recalculated from an
    // expression.
    colourRow->setPositioner (nullptr);
    // The chip and the caption's right edge sit where a 120-wide row at x 170
    // puts them; the row reaches further left so that a caption wider in this
    // system's font is not cut off, and lets clicks through to the boxes.
    colourRow->setBounds (100, 52, 190, 35);
    // The row covers x 100 to 290 and so overlaps the location boxes, which reach x 205. Its own
    // area ignores the mouse while its children still receive clicks.
    colourRow->setInterceptsMouseClicks (false, true);
    colourRow->listener = this;
    colourRow->refreshFromModel();

    const auto rebuildImage = UiImageTable::getImage ("butn_blk-dialog-long");
    // The button is half the image's pixel size, so a 386 pixel wide image gives 193. The fixed
    // numbers keep the button usable when the image is not found.
    const int halfWidth = rebuildImage.isValid() ? rebuildImage.getWidth() / 2 : 193;
    const int halfHeight = rebuildImage.isValid() ? rebuildImage.getHeight() / 2 : 31;

    auto* rebuild = new CaptionedImageButton ("rebuildButton");
    rebuild->setSize (halfWidth, halfHeight);
    // The flags keep the button at the size set above and scale the images into it with their
    // proportions kept. Normal and hover share one image and differ only in opacity, 0.9 against
    // 1.0.
    rebuild->setImages (false, true, true,
                        rebuildImage, 0.9f, juce::Colour (0x00000000),
                        rebuildImage, 1.0f, juce::Colour (0x00000000),
                        UiImageTable::getImage ("butn_blk-dialog-long-down"), 1.0f, juce::Colour (0x00000000));
    addAndMakeVisible (rebuild);
    sx::setBounds (*rebuild, "(parent.width / 2) - (width / 2), parent.height - 72, left + " + juce::String (halfWidth)
                                 + ", top + " + juce::String (halfHeight));
    rebuild->setTooltip ("Click to rebuild the default presets, will not overwrite custom ones.");
    rebuild->addListener (this);

    // The caption is a child of the button, so it moves with it and is deleted by
    // CaptionedImageButton. Its centre is a fraction of the button's size, which must therefore be
    // set already: at a height of 31 the centre lies at y 14.
    auto* rebuildLabel = addCaption (*rebuild, "rebuildLabel", "Rebuild Default Presets");
    rebuildLabel->setCentreRelative (0.5f, 0.45f);
    rebuildLabel->setJustificationType (juce::Justification::centred);
    // Lets a click on the caption reach the button beneath it.
    rebuildLabel->setInterceptsMouseClicks (false, false);

    auto* done = new SxThreeImageButton ("savePreferenceDoneButton", "Done", false);
    addAndMakeVisible (done);
    sx::setBounds (*done, "(parent.width / 2) - (width / 2), parent.height - 33, left + 92, top + 23");
    done->addListener (this);
    doneButton = done;
}

SxPreferenceComponent::~SxPreferenceComponent() = default;

// Tells the buttons apart by component name, so the names given in the constructor must match the
// ones here. Done is only passed on to the app component, because the settings have been written
// by then.
void SxPreferenceComponent::buttonClicked (juce::Button* button)
{
    auto* app = getAppComponent();

    if (button == nullptr || app == nullptr)
        return;

    if (button->getName() == "savePreferenceDoneButton")
        app->controlChanged (button);
    else if (button->getName() == "rebuildButton")
        app->restoreFactoryPresets();
}

// Takes plain Escape only. With a modifier held, or for another key, it returns false so that the
// key can be handled elsewhere.
bool SxPreferenceComponent::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey || key.getModifiers().isAnyModifierKeyDown())
        return false;

    // Runs the same path as a click on Done, which relies on doneButton having the name that
    // buttonClicked looks for.
    buttonClicked (doneButton);
    return true;
}

// Sets both boxes explicitly, then passes the choice to the running app and stores it for the next
// time the panel is built. It does not save to disk itself; controlChanged does that through
// settingsChanged afterwards.
void SxPreferenceComponent::chooseSaveLocation (bool useImageLocation)
{
    // The two boxes are a choice of one: clicking the checked one keeps it.
    (useImageLocation ? imageLocationCheckbox : savedLocationCheckbox)->setChecked (true);
    (useImageLocation ? savedLocationCheckbox : imageLocationCheckbox)->setChecked (false);

    if (auto* app = getAppComponent())
        app->setUseImageLocation (useImageLocation);

    if (auto* settings = sx::getUserSettings())
        settings->setValue ("useImageLocation", useImageLocation);
}

// The tooltip box is recognised by name and the location boxes by pointer. Any other non-null
// sender changes no setting but still leads to the save and repaint at the end.
void SxPreferenceComponent::controlChanged (juce::Component* sender)
{
    if (sender == nullptr)
        return;

    if (sender->getName() == "showTooltips")
    {
        if (auto* settings = sx::getUserSettings())
            settings->setValue ("showToolTips", tooltipCheckbox->isChecked());

        if (auto* app = getAppComponent())
        {
            // Reads back the value stored just above, so the write has to come first.
            if (sx::readUserSetting ("showToolTips", true))
                app->enableTooltips();
            else
                app->disableTooltips();
        }
    }
    else if (sender == imageLocationCheckbox)
    {
        chooseSaveLocation (true);
    }
    else if (sender == savedLocationCheckbox)
    {
        chooseSaveLocation (false);
    }

    settingsChanged();
}

// Stores the channels as four separate numbers under the keys the constructor reads. Opaque red,
// for example, is stored as red 255, green 0, blue 0 and alpha 255.
void SxPreferenceComponent::colorPicked (SxColorPicker*, PackedColor color)
{
    // The row has stored the colour in backgroundColour already.
    if (auto* settings = sx::getUserSettings())
    {
        settings->setValue ("backgroundColor.red", (int) packed::red (color));
        settings->setValue ("backgroundColor.blue", (int) packed::blue (color));
        settings->setValue ("backgroundColor.green", (int) packed::green (color));
        settings->setValue ("backgroundColor.alpha", (int) packed::alpha (color));
    }

    settingsChanged();
}

// Must run after the new values are set, since saveIfNeeded writes the file only when something
// has changed. The repaint makes a new background colour visible at once.
void SxPreferenceComponent::settingsChanged()
{
    if (auto* settings = sx::getUserSettings())
        settings->saveIfNeeded();

    if (auto* main = sx::getAppComponentAsComponent())
        main->repaint();
}
