/*
 * Shows one page of a stack at a time by swapping opacity and mouse handling, and keeps the tab
 * row and the layer informed. A page's index is also used for its tab button, so pages and buttons
 * must be added and cleared together. The row and the layer are optional. Set tabRow before adding
 * pages, because buttons are handed over only in addPage.
 */
#include "SxMainTabController.h"
#include "SxMainTabComponent.h"
#include "SxTabSegmentController.h"
#include "SxComponentAdditions.h"
#include "SxMainTabComponentCallback.h"

SxMainTabController::SxMainTabController()
    : SxComponent()
{
}

SxMainTabController::~SxMainTabController()
{
    // The layer owns its pages: they must not go down with the controller.
    removeAllChildren();
}

SxMainTabComponent* SxMainTabController::getPage (int index) const
{
    // Null for an index out of range and also for a page its layer has since destroyed; such a
    // page keeps its slot, so later indices do not shift.
    return juce::isPositiveAndBelow (index, pages.size()) ? pages.getReference (index).getComponent() : nullptr;
}

void SxMainTabController::addPage (SxMainTabComponent* page)
{
    if (page == nullptr)
        return;

    pages.add (page);
    SxComponent::addAndMakeVisible (page);
    // Copies the stored title to the component name and the button before the button leaves the
    // page.
    page->setName (page->getPageTitle());
    sx::setBounds (*page, "0, 0, parent.width, parent.height");
    // A new page starts hidden and deaf to clicks until it is selected.
    page->setAlpha (0.0f);
    page->setInterceptsMouseClicks (false, false);

    if (tabRow != nullptr)
        tabRow->addTabButton (page->takeHomeButton());
}

void SxMainTabController::removeAllPages()
{
    removeAllChildren();
    pages.clear();

    if (tabRow != nullptr)
        tabRow->removeAllTabButtons();

    // Otherwise selecting the same index in the next set of pages would be taken for no change.
    selectedIndex = -1;
}

void SxMainTabController::layoutTabButtons()
{
    if (tabRow != nullptr)
        tabRow->layoutTabButtons();
}

void SxMainTabController::selectPage (SxMainTabComponent* page)
{
    const int index = pages.indexOf (page);

    if (index >= 0 && index != selectedIndex)
        selectPageIndex (index, true);
}

void SxMainTabController::selectPageIndex (int index, bool remember)
{
    if (index == selectedIndex || ! juce::isPositiveAndBelow (index, pages.size()))
        return;

    if (tabRow != nullptr)
        tabRow->selectTab (index, false, true);

    // Pages are stacked and all visible: a page faded out must not take the
    // clicks meant for the page shown under it.
    if (auto* previous = getPage (selectedIndex))
    {
        previous->setAlpha (0.0f);
        previous->setInterceptsMouseClicks (false, false);
    }

    auto* page = getPage (index);

    if (page != nullptr)
    {
        page->setAlpha (1.0f);
        page->setInterceptsMouseClicks (true, true);
    }

    // Updated before the layer and the page are told, so tabPageShown already reads the new index.
    selectedIndex = index;

    // With remember false the page changes without altering the layer's stored choice.
    if (remember && linkedLayer != nullptr)
        linkedLayer->setSelectedTabPage (index);

    if (page != nullptr && page->pageCallback != nullptr)
        page->pageCallback->tabPageShown();
}
