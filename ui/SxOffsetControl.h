#pragma once

#include "SxComponent.h"
#include "SxControlChangedCallback.h"

class OffsetControlPopupDisplayComponent;

// A knob dragged around (or inside) a circle; writes its direction (radians,
// 0 pointing right, pi/2 down) and its distance from the centre (a fraction
// of the radius) into two bound floats, and reports once per press, on
// release.
class SxOffsetControl : public SxComponent,
                        public juce::SettableTooltipClient
{
public:
    SxOffsetControl();
    ~SxOffsetControl() override;

    void bindDistance (float* field) noexcept   { distanceField = field; }
    void bindAngle (float* field) noexcept      { angleField = field; }

    void refreshFromModel() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override {}

    // The drawn knob's top-left corner.
    juce::Point<float> getKnobPosition() const noexcept   { return knob; }
    float getKnobSize() const noexcept;
    float getRadius() const noexcept;
    OffsetControlPopupDisplayComponent* getPopup() const noexcept   { return popup.get(); }

    // Degrees clockwise from the top (up 0, right 90, down 180, left 270).
    static juce::String degreeText (double angle);

    // The pop-up's timer ends it as a release does.
    void popupTimedOut();

    bool angleOnly = false;
    bool showsPopup = false;
    juce::Component* popupParent = nullptr;
    SxControlChangedCallback* listener = nullptr;
    float knobScale = 1.0f;

private:
    void followPointer (juce::Point<float> pointer);
    void storeFromKnob();
    void updatePopup();
    void deletePopup();

    juce::Point<float> knob;
    float* distanceField = nullptr;
    float* angleField = nullptr;
    std::unique_ptr<OffsetControlPopupDisplayComponent> popup;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxOffsetControl)
};
