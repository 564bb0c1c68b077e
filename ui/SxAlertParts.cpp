/*
 * Builds the children of an alert panel and answers questions about what is modal. The add
 * functions create each child with plain new and attach it to the alert. JUCE components do not
 * delete their children by themselves, so whoever destroys the alert must see to them; the
 * pointers returned by addTitle and addButton are for further adjustment. The two queries walk
 * JUCE's stack of modal components and keep no state of their own.
 */
#include "SxAlertParts.h"
#include "AppComponentAccess.h"
#include "SxAlertComponent.h"
#include "SxPluginAlertComponent.h"
#include "ControlCaption.h"
#include "SxPanelComponent.h"
#include "SxImageComponent.h"
#include "SxSlidingPanel.h"
#include "SxComponentAdditions.h"
#include "foundation/UiImageTable.h"

namespace
{
    // The caption label is the button's child and goes with it.
    class CaptionedImageButton : public juce::ImageButton
    {
    public:
        using juce::ImageButton::ImageButton;
        ~CaptionedImageButton() override { deleteAllChildren(); }
    };
}

namespace SxAlertParts
{
    void addAboveMainComponent (juce::Component& alert)
    {
        // A top of -201 and a height of 200 put the bottom edge at -1, just out of sight. In a
        // parent 1000 wide the left edge is 500 - 300 = 200.
        SxSlidingPanel::addAboveMainComponent (alert, "(parent.width / 2) - (width / 2), -201, left + 600, top + 200");
    }

    void pinToTop (juce::Component& alert)
    {
        // At rest the top 25 pixels stay above the parent's edge and 175 show.
        sx::setBounds (alert, "(parent.width / 2) - (width / 2), -25, left + 600, top + 200");
    }

    void addPanel (juce::Component& alert)
    {
        auto* panel = new SxDialogPanelComponent();
        panel->setTitle ({});
        alert.addAndMakeVisible (panel);
        sx::setBounds (*panel, "0, 0, left + parent.width, top + parent.height");
        panel->buildFrame();
    }

    void addIcon (juce::Component& alert, const juce::String& boundsExpression)
    {
        auto* icon = new SxImageComponent();
        int size = 0;

        // Without the resource the icon component is still added and placed, but has no picture.
        if (auto* bytes = getNamedResource ("icon_png", size))
            icon->setImage (juce::ImageCache::getFromMemory (bytes, size), juce::RectanglePlacement::stretchToFit);

        alert.addAndMakeVisible (icon);
        sx::setBounds (*icon, boundsExpression);
    }

    juce::Label* addTitle (juce::Component& alert, const juce::String& title, const juce::String& boundsExpression,
                           juce::Justification justification)
    {
        auto* label = new juce::Label ("SxAlertLabel", title);
        label->setColour (juce::Label::textColourId, juce::Colour (0xfffafafa));
        label->setSize (190, 23);
        label->setJustificationType (justification);
        alert.addAndMakeVisible (label);
        sx::setBounds (*label, boundsExpression);
        return label;
    }

    juce::ImageButton* addButton (juce::Component& alert, juce::Button::Listener* listener, const juce::String& name,
                                  const juce::String& normalImage, const juce::String& downImage,
                                  const juce::String& caption, const juce::String& captionName)
    {
        const auto normal = UiImageTable::getImage (normalImage);
        const auto down = UiImageTable::getImage (downImage);

        auto* button = new CaptionedImageButton (name);
        // Half the picture's size: a width of 194 gives 97. The fallbacks of 194 and 31 keep the
        // button usable when its picture is missing.
        button->setSize (imageWidth (normalImage, 194) / 2, normal.isValid() ? normal.getHeight() / 2 : 31);
        // The first flag stops the button from resizing itself to the full picture, which would
        // undo the halved size set above. The picture rests at 0.9 opacity and goes to full on
        // hover.
        button->setImages (false, true, true,
                           normal, 0.9f, juce::Colours::transparentBlack,
                           normal, 1.0f, juce::Colours::transparentBlack,
                           down, 1.0f, juce::Colours::transparentBlack);
        // The button keeps only a raw pointer, so the listener must outlive it or be removed
        // first.
        button->addListener (listener);
        alert.addAndMakeVisible (button);

        auto* label = new juce::Label (captionName, caption);
        styleCaption (*label, 12.0f, juce::Justification::centred);
        label->setSize (190, 23);
        button->addAndMakeVisible (label);
        // Needs the label to be a child already, as the centre is taken from the parent's size.
        // The value 0.45 sets the caption slightly above the middle.
        label->setCentreRelative (0.5f, 0.45f);
        return button;
    }

    int imageWidth (const juce::String& name, int designedWidth)
    {
        const auto image = UiImageTable::getImage (name);
        return image.isValid() ? image.getWidth() : designedWidth;
    }

    bool isAnyAlertOpen()
    {
        auto& modal = *juce::ModalComponentManager::getInstance();

        // Looks through the whole stack, not just its top, since an alert can lie under another
        // modal component.
        for (int i = 0; i < modal.getNumModalComponents(); ++i)
        {
            auto* c = modal.getModalComponent (i);

            if (dynamic_cast<juce::AlertWindow*> (c) != nullptr || dynamic_cast<SxAlertComponent*> (c) != nullptr
                || dynamic_cast<SxPluginAlertComponent*> (c) != nullptr)
                return true;
        }

        return false;
    }

    bool isWindowOfItsOwnModal()
    {
        auto* main = sx::getMainWindow();
        auto& modal = *juce::ModalComponentManager::getInstance();

        // A modal component inside the main window has that window as its top level and does not
        // count. With no main window the answer is false.
        for (int i = 0; i < modal.getNumModalComponents(); ++i)
            if (auto* c = modal.getModalComponent (i); c != nullptr && main != nullptr && c->getTopLevelComponent() != main)
                return true;

        return false;
    }
}
