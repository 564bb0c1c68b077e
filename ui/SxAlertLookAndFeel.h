#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The program's default look: JUCE's own, except that its alert windows (the
// questions asked before a crop, a reset or an overwrite) look like the
// program's other alerts: a dark panel with the application's icon inside
// it, white text and the dialog buttons' pictures.
class SxAlertLookAndFeel : public juce::LookAndFeel_V4
{
public:
    SxAlertLookAndFeel();

    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    int getAlertWindowButtonHeight() override;
    juce::Array<int> getWidthsForTextButtons (juce::AlertWindow&, const juce::Array<juce::TextButton*>&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isHighlighted, bool isDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isHighlighted, bool isDown) override;

    // JUCE's alert window, kept above the main window.
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;

    // Where the icon goes in an alert of that size: wholly inside it.
    static juce::Rectangle<int> getIconArea (juce::Rectangle<int> textArea);
};
