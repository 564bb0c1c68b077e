/*
 * Runs a modal window that pages through tip pictures. open decides whether to show it, notes that
 * it has been shown and makes it modal. The arrows and clicks on the page change currentPage in
 * buttonClicked, and refresh then brings the arrows, dots and picture into line with it. Escape, a
 * dismissal, a click on the last page and a dropped file all end in close, which leaves the modal
 * state at once but deletes the window in a later message.
 */
#include "SxInfoWizardController.h"
#include "foundation/UiImageTable.h"
#include "maincomponent/GenericAppComponent.h"
#include "ui/SxComponentAdditions.h"
#include "ui/SxImageButton.h"
#include "ui/SxImageComponent.h"
#include "ui/SxMainComponent.h"
#include "ui/SxThreeImageButton.h"

namespace
{
    // Null when the application, its settings or the user's file is absent; callers then go on
    // without stored settings.
    juce::PropertiesFile* getUserSettings()
    {
        auto* app = getAppComponent();
        auto* settings = app != nullptr ? app->getSettings() : nullptr;
        return settings != nullptr ? settings->getUserSettings() : nullptr;
    }

    juce::FileDragAndDropTarget* getMainDropTarget()
    {
        auto* app = getAppComponent();
        return app != nullptr ? dynamic_cast<juce::FileDragAndDropTarget*> (app->getMainComponent()) : nullptr;
    }

    // The "_down" picture serves twice: at 0.8 opacity under the mouse and at full opacity while
    // pressed.
    void setArrowImages (SxImageButton& button, const juce::String& imageName)
    {
        const auto normal = UiImageTable::getImage (imageName);
        const auto down = UiImageTable::getImage (imageName + "_down");
        button.setImages (true, true, true, normal, 1.0f, juce::Colours::transparentBlack,
                          down, 0.8f, juce::Colours::transparentBlack, down, 1.0f, juce::Colours::transparentBlack);
    }
}

juce::String SxInfoWizardController::getSettingKey (const juce::String& tipsName)
{
    return "SxInfoWizardControllerShouldOpen_" + tipsName;
}

bool SxInfoWizardController::shouldOpen (const juce::String& tipsName, bool force)
{
    if (force)
        return true;

    auto* settings = getUserSettings();
    // Without a settings file nothing can be remembered, so the tips open each time they are asked
    // for.
    return settings == nullptr || settings->getBoolValue (getSettingKey (tipsName), true);
}

SxInfoWizardController* SxInfoWizardController::open (const juce::Array<juce::Image>& pages, const juce::String& tipsName,
                                                      bool force, const juce::String& infoPage, float width, float height)
{
    // Being asked for no pages leaves the setting untouched, so the tips can still open by
    // themselves later.
    if (pages.isEmpty() || ! shouldOpen (tipsName, force))
        return nullptr;

    auto* window = new SxInfoWizardController (pages, infoPage, width, height);

    // The setting is cleared on opening, forced or not, and saved at once, so the tips do not
    // return even if the program ends before the window is closed.
    if (auto* settings = getUserSettings())
    {
        settings->setValue (getSettingKey (tipsName), false);
        settings->saveIfNeeded();
    }

    if (auto* app = getAppComponent())
        app->enterModalPanel (window, false);

    // Escape closes the tips, so they take the keyboard.
    window->setWantsKeyboardFocus (true);
    window->grabKeyboardFocus();
    return window;
}

