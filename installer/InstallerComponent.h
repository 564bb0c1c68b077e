#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "InstallerLookAndFeel.h"
#include "ui/SxRoundRectangleButton.h"

// The installer's window content: the page title, the column of step bubbles
// with their labels, the five pages and the Back and Continue buttons.
// It only shows; AppDelegate decides what.
class InstallerComponent : public juce::Component
{
public:
    enum Bubble { introBubble, licenseBubble, destinationBubble, installationBubble, summaryBubble, numBubbles };

    InstallerComponent();
    ~InstallerComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Blue for the current step, grey for the others.
    void setBubble (Bubble, bool current);
    bool isBubbleCurrent (Bubble) const;

    // A reached step's label is drawn bright; it stays so.
    void highlightStepText (Bubble);
    bool isStepTextHighlighted (Bubble) const;

    void setButtonEnabled (SxRoundRectangleButton&, bool enabled);
    void setButtonTitle (SxRoundRectangleButton&, const juce::String& title);
    static juce::String getButtonTitle (const SxRoundRectangleButton&);

    // The intro page's text: the welcome words large and without scroller, or
    // the licence, scrolling.
    void setIntroText (const juce::String& text, bool isLicence);

    void setProgress (double value, double maximum);
    double getProgress() const noexcept    { return progress; }

    // One row of the destination list.
    static void paintDestinationRow (juce::Graphics&, const juce::String& name, int width, int height, bool selected);

    void setFailureDetail (const juce::String& text);

    InstallerLookAndFeel lookAndFeel;

    juce::Label topTextField;
    SxRoundRectangleButton continueButton, goBackButton;
    juce::ImageComponent stepBubbles[numBubbles];
    juce::Label stepTexts[numBubbles];

    juce::Component introView;
    juce::TextEditor introTextView;
    juce::Component destinationView;
    juce::Label destinationPrompt;
    juce::ListBox destinationTableView;
    juce::Component installationView;
    juce::Label installationText;
    juce::Component summaryView;
    juce::Label summaryText;
    juce::Component failedView;
    juce::Label failedText, failedDetail;

private:
    juce::Rectangle<int> getPageArea() const;

    double progress = 0.0;
    juce::ProgressBar installationIndicator { progress };
    bool bubbleCurrent[numBubbles] {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstallerComponent)
};
