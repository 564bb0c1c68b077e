/*
 * Turns pointer positions into an angle and a distance fraction, and the two bound floats back
 * into a knob position. During a press, followPointer places the knob, storeFromKnob derives the
 * floats from it and updatePopup shows the new angle; refreshFromModel works the other way round.
 * The knob is kept as its top-left corner, so the conversions add or subtract half its size to get
 * to or from its centre.
 */
#include "SxOffsetControl.h"
#include "OffsetControlPopupDisplayComponent.h"
#include "foundation/UiImageTable.h"
#include <cmath>

namespace
{
    constexpr double pi = 3.14159265358979323846;
    constexpr int thumbImageWidth = 38;
}

SxOffsetControl::SxOffsetControl()
    : SxComponent (juce::String())
{
}

SxOffsetControl::~SxOffsetControl()
{
    popup.reset();
}

float SxOffsetControl::getKnobSize() const noexcept
{
    const auto image = UiImageTable::getImage ("ui_slider_thumb_phone");
    const int imageWidth = image.isValid() ? image.getWidth() : thumbImageWidth;
    // With a picture 38 pixels wide, or none at all, and a knobScale of 1 the knob is 19 pixels
    // across.
    return (float) imageWidth * 0.5f * knobScale;
}

float SxOffsetControl::getRadius() const noexcept
{
    // The radius of the path of the knob's centre, not of the component: 120 wide with a 20-pixel
    // knob gives 50.
    return ((float) getWidth() - getKnobSize()) * 0.5f;
}

juce::String SxOffsetControl::degreeText (double angle)
{
    // A quarter turn is added because angle 0 points right while the text counts from the top: 0
    // gives 90 and pi gives 270.
    auto n = (int) ((angle + pi / 2.0) / (2.0 * pi) * 360.0 + 0.5);

    if (n < 0)
        n += 360;

    return juce::String (n);
}

void SxOffsetControl::refreshFromModel()
{
    // Both fields have to be bound before the knob moves, even with angleOnly, which takes 1 for
    // the distance and keeps the knob on the rim.
    if (angleField == nullptr || distanceField == nullptr)
        return;

    const float a = *angleField;
    const float f = angleOnly ? 1.0f : *distanceField;
    const float h = getKnobSize() * 0.5f;
    const float cx = (float) (getWidth() / 2);
    const float cy = (float) (getHeight() / 2);

    float ux = std::cos (a), uy = std::sin (a);
    const float length = std::sqrt (ux * ux + uy * uy);

    if (length > 0.0f && std::isfinite (length))
    {
        ux /= length;
        uy /= length;
    }

    const float R = getRadius();
    // For a width of 120 and a 20-pixel knob, angle 0 and fraction 0.5 put the knob's left edge at
    // 60 + 25 - 10 = 75.
    knob = { cx + ux * R * f - h, cy + uy * R * f - h };
    repaint();

    if (popup != nullptr && angleOnly)
        updatePopup();
}

void SxOffsetControl::followPointer (juce::Point<float> pointer)
{
    const float h = getKnobSize() * 0.5f;
    const juce::Point<float> centre ((float) getWidth() * 0.5f, (float) getHeight() * 0.5f);
    const auto offset = pointer - centre;
    const float distance = offset.getDistanceFromOrigin();
    const float R = getRadius();

    auto knobCentre = pointer;

    if (angleOnly || distance > R)
    {
        // The exact centre gives no direction: the knob stays where it was.
        if (distance <= 0.0f)
            return;

        // Pulls the pointer onto the rim along its own direction: with R at 50, an offset of (60,
        // 80), which is 100 long, becomes (30, 40). With angleOnly a pointer inside the circle is
        // pushed out to the rim the same way.
        knobCentre = centre + offset * (R / distance);
    }

    knob = knobCentre - juce::Point<float> (h, h);
    repaint();
}

// Reads the knob and not the pointer, so the limits set by followPointer carry over into the
// fields; followPointer therefore has to run first.
void SxOffsetControl::storeFromKnob()
{
    const float h = getKnobSize() * 0.5f;
    const auto offset = (knob + juce::Point<float> (h, h))
                      - juce::Point<float> ((float) getWidth() * 0.5f, (float) getHeight() * 0.5f);
    const float distance = offset.getDistanceFromOrigin();
    const float R = getRadius();

    // At the centre the direction is undefined: the field keeps its angle.
    if (angleField != nullptr && distance > 0.0f)
        *angleField = std::atan2 (offset.y, offset.x);

    if (distanceField != nullptr)
        *distanceField = R > 0.0f ? distance / R : 0.0f;
}

void SxOffsetControl::updatePopup()
{
    if (popup == nullptr || angleField == nullptr)
        return;

    popup->setText (degreeText ((double) *angleField));
    popup->setPosition (this);
    popup->repaint();
}

void SxOffsetControl::mouseDown (const juce::MouseEvent& e)
{
    followPointer (e.position);

    if (showsPopup)
    {
        deletePopup();
        popup = std::make_unique<OffsetControlPopupDisplayComponent> (*this);

        if (popupParent != nullptr)
            popupParent->addChildComponent (*popup);
        else
            popup->addToDesktop (juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses);

        popup->setVisible (true);
    }

    // Has to come before updatePopup, which takes its text from the angle field.
    storeFromKnob();

    // Placed and filled at once, so the bubble never shows empty in a corner.
    if (popup != nullptr && angleOnly)
        updatePopup();
}

void SxOffsetControl::mouseDrag (const juce::MouseEvent& e)
{
    followPointer (e.position);
    storeFromKnob();

    if (popup != nullptr && angleOnly)
        updatePopup();

    repaint();
}

void SxOffsetControl::mouseUp (const juce::MouseEvent&)
{
    // The release position itself is not followed: the knob counts where the last press or drag
    // left it.
    storeFromKnob();

    // The listener must leave this control alive, since the pop-up and the repaint still follow.
    if (listener != nullptr)
        listener->controlChanged (this);

    deletePopup();
    repaint();
}

void SxOffsetControl::popupTimedOut()
{
    // Destroys the pop-up, so a pop-up that calls this must not touch its own members afterwards.
    // A drag still in progress goes on without it.
    deletePopup();
}

void SxOffsetControl::deletePopup()
{
    popup.reset();
}

void SxOffsetControl::paint (juce::Graphics& g)
{
    const float k = getKnobSize();
    const float h = k * 0.5f;

    g.setOpacity (1.0f);
    g.setColour (juce::Colour::fromFloatRGBA (0.7f, 0.7f, 0.7f, 1.0f));
    // Inset by half a knob on each side, so that in a square control the line runs under the path
    // of the knob's centre.
    g.drawEllipse (h, h, (float) getWidth() - k, (float) getHeight() - k, 2.0f);

    const auto image = UiImageTable::getImage ("ui_slider_thumb_phone");

    if (image.isValid())
        g.drawImage (image, (int) knob.x, (int) knob.y, (int) k, (int) k,
                     0, 0, image.getWidth(), image.getHeight());
}