SxInfoWizardController::SxInfoWizardController (const juce::Array<juce::Image>& pageImages, const juce::String& page,
                                                float width, float height)
    : pages (pageImages), infoPage (page)
{
    const auto w = juce::String (juce::roundToInt (width));
    const auto h = juce::String (juce::roundToInt (height));

    if (auto* main = sx::mainComponent())
    {
        // The window has to be a child before its bounds are set, because the expressions refer to
        // the parent and to its other children.
        main->addAndMakeVisible (this);

        // Centred over the picture: halfway to the effect column and above the
        // style browser, but never past the top or left edge of a low window.
        if (main->findChildWithID ("effectControlComponent") != nullptr && main->findChildWithID ("presetControlComponent") != nullptr)
            setBounds ("max (0, ((effectControlComponent.left) / 2) - 340), max (0, ((presetControlComponent.top) / 2) - 230), left + " + w
                       + ", top + " + h + " + " + juce::String (bottomBarHeight));
        else
            setBounds ("(parent.width / 2) - (width / 2), (parent.height / 2) - (height / 2), left + " + w
                       + ", top + " + h + " + " + juce::String (bottomBarHeight));
    }
    else
    {
        setSize (juce::roundToInt (width), juce::roundToInt (height) + bottomBarHeight);
    }

    const bool severalPages = pages.size() > 1;
    // Dots are 9 wide and start every 19 pixels, so the last one needs no gap after it. Three
    // pages give 19 * 3 - 10 = 47, with dots at 0, 19 and 38.
    const int holderWidth = 19 * pages.size() - 10;

    pageHolder = new SxComponent ("wizardPageHolderComp");
    addChildComponent (pageHolder);
    pageHolder->setVisible (severalPages);
    pageHolder->setBounds (juce::String::formatted ("(parent.width / 2) - (%d / 2), parent.height - %d, left + %d, top + %d",
                                                    holderWidth, bottomBarHeight, holderWidth, bottomBarHeight));

    // Dots are added in page order, since updatePageDots compares a dot's index with currentPage.
    for (int i = 0; i < pages.size(); ++i)
    {
        auto* dot = new SxImageComponent (juce::String::formatted ("PageButton%d", i));
        pageHolder->addAndMakeVisible (dot);
        sx::setBounds (*dot, juce::String::formatted ("%d, (parent.height / 2) - (9/2) - 2, left + 9, top + 9", 19 * i));
        dot->setInterceptsMouseClicks (false, false);
        pageDots.add (dot);
    }

    // Both arrows are created even for a single page and merely hidden, because refresh uses them
    // without a null check.
    rightButton = addArrow ("rightButton", "ui_arrow-right", "parent.width - 51", severalPages);
    leftButton = addArrow ("leftButton", "ui_arrow-left", "10", severalPages);

    urlButton = new SxThreeImageButton ("urlButton", "More Info...", false);
    addChildComponent (urlButton);
    // The button ends 10 pixels short of the right arrow: in a window 700 wide it covers 539 to
    // 639, and the arrow starts at 649.
    sx::setBounds (*urlButton, juce::String::formatted ("parent.width - 51 - 100 - 10, parent.height - %d, left + 100, top + 23",
                                                        bottomBarHeight / 2 + 14));
    urlButton->addListener (this);
    urlButton->setVisible (infoPage.isNotEmpty());

    refresh();
}

SxImageButton* SxInfoWizardController::addArrow (const juce::String& name, const juce::String& imageName,
                                                 const juce::String& left, bool visible)
{
    auto* arrow = new SxImageButton (name);
    setArrowImages (*arrow, imageName);
    addChildComponent (arrow);
    // With a bar of 35 the integer sum is 17 + 18 = 35, so the arrow starts at the top of the bar
    // and its 30 pixels leave 5 below.
    sx::setBounds (*arrow, left + juce::String::formatted (", parent.height - %d, left + 41, top + 30", bottomBarHeight / 2 + 18));
    arrow->addListener (this);
    arrow->setVisible (visible);
    return arrow;
}

SxInfoWizardController::~SxInfoWizardController()
{
    if (rightButton != nullptr) rightButton->removeListener (this);
    if (leftButton != nullptr)  leftButton->removeListener (this);
    if (urlButton != nullptr)   urlButton->removeListener (this);
}

void SxInfoWizardController::updateBackgroundPath()
{
    outline.clear();
    // The inset of 2 keeps the 3 pixel border, which reaches 1.5 beyond the outline, inside the
    // window. The lower limit of 0 avoids negative sizes before the window has been laid out.
    outline.addRoundedRectangle (2.0f, 2.0f, (float) juce::jmax (0, getWidth() - 4), (float) juce::jmax (0, getHeight() - 4), 10.0f);
    repaint();
}

void SxInfoWizardController::resized()
{
    updateBackgroundPath();
}

