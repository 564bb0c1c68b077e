#include "SxNotifyButton.h"
#include "SxComponentAdditions.h"
#include "foundation/UiImageTable.h"

SxNotifyButton::SxNotifyButton (const juce::String& name, const juce::Image& icon, const juce::String& tooltip)
    : SxMainMenuButton (name, icon, tooltip)
{
    badge = std::make_unique<juce::ImageComponent>();
    badge->setImage (UiImageTable::getImage ("Notify_Number_Circle"), juce::RectanglePlacement::stretchToFit);
    badge->setInterceptsMouseClicks (false, false);
    addChildComponent (*badge);
    sx::setBounds (*badge, "parent.width/2 + 3, parent.height/2 - 4, left + 16, top + 16");

    badgeLabel = std::make_unique<juce::Label> ("numberLabel", juce::String (count));
    badgeLabel->setFont (juce::Font (13.0f, juce::Font::plain));
    badgeLabel->setColour (juce::Label::textColourId, juce::Colour (0xfffafafa));
    badgeLabel->setMinimumHorizontalScale (0.65f);
    badgeLabel->setJustificationType (juce::Justification::centred);
    badgeLabel->setInterceptsMouseClicks (false, false);
    badge->addChildComponent (*badgeLabel);
    sx::setBounds (*badgeLabel, "0,0,left+parent.width, top+parent.height");
}

SxNotifyButton::~SxNotifyButton() = default;

void SxNotifyButton::setCount (int newCount)
{
    count = juce::jlimit (0, 9, newCount);
    badgeLabel->setText (juce::String (count), juce::dontSendNotification);
    badge->setVisible (count != 0);
    badgeLabel->setVisible (count != 0);
    repaint();
}
