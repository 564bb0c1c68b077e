/*
 * Assembles a busy display from a background picture, a title and a spinner, and hands later calls
 * on to the title and the spinner. The background is added first so that the other two are drawn
 * over it.
 */
#include "SxActivityContainer.h"
#include "SxImageComponent.h"
#include "foundation/UiImageTable.h"

namespace
{
    // Half the background picture's pixel size.
    constexpr int overlayWidth = 236, overlayHeight = 169;
}

SxActivityContainer::SxActivityContainer()
{
    const auto background = UiImageTable::getImage ("activity-window2");

    // The size is fixed before any child is placed, since the title's position is derived from it.
    if (background.isValid())
        setSize (background.getWidth() / 2, background.getHeight() / 2);
    else
        setSize (overlayWidth, overlayHeight);

    auto* plate = new SxImageComponent();
    plate->setImage (background, juce::RectanglePlacement::stretchToFit);
    addAndMakeVisible (plate);
    sx::setBounds (*plate, "0, 0, left + parent.width, top + parent.height");

    titleLabel = new juce::Label ("SxActivityContainerTitleLabel", {});
    titleLabel->setColour (juce::Label::textColourId, juce::Colour (0xfffafafa));
    titleLabel->setJustificationType (juce::Justification::centred);
    addAndMakeVisible (titleLabel);
    titleLabel->setSize (300, 23);
    // Needs the label to have its parent and size already. At 236 x 169 the centre lands at 118,
    // 135, so the title's top is at 124, below the spinner's bottom edge at 115.
    titleLabel->setCentreRelative (0.5f, 0.8f);

    spinner = new ActivityIndicator();
    spinner->setBounds (65, 15, 100, 100);
    addAndMakeVisible (spinner);
}

void SxActivityContainer::setTitle (const juce::String& text)
{
    titleLabel->setText (text, juce::sendNotification);
}

void SxActivityContainer::startSpinner()
{
    spinner->start();
}

void SxActivityContainer::stopSpinner()
{
    spinner->stop();
}

void SxActivityContainer::setSpinnerAlternateImage (bool useAlternate)
{
    spinner->setAlternateImage (useAlternate);
}