void SxInfoWizardController::paint (juce::Graphics& g)
{
    g.setOpacity (1.0f);

    {
        // The clip to the rounded outline lasts only for this block; the border is stroked after
        // it, or its outer half would be cut off.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (outline);
        g.setColour (juce::Colour::greyLevel (0.23f));
        g.fillPath (outline);

        const auto& page = pages[currentPage];

        // The page is stretched to the full width and to the height above the bar, without keeping
        // its proportions.
        if (page.isValid())
            g.drawImage (page, 0, 0, getWidth(), getHeight() - bottomBarHeight, 0, 0, page.getWidth(), page.getHeight());
    }

    g.setColour (juce::Colours::white);
    g.strokePath (outline, juce::PathStrokeType (3.0f));
}

// Buttons are told apart by name, so the names given in the constructor must match these.
// mouseDown also comes through here with the right arrow to turn the page.
void SxInfoWizardController::buttonClicked (juce::Button* button)
{
    currentPage = juce::jlimit (0, juce::jmax (0, pages.size() - 1), currentPage);
    const auto name = button != nullptr ? button->getName() : juce::String();

    if (name == "rightButton")
    {
        if (currentPage >= pages.size() - 1)
            return;

        ++currentPage;
    }
    else if (name == "leftButton")
    {
        if (currentPage == 0)
            return;

        --currentPage;
    }
    else if (name == "urlButton")
    {
        if (auto* app = getAppComponent())
        {
            // The text "infoPage", in any case, stands for the application's own product page;
            // other text is opened as an address.
            if (infoPage.equalsIgnoreCase ("infoPage"))
                app->showProductInfoPage();
            else
                app->openURL (infoPage);
        }

        return;
    }

    refresh();
}

void SxInfoWizardController::refresh()
{
    // With three pages, page 0 disables the left arrow and page 2 the right one.
    sx::setEnabled (*leftButton, currentPage > 0);
    sx::setEnabled (*rightButton, currentPage < pages.size() - 1);
    updatePageDots();
    repaint();
}

void SxInfoWizardController::updatePageDots()
{
    const auto current = UiImageTable::getImage ("BlueButton");
    const auto other = UiImageTable::getImage ("BlueButtonDisabled");

    for (int i = 0; i < pageDots.size(); ++i)
        pageDots[i]->setImage (i == currentPage ? current : other, juce::RectanglePlacement::stretchToFit);
}

void SxInfoWizardController::mouseDown (const juce::MouseEvent& event)
{
    // Clicks in the bar do not turn the page, so missing an arrow by a little has no effect. In a
    // window 335 high, those below 300 are ignored.
    if (closing || event.y > getHeight() - bottomBarHeight)
        return;

    if (currentPage < pages.size() - 1)
        buttonClicked (rightButton);
    else
        close();
}

bool SxInfoWizardController::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress (juce::KeyPress::escapeKey))
        return false;

    close();
    return true;
}

void SxInfoWizardController::modalDismiss()
{
    close();
}

bool SxInfoWizardController::isInterestedInFileDrag (const juce::StringArray& files)
{
    // The window lies over the main component and takes its drags, so the main component is asked
    // whether it wants the files.
    auto* target = getMainDropTarget();
    return target != nullptr && target->isInterestedInFileDrag (files);
}

void SxInfoWizardController::filesDropped (const juce::StringArray& files, int x, int y)
{
    if (closing)
        return;

    // Closing first ends the modal state before the main component receives the files. The window
    // still exists at this point, as its deletion waits for a later message, so getPosition
    // remains usable.
    close();

    if (auto* target = getMainDropTarget())
    {
        // The drop point is relative to this window, and adding the window's position makes it
        // relative to the parent: a drop at 20, 30 in a window at 100, 50 becomes 120, 80.
        const auto position = getPosition() + juce::Point<int> (x, y);
        target->filesDropped (files, position.x, position.y);
    }
}

void SxInfoWizardController::close()
{
    if (closing)
        return;

    // Set before the modal state is left, so a dismissal arriving from those calls finds the
    // window already closing and returns.
    closing = true;

    if (auto* app = getAppComponent())
        app->exitModalPanel (this);

    if (isCurrentlyModal (false))
        exitModalState (0);

    // Hidden at once, since the deletion comes only later.
    setVisible (false);

    // close may be running inside the window's own mouse or key callback, so deletion waits for
    // the message loop. The safe pointer turns null if the main component deletes the window
    // first, and deleting null does nothing.
    juce::Component::SafePointer<SxInfoWizardController> self (this);
    juce::MessageManager::callAsync ([self] { delete self.getComponent(); });
}
