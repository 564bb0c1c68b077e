/*
 * Builds the installer's pages, step column and buttons, lays them out and paints the background
 * behind them. The constructor adds the children with introView as the one visible page and ends
 * with setSize, whose resized call places them. paint and resized both take the page from
 * getPageArea, so the drawn panel and the views on it stay together. Afterwards the setters each
 * change one part, such as a bubble, a title or the progress. No method here switches pages or
 * links a page to its bubble, so the caller must keep the two in step.
 */
#include "InstallerComponent.h"
#include "foundation/UiImageTable.h"

namespace
{
    constexpr int sideWidth = 190;
    constexpr int margin = 24;
    constexpr int buttonWidth = 104;
    constexpr int buttonHeight = 28;
    constexpr int bubbleSize = 14;

    // Indexed by Bubble in the constructor, so the names must keep the enum's order and number.
    const char* const stepNames[] = { "Introduction", "License", "Destination", "Installation", "Summary" };

    void setUpLabel (juce::Label& label, const juce::String& text, float fontHeight, juce::Justification justification)
    {
        label.setText (text, juce::dontSendNotification);
        label.setFont (juce::Font (fontHeight));
        label.setJustificationType (justification);
        label.setInterceptsMouseClicks (false, false);
    }

    void setUpPageText (juce::Component& page, juce::Label& label, const juce::String& text)
    {
        setUpLabel (label, text, 16.0f, juce::Justification::topLeft);
        label.setMinimumHorizontalScale (1.0f);
        page.addAndMakeVisible (label);
    }
}

InstallerComponent::InstallerComponent()
    : continueButton ("continueButton", "Continue", {}, 4, 0xd4c34fff, 0xd4c34fff, 0xd4c451ff, 0xc0b03dff),
      goBackButton ("goBackButton", "Go Back", {}, 4, 0x5a5a5aff, 0x5a5a5aff, 0x4b4b4bff, 0x3b3b3bff)
{
    setLookAndFeel (&lookAndFeel);
    setOpaque (true);

    setUpLabel (topTextField, {}, 22.0f, juce::Justification::centredLeft);
    // Must follow setUpLabel, which sets a plain font that would otherwise replace this bold one.
    topTextField.setFont (juce::Font (22.0f, juce::Font::bold));
    addAndMakeVisible (topTextField);

    for (int i = 0; i < numBubbles; ++i)
    {
        stepBubbles[i].setInterceptsMouseClicks (false, false);
        stepBubbles[i].setImagePlacement (juce::RectanglePlacement::centred);
        addAndMakeVisible (stepBubbles[i]);
        setBubble ((Bubble) i, false);

        setUpLabel (stepTexts[i], stepNames[i], 15.0f, juce::Justification::centredLeft);
        // Without a colour of its own the label would take the look's textColour, and
        // isStepTextHighlighted would answer true from the start.
        stepTexts[i].setColour (juce::Label::textColourId, InstallerLookAndFeel::dimTextColour);
        addAndMakeVisible (stepTexts[i]);
    }

    addAndMakeVisible (continueButton);
    addAndMakeVisible (goBackButton);

    introTextView.setMultiLine (true, true);
    introTextView.setReadOnly (true);
    introTextView.setCaretVisible (false);
    introTextView.setPopupMenuEnabled (false);
    introView.addAndMakeVisible (introTextView);
    addAndMakeVisible (introView);

    setUpPageText (destinationView, destinationPrompt, "Choose where to install Lumivale:");
    destinationTableView.setRowHeight (30);
    destinationView.addAndMakeVisible (destinationTableView);
    addChildComponent (destinationView);

    setUpPageText (installationView, installationText, "Installing Lumivale");
    installationIndicator.setPercentageDisplay (false);
    installationView.addAndMakeVisible (installationIndicator);
    addChildComponent (installationView);

    setUpPageText (summaryView, summaryText, {});
    addChildComponent (summaryView);

    setUpPageText (failedView, failedText,
                   "The installation failed.\n\nLumivale could not be installed. Please try again.");
    setUpPageText (failedView, failedDetail, {});
    failedDetail.setFont (juce::Font (13.0f));
    failedDetail.setColour (juce::Label::textColourId, InstallerLookAndFeel::dimTextColour);
    addChildComponent (failedView);

    // InstallerWindow fits itself to this size, so a change here changes the window.
    setSize (720, 470);
}

InstallerComponent::~InstallerComponent()
{
    // The look is a member and is destroyed before the Component base, so the base must let go of
    // it first.
    setLookAndFeel (nullptr);
}

void InstallerComponent::paint (juce::Graphics& g)
{
    // The component is set opaque, so paint has to cover its whole area with solid colour.
    g.fillAll (InstallerLookAndFeel::windowColour);

    g.setColour (InstallerLookAndFeel::sideColour);
    g.fillRect (0, 0, sideWidth, getHeight());

    const auto page = getPageArea().toFloat();
    g.setColour (InstallerLookAndFeel::pageColour);
    g.fillRoundedRectangle (page, 6.0f);
    g.setColour (InstallerLookAndFeel::pageOutlineColour);
    // Half a pixel inwards keeps the one-pixel line, which is centred on its path, inside the
    // panel.
    g.drawRoundedRectangle (page.reduced (0.5f), 6.0f, 1.0f);
}

