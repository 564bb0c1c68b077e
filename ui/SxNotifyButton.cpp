/*
 * Lays a one-digit count over a menu button: the constructor places a 16-pixel circle near the
 * centre with a label filling it, both hidden at first, and setCount changes the text and shows or
 * hides the two together.
 */
#include "SxNotifyButton.h"
#include "ControlCaption.h"
#include "SxComponentAdditions.h"
#include "foundation/UiImageTable.h"

SxNotifyButton::SxNotifyButton (const juce::String& name, const juce::Image& icon, const juce::String& tooltip)
    : SxMainMenuButton (name, icon, tooltip)
{
    badge = std::make_unique<juce::ImageComponent>();
    badge->setImage (UiImageTable::getImage ("Notify_Number_Circle"), juce::RectanglePlacement::stretchToFit);
    // Clicks on the badge go through to the button beneath.
    badge->setInterceptsMouseClicks (false, false);
    addChildComponent (*badge);
    sx::setBounds (*badge, "parent.width/2 + 3, parent.height/2 - 4, left + 16, top + 16");

    badgeLabel = std::make_unique<juce::Label> ("numberLabel", juce::String (count));
    styleCaption (*badgeLabel, 13.0f, juce::Justification::centred);
    badgeLabel->setMinimumHorizontalScale (0.65f);
    badge->addChildComponent (*badgeLabel);
    sx::setBounds (*badgeLabel, "0,0,left+parent.width, top+parent.height");
}

SxNotifyButton::~SxNotifyButton() = default;

void SxNotifyButton::setCount (int newCount)
{
    // A count of 12 is shown as 9; -3 becomes 0 and hides the badge.
    count = juce::jlimit (0, 9, newCount);
    badgeLabel->setText (juce::String (count), juce::dontSendNotification);
    badge->setVisible (count != 0);
    badgeLabel->setVisible (count != 0);
    repaint();
}
