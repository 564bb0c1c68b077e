#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The pieces the alert panels share: the frame behind them, the application
// icon, the title, the image buttons with their captions, and where an alert
// waits, rests and goes.
namespace SxAlertParts
{
    constexpr int width = 600;
    constexpr int height = 200;
    constexpr int slideDurationMs = 300;

    // Adds the alert to the main component, wholly above its top edge.
    void addAboveMainComponent (juce::Component& alert);
    // Keeps a shown alert centred when the main component is resized.
    void pinToTop (juce::Component& alert);

    void addPanel (juce::Component& alert);
    void addIcon (juce::Component& alert, const juce::String& boundsExpression);
    juce::Label* addTitle (juce::Component& alert, const juce::String& title, const juce::String& boundsExpression,
                           juce::Justification justification);

    // An image button of half its image's size with a caption label on it.
    juce::ImageButton* addButton (juce::Component& alert, juce::Button::Listener* listener, const juce::String& name,
                                  const juce::String& normalImage, const juce::String& downImage,
                                  const juce::String& caption, const juce::String& captionName);

    // The width of a named image, or the designed width while the image is missing.
    int imageWidth (const juce::String& name, int designedWidth);

    // Whether an alert is up, waiting for the user: one of ours or an alert
    // window of its own.
    bool isAnyAlertOpen();

    // Whether a window of its own (a file panel, a question, a menu) is modal.
    // An alert on the workspace made modal now would lie under that window,
    // out of sight, and take every click and key: it waits until no such
    // window is modal.
    bool isWindowOfItsOwnModal();
}