void InstallerComponent::resized()
{
    const auto page = getPageArea();

    topTextField.setBounds (page.getX(), 14, page.getWidth(), 40);

    for (int i = 0; i < numBubbles; ++i)
    {
        const int y = 76 + i * 38;
        // Centres the bubble on its 24-pixel label row: (24 - 14) / 2 = 5, so the first label
        // starts at 76 and its bubble at 81.
        stepBubbles[i].setBounds (margin, y + (24 - bubbleSize) / 2, bubbleSize, bubbleSize);
        stepTexts[i].setBounds (margin + bubbleSize + 10, y, sideWidth - margin - bubbleSize - 14, 24);
    }

    const int buttonY = getHeight() - margin - buttonHeight + 4;
    continueButton.setBounds (page.getRight() - buttonWidth, buttonY, buttonWidth, buttonHeight);
    goBackButton.setBounds (continueButton.getX() - 12 - buttonWidth, buttonY, buttonWidth, buttonHeight);

    for (auto* view : { &introView, &destinationView, &installationView, &summaryView, &failedView })
        view->setBounds (page.reduced (16));

    // Positions from here on are relative to each view, so the views must have their bounds
    // already; in a 720 by 470 window each is 450 by 298.
    introTextView.setBounds (introView.getLocalBounds());
    destinationPrompt.setBounds (0, 0, destinationView.getWidth(), 24);
    destinationTableView.setBounds (destinationView.getLocalBounds().withTrimmedTop (34));
    installationText.setBounds (0, installationView.getHeight() / 2 - 48, installationView.getWidth(), 24);
    installationIndicator.setBounds (0, installationView.getHeight() / 2 - 8, installationView.getWidth(), 12);
    summaryText.setBounds (summaryView.getLocalBounds());
    failedText.setBounds (failedView.getLocalBounds());
    // Overlaps failedText, which fills the view but is aligned to the top; the 76 pixels leave
    // room for its lines.
    failedDetail.setBounds (failedView.getLocalBounds().withTrimmedTop (76));
}

// The panel right of the side column and above the buttons. At 720 by 470 it is x 214, y 64, width
// 720 - 190 - 48 = 482 and height 470 - 64 - 48 - 28 = 330.
juce::Rectangle<int> InstallerComponent::getPageArea() const
{
    return { sideWidth + margin, 64, getWidth() - sideWidth - 2 * margin, getHeight() - 64 - 2 * margin - buttonHeight };
}

void InstallerComponent::paintDestinationRow (juce::Graphics& g, const juce::String& name, int width, int height,
                                              bool selected)
{
    // One pixel off top and bottom leaves a two-pixel gap between neighbouring rows; a 30-pixel
    // row gets a 28-pixel highlight.
    const auto area = juce::Rectangle<int> (0, 0, width, height).reduced (0, 1).toFloat();

    if (selected)
    {
        g.setColour (InstallerLookAndFeel::selectedRowColour);
        g.fillRoundedRectangle (area, 4.0f);
        g.setColour (InstallerLookAndFeel::accentColour);
        g.fillRoundedRectangle (area.withWidth (4.0f), 2.0f);
    }

    g.setColour (InstallerLookAndFeel::textColour);
    g.setFont (juce::Font (15.0f));
    g.drawFittedText (name, area.toNearestInt().withTrimmedLeft (14).withTrimmedRight (8),
                      juce::Justification::centredLeft, 1);
}

// Changes this bubble alone: making one current does not clear the one before, so the caller must
// do that. Clearing a bubble leaves its label bright.
void InstallerComponent::setBubble (Bubble bubble, bool current)
{
    bubbleCurrent[bubble] = current;
    // The grey bubble is the table's grey page dot, drawn in the same look as the blue one.
    stepBubbles[bubble].setImage (UiImageTable::getImage (current ? "BlueButton" : "BlueButtonDisabled"));

    // The current step reads as reached too, so its label is never dimmed.
    if (current)
        highlightStepText (bubble);
}

bool InstallerComponent::isBubbleCurrent (Bubble bubble) const
{
    return bubbleCurrent[bubble];
}

void InstallerComponent::highlightStepText (Bubble bubble)
{
    stepTexts[bubble].setColour (juce::Label::textColourId, InstallerLookAndFeel::textColour);
}

// The label's colour is itself the state, so this works only while dimTextColour and textColour
// differ.
bool InstallerComponent::isStepTextHighlighted (Bubble bubble) const
{
    return stepTexts[bubble].findColour (juce::Label::textColourId) == InstallerLookAndFeel::textColour;
}

void InstallerComponent::setButtonEnabled (SxRoundRectangleButton& button, bool enabled)
{
    button.setEnabled (enabled);
    button.setAlpha (enabled ? 1.0f : 0.35f);
}

void InstallerComponent::setButtonTitle (SxRoundRectangleButton& button, const juce::String& title)
{
    // A button without a label is left as it is, and getButtonTitle gives an empty string for it.
    if (auto* label = button.getLabel())
        label->setText (title, juce::dontSendNotification);
}

juce::String InstallerComponent::getButtonTitle (const SxRoundRectangleButton& button)
{
    auto* label = button.getLabel();
    return label != nullptr ? label->getText() : juce::String();
}

void InstallerComponent::setIntroText (const juce::String& text, bool isLicence)
{
    introTextView.clear();
    introTextView.setScrollbarsShown (isLicence);
    // Set before the text, because a TextEditor applies a new font only to text inserted
    // afterwards.
    introTextView.setFont (juce::Font (isLicence ? 14.0f : 18.0f));
    introTextView.setText (text, false);
    introTextView.moveCaretToTop (false);
}

// Stores the fraction the bar reads by reference: 3 of 4 gives 0.75, 5 of 4 gives 1. A maximum of
// zero or less gives 0 instead of a division, and the limits keep the value out of the range JUCE
// shows as indeterminate progress.
void InstallerComponent::setProgress (double value, double maximum)
{
    progress = maximum > 0.0 ? juce::jlimit (0.0, 1.0, value / maximum) : 0.0;
    installationIndicator.repaint();
}

void InstallerComponent::setFailureDetail (const juce::String& text)
{
    failedDetail.setText (text, juce::dontSendNotification);
}
