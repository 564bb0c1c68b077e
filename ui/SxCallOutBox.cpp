#include "SxCallOutBox.h"
#include "AppComponentAccess.h"

namespace
{
    // JUCE's call-out arrow size; the box keeps its own private copy.
    constexpr float calloutArrowSize = 16.0f;
}

juce::Rectangle<int> SxCallOutBox::belowOrAboveTarget (juce::Rectangle<int> area)
{
    // JUCE tries below, right, left and above and keeps the nearest fit. A
    // target stretched far to both sides around its own centre keeps the
    // arrow's point for below and above and puts the side places out of reach.
    constexpr int reach = 1 << 20;
    return { area.getCentreX() - reach, area.getY(), 2 * reach, area.getHeight() };
}

SxCallOutBox::SxCallOutBox (juce::Component& content, juce::Rectangle<int> areaToPointTo,
                            juce::Component* parent, bool belowOrAboveOnly)
    : juce::CallOutBox (content, belowOrAboveOnly ? belowOrAboveTarget (areaToPointTo) : areaToPointTo, parent),
      juce::ComponentMovementWatcher (this),
      target (areaToPointTo)
{
}

SxCallOutBox::~SxCallOutBox() = default;

void SxCallOutBox::paint (juce::Graphics& g)
{
    juce::Path outline;
    const float gap = 4.5f;
    const auto contentArea = getChildComponent (0) != nullptr
                                 ? getChildComponent (0)->getBounds().toFloat().expanded (gap, gap)
                                 : getLocalBounds().toFloat();

    outline.addBubble (contentArea, getLocalBounds().toFloat(), arrowTip(),
                       getLookAndFeel().getCallOutBoxCornerSize (*this), calloutArrowSize * 0.7f);

    g.setColour (juce::Colour (0xff3a3a3a).withMultipliedAlpha (fillOpacity));
    g.fillPath (outline);
    g.setColour (juce::Colour (0xccffffff));
    g.strokePath (outline, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

juce::Point<float> SxCallOutBox::arrowTip() const
{
    const auto box = getBounds();
    const auto centre = box.getCentre();
    juce::Point<int> tip;

    if (centre.y >= target.getBottom())
        tip = { target.getCentreX(), target.getBottom() };
    else if (centre.y <= target.getY())
        tip = { target.getCentreX(), target.getY() };
    else if (centre.x >= target.getRight())
        tip = { target.getRight(), target.getCentreY() };
    else
        tip = { target.getX(), target.getCentreY() };

    return (tip - box.getPosition()).toFloat();
}

bool SxCallOutBox::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress (juce::KeyPress::escapeKey))
    {
        modalDismiss();
        return true;
    }

    return false;
}

void SxCallOutBox::inputAttemptWhenModal()
{
    sx::routeModalInputAttempt (*this);
}

void SxCallOutBox::componentVisibilityChanged()
{
    if (! isShowing() && ! dismissed)
        modalDismiss();
}

void SxCallOutBox::modalDismiss()
{
    dismissed = true;

    // A quit in progress closes everything itself.
    if (sx::isQuitRequested())
        return;

    sx::exitModalPanel (this);
    setVisible (false);

    auto* toTell = listener;
    listener = nullptr;

    if (toTell != nullptr)
        toTell->controlChanged (this);
}
