/*
 * Builds a tool button whose plate appears on hover or press beneath a child icon, and passes its
 * mouse traffic on to the application component. Each handler runs the base class first, then
 * reports if reporting is switched on and the button is enabled. A press sets a mark that outlives
 * the release and is cleared by the next reported exit, so a receiver of controlChanged can read
 * isPressMarked to tell which phase it is in.
 */
#include "SxMainMenuButton.h"
#include "foundation/UiImageTable.h"
#include "maincomponent/GenericAppComponent.h"

namespace
{
    // The plate is drawn at half its pixel size; this is its size when the
    // picture is missing.
    constexpr int plateWidth = 51, plateHeight = 30;
}

SxMainMenuButton::SxMainMenuButton (const juce::String& name, const juce::Image& iconImage, const juce::String& tooltip)
    : SxImageButton (name)
{
    const auto plate = UiImageTable::getImage ("butn_tool");
    const auto plateDown = UiImageTable::getImage ("butn_tool-down");

    if (plate.isValid())
        setSize (plate.getWidth() / 2, plate.getHeight() / 2);
    else
        setSize (plateWidth, plateHeight);

    const juce::Colour none (0x00000000);
    // The plate has opacity 0 at rest and 1 under the mouse. The first false keeps the size set
    // above.
    setImages (false, true, true, plate, 0.0f, none, plate, 1.0f, none, plateDown, 1.0f, none, 0.0f);
    setTooltip (tooltip);

    icon = std::make_unique<SxImageComponent>();
    icon->setImage (iconImage);
    // Without this the icon, lying on top, would take the presses meant for the button.
    icon->setInterceptsMouseClicks (false, false);
    icon->setSize (iconImage.getWidth() / 2, iconImage.getHeight() / 2);
    icon->setCentrePosition (getWidth() / 2, getHeight() / 2);
    addAndMakeVisible (*icon);
}

SxMainMenuButton::~SxMainMenuButton() = default;

bool SxMainMenuButton::reports() const
{
    return reportsPressAndRelease && isEnabled();
}

void SxMainMenuButton::report()
{
    if (auto* app = getAppComponent())
        app->controlChanged (this);
}

void SxMainMenuButton::mouseMove (const juce::MouseEvent& e)   { SxImageButton::mouseMove (e); }
void SxMainMenuButton::mouseEnter (const juce::MouseEvent& e)  { SxImageButton::mouseEnter (e); }
void SxMainMenuButton::mouseDrag (const juce::MouseEvent& e)   { SxImageButton::mouseDrag (e); }

void SxMainMenuButton::mouseDown (const juce::MouseEvent& e)
{
    SxImageButton::mouseDown (e);

    if (reports())
    {
        // Set before reporting, so the receiver already sees the press as marked.
        pressMark = true;
        report();
    }
}

void SxMainMenuButton::mouseUp (const juce::MouseEvent& e)
{
    SxImageButton::mouseUp (e);

    if (reports())
        report();
}

void SxMainMenuButton::mouseExit (const juce::MouseEvent& e)
{
    SxImageButton::mouseExit (e);

    if (reports() && pressMark)
    {
        // Cleared before reporting, so this call arrives unmarked, and further exits stay silent
        // until another press.
        pressMark = false;
        report();
    }
}
