/*
 * Manages a tab page's title and its tab button, and forwards added controls to the page's layout
 * controller. The page owns its button from creation until takeHomeButton passes it to a tab row;
 * ownsHomeButton records which side must delete it. The weak pointer turns null if the row
 * destroys the button, and the next takeHomeButton then builds a default one from the stored
 * title.
 */
#include "SxMainTabComponent.h"
#include "SxLayoutController.h"
#include "SxTabSegmentButton.h"
#include "foundation/UiImageTable.h"

namespace
{
    // Tab artwork is double density: a 48-pixel image makes a 24-pixel tab.
    int halfSizeOf (const juce::Image& image, int fallback)
    {
        // Integer division rounds down, so a 49-pixel image gives 24; the fallback serves only for
        // a missing image.
        return image.isValid() ? image.getWidth() / 2 : fallback;
    }

    int halfHeightOf (const juce::Image& image, int fallback)
    {
        return image.isValid() ? image.getHeight() / 2 : fallback;
    }
}

SxMainTabComponent::SxMainTabComponent (bool isFullWidth, bool withScrollBar)
    : SxLayoutComponent (isFullWidth, withScrollBar)
{
    // Set after the base constructor has run, so the page starts without full width whatever the
    // caller passed.
    fullWidth = false;
    makeDefaultHomeButton();
}

SxMainTabComponent::~SxMainTabComponent()
{
    // A button already handed to a row is left alone, since deleting it here too would free it
    // twice.
    if (ownsHomeButton)
        delete homeButton.getComponent();
}

void SxMainTabComponent::makeDefaultHomeButton()
{
    auto* button = new SxTabSegmentButton();
    const auto normal = UiImageTable::getImage ("icon_tab_home");
    const auto down = UiImageTable::getImage ("icon_tab_home_down");
    button->setSize (halfSizeOf (normal, 24), halfHeightOf (normal, 24));
    button->setName ("SxHomeTabButton");
    button->setTabImages (normal, down, down);
    // Still empty when called from the constructor; setName fills it in later.
    button->messageText = pageTitle;
    replaceHomeButton (button);
}

void SxMainTabComponent::replaceHomeButton (SxTabSegmentButton* newButton)
{
    // A button never handed to a tab row is still ours to delete.
    if (ownsHomeButton)
        delete homeButton.getComponent();

    // A previous button that a row has taken stays with that row; the page merely stops tracking
    // it.
    homeButton = newButton;
    ownsHomeButton = true;
}

SxTabSegmentButton* SxMainTabComponent::takeHomeButton()
{
    // The row that had our button may have deleted it with its other tabs.
    if (homeButton == nullptr)
        makeDefaultHomeButton();

    // Cleared after the possible rebuild, which sets it to true. A rebuilt button has the default
    // pictures, even if the lost one had its own.
    ownsHomeButton = false;
    return homeButton.getComponent();
}

void SxMainTabComponent::setName (const juce::String& newName)
{
    SxLayoutComponent::setName (newName);
    pageTitle = newName;

    // With the button gone the title is still kept in pageTitle for its successor.
    if (auto* button = homeButton.getComponent())
        button->messageText = newName;
}

void SxMainTabComponent::setHomeButtonImages (const juce::Image& normal, const juce::Image& down, const juce::Image& selected)
{
    auto* button = new SxTabSegmentButton();
    button->setSize (halfSizeOf (normal, 24), halfHeightOf (normal, 24));
    button->setName ("SxHomeTabButton");
    button->setImages (false, true, true,
                       normal, 0.9f, juce::Colours::transparentBlack,
                       normal, 1.0f, juce::Colours::transparentBlack,
                       down, 1.0f, juce::Colours::transparentBlack);
    button->normalImage = normal;
    button->downImage = down;
    button->selectedImage = selected;
    // The new button gets no bubble text here, and the old title is dropped; a setName after this
    // call supplies one.
    pageTitle.clear();
    replaceHomeButton (button);
}

void SxMainTabComponent::setHomeButton (SxTabSegmentButton* button)
{
    if (button == nullptr)
        return;

    // Replaces any text the caller had put on the button.
    button->messageText = pageTitle;
    replaceHomeButton (button);
}

void SxMainTabComponent::rebuild (int rowGap, int topMargin)
{
    // Emptied before the base rebuilds, so no entry from the previous layout is carried into it.
    refreshList.clear();
    SxLayoutComponent::rebuild (rowGap, topMargin);
}

void SxMainTabComponent::addControlFlagged (juce::Component* control)
{
    // Recorded even when there is no controller to lay the control out.
    record (control);

    if (auto* c = getController())
        c->addControlFlagged (control);
}

void SxMainTabComponent::addControlTriple (juce::Component* first, juce::Component* second, juce::Component* third,
                                           bool keepOwnBounds)
{
    record (first);
    record (second);
    record (third);

    if (auto* c = getController())
        c->addControlTriple (first, second, third, keepOwnBounds);
}

SxSlider* SxMainTabComponent::findSliderByName (const juce::String& text)
{
    auto* c = getController();
    // Null means either no controller or no match, so callers must check.
    return c != nullptr ? c->findSliderByName (text) : nullptr;
}
