#include "SxMenuBarComponent.h"

SxMenuBarComponent::SxMenuBarComponent (juce::MenuBarModel* model)
    : juce::MenuBarComponent (model)
{
}

int SxMenuBarComponent::getTitleIndexAt (juce::Point<int> position) const
{
    // The bar keeps one child a title, in the order of the model's names.
    for (int i = 0; i < getNumChildComponents(); ++i)
        if (getChildComponent (i)->getBounds().contains (position))
            return i;

    return -1;
}

void SxMenuBarComponent::openMenu (int index)
{
    // Forgets whatever menu the bar still believes open, then opens this one.
    showMenu (-1);
    showMenu (index);
    pressOpenedIndex = index;
}

void SxMenuBarComponent::mouseDown (const juce::MouseEvent& e)
{
    // The menu a press opens makes the bar listen to the whole desktop, which
    // then hands it the same press a second time.
    if (e.eventTime == lastPressTime)
        return;

    lastPressTime = e.eventTime;
    ++pressCount;
    const auto onBar = e.getEventRelativeTo (this);
    const int index = getLocalBounds().contains (onBar.getPosition()) ? getTitleIndexAt (onBar.getPosition()) : -1;

    if (index < 0)
    {
        juce::MenuBarComponent::mouseDown (e);
        return;
    }

    // No menu shows: the bar hears the press itself.
    if (! isCurrentlyBlockedByAnotherModalComponent())
    {
        openMenu (index);

        reopenCheck.callAfter (80, [this, press = pressCount]
        {
            // Another press since is the user's own doing.
            if (pressCount == press)
                reopenIfVanished();
        });
        return;
    }

    // A menu shows and has already asked to close on this press, later. The
    // title a press opened closes, as a toggle; any other opens again after.
    if (index == pressOpenedIndex)
    {
        pressOpenedIndex = -1;
        return;
    }

    juce::Component::SafePointer<SxMenuBarComponent> self (this);
    juce::MessageManager::callAsync ([self, index]
    {
        if (self != nullptr)
            self->openMenu (index);
    });
}

void SxMenuBarComponent::mouseUp (const juce::MouseEvent& e)
{
    // Only a release beside every title closes the menus.
    const auto onBar = e.getEventRelativeTo (this).getPosition();

    if (getLocalBounds().contains (onBar) && getTitleIndexAt (onBar) >= 0)
        return;

    juce::MenuBarComponent::mouseUp (e);
}

void SxMenuBarComponent::mouseMove (const juce::MouseEvent& e)
{
    // Over another title the library moves the open menu there.
    if (isCurrentlyBlockedByAnotherModalComponent())
    {
        const int index = getTitleIndexAt (e.getEventRelativeTo (this).getPosition());

        if (index >= 0 && index != pressOpenedIndex)
            pressOpenedIndex = -1;
    }

    juce::MenuBarComponent::mouseMove (e);
}

void SxMenuBarComponent::reopenIfVanished()
{
    const int index = pressOpenedIndex;

    // A toggle or a move to another title was the user's own doing.
    if (index < 0 || juce::Component::getNumCurrentlyModalComponents() > 0)
        return;

    if (getTitleIndexAt (getMouseXYRelative()) == index)
        openMenu (index);
}
