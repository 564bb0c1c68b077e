/*
 * Builds a row of image tabs and keeps one of them selected. Buttons are added first, each named
 * after its index; layoutTabButtons then creates the row, places them in it and selects the first.
 * From there a click is turned back into an index, shows a bubble and goes through selectTab to
 * the owner. A row that already exists stops a second layout, so removeAllTabButtons has to come
 * before a rebuild.
 */
#include "SxTabSegmentController.h"
#include "SxTabSegmentButton.h"
#include "SxTabTextAnimationComponent.h"
#include "SxMainTabController.h"
#include "SxComponentAdditions.h"

SxTabSegmentController::SxTabSegmentController()
    : SxComponent()
{
}

SxTabSegmentController::~SxTabSegmentController()
{
    // A bubble that had not faded yet would outlive the window it shows in.
    for (auto& bubble : bubbles)
        delete bubble.getComponent();

    removeAllTabButtons();
}

void SxTabSegmentController::addTabButton (SxTabSegmentButton* button)
{
    if (button == nullptr)
        return;

    button->addListener (this);
    // The index is taken before the button is added, so the first one is named "0". buttonClicked
    // reads it back from the name, which must therefore stay unchanged.
    button->setName (juce::String (tabButtons.size()));
    tabButtons.add (button);
}

void SxTabSegmentController::selectTab (int index, bool notify, bool remember)
{
    if (! juce::isPositiveAndBelow (index, tabButtons.size()))
        return;

    if (currentButton != nullptr)
    {
        // The tab being left gets its clicks back, or it could not be picked again.
        currentButton->showUnselectedImages();
        currentButton->setInterceptsMouseClicks (true, true);
    }

    currentButton = tabButtons[index];
    currentButton->showSelectedImage();
    // The selected tab cannot be clicked again.
    currentButton->setInterceptsMouseClicks (false, false);

    // A click passes remember as true, the layout's own first selection as false.
    if (notify && owner != nullptr)
        owner->selectPageIndex (index, remember);

    repaint();
}

void SxTabSegmentController::buttonClicked (juce::Button* button)
{
    if (owner == nullptr || button == currentButton)
        return;

    auto* tab = dynamic_cast<SxTabSegmentButton*> (button);

    if (tab == nullptr)
        return;

    const int index = button->getName().getIntValue();

    // The bubble deletes itself when its message has faded out.
    auto* bubble = new SxTabTextAnimationComponent();
    // The text goes in first, because placeAbove measures it to size the bubble.
    bubble->setText (tab->messageText);
    bubble->placeAbove (button, -5);
    bubble->show (300);
    // Bubbles that have deleted themselves read as null here and are dropped, so the list does not
    // grow with every click.
    bubbles.removeIf ([] (auto& shown) { return shown == nullptr; });
    bubbles.add (bubble);

    selectTab (index, true, true);
}

void SxTabSegmentController::removeAllTabButtons()
{
    // Buttons first: the row would delete its children with it.
    for (auto* button : tabButtons)
        delete button;

    tabButtons.clear();
    // This pointed at one of the deleted buttons; the null row below lets layoutTabButtons run
    // again.
    currentButton = nullptr;
    delete row;
    row = nullptr;
}

void SxTabSegmentController::layoutTabButtons()
{
    if (tabButtons.isEmpty() || row != nullptr)
        return;

    // The artwork is double density: a tab is drawn at half its pixel width.
    // Without its picture a tab still takes the room of its own width.
    auto* first = tabButtons.getFirst();
    // The fallback is doubled because the next line halves it. With images 80 pixels wide and a
    // spacing of 14, three tabs need 3 * (14 + 40) = 162.
    const int buttonWidth = first->selectedImage.isValid() ? first->selectedImage.getWidth() : 2 * first->getWidth();
    const int rowWidth = tabButtons.size() * (tabSpacing + buttonWidth / 2);

    row = new SxComponent();
    SxComponent::addAndMakeVisible (row);

    if (centred)
        sx::setBounds (*row, juce::String::formatted ("(parent.width / 2) - (%d), 0, left + %d, top + parent.height",
                                                           rowWidth / 2, rowWidth));
    else
        sx::setBounds (*row, juce::String::formatted ("0, 0, left + %d, top + parent.height", rowWidth));

    // Half a spacing stays free at each end: tabs 40 wide start at 7, 61 and 115, and the last
    // ends at 155 of 162.
    int x = tabSpacing / 2;

    for (auto* button : tabButtons)
    {
        row->addAndMakeVisible (button);
        button->setTopLeftPosition (x, (row->getHeight() - button->getHeight()) / 2);
        x += button->getWidth() + tabSpacing;
    }

    if (currentButton == nullptr)
        currentButton = tabButtons.getFirst();

    // A single tab offers no choice, so its row is hidden, yet its page is still selected below.
    row->setVisible (tabButtons.size() >= 2);
    selectTab (0, true, false);
}

void SxTabSegmentController::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    if (currentButton == nullptr || row == nullptr || tabButtons.size() < 2)
        return;

    g.setColour (highlightColour);
    // The highlight takes half a spacing on either side of the tab: one at x 7 and 40 wide is
    // backed from 0 to 54 of the row.
    g.fillRect (row->getX() + currentButton->getX() - tabSpacing / 2, 0,
                currentButton->getWidth() + tabSpacing, row->getHeight());
}
