#include "QuenbyMainWindow.h"
#include "GenericApplication.h"
#include "MainWindowSizing.h"
#include "maincomponent/GenericAppComponentLayers.h"
#include "maincomponent/LumivaleAppComponent.h"
#include "foundation/ScriptTrace.h"
#include "ui/ComponentDescription.h"
#include "ui/SxKeyboardReturn.h"
#include "ui/SxMainWindowLookAndFeel.h"
#include "ui/SxMenuBarComponent.h"

bool QuenbyMainWindow::windowStateSavingEnabled = false;

juce::OpenGLContext& getWindowOpenGLContext()
{
    static juce::OpenGLContext context;
    return context;
}

QuenbyMainWindow::QuenbyMainWindow()
    : juce::DocumentWindow ("QuenbyMainWindow", juce::Colour (0xffd3d3d3), juce::DocumentWindow::allButtons, true)
{
    // The display the window opens on; a screen lower than the usual
    // minimum lowers it.
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const int displayHeight = display != nullptr ? display->userArea.getHeight() : 0;

    setResizable (true, false);
    setResizeLimits (1024, computeMinimumWindowHeight (displayHeight), 15000, 15000);
    setTitleBarHeight (22);

    auto* application = GenericApplication::getInstance();
    mainComponent = application != nullptr ? application->createMainComponent() : nullptr;

    if (mainComponent == nullptr)
        mainComponent = new LumivaleAppComponent();

    if (application != nullptr)
    {
        application->setMainComponent (mainComponent);

        if (auto* layers = dynamic_cast<GenericAppComponentLayers*> (mainComponent))
            layers->setLaunchCommandLine (application->getStoredCommandLine());
    }

    if (isTracingForScripts())
        juce::Desktop::getInstance().addFocusChangeListener (this);

    mainComponent->startUp();
    mainComponent->buildWorkspace();
    mainComponent->completeWorkspace();

    const auto totalWidth = juce::Desktop::getInstance().getDisplays().getTotalBounds (true).getWidth();
    const auto size = computeMainContentSize (totalWidth);
    auto* content = mainComponent->getMainComponent();
    content->setSize (size.x, size.y);

    // Linux has no global menu bar: the menus stay in the window's own bar,
    // which the window adds above the content, keeping the content's size.
    setMenuBar (dynamic_cast<juce::MenuBarModel*> (mainComponent));

    if (getMenuBarComponent() != nullptr)
        setMenuBarComponent (new SxMenuBarComponent (dynamic_cast<juce::MenuBarModel*> (mainComponent)));

    static SxMainWindowLookAndFeel windowLookAndFeel;   // lives until the process ends
    setLookAndFeel (&windowLookAndFeel);
    setUsingNativeTitleBar (true);
    const int menuBarHeight = getMenuBarComponent() != nullptr ? getLookAndFeel().getDefaultMenuBarHeight() : 0;
    content->setSize (size.x, fitContentHeightToDisplay (size.y, displayHeight, menuBarHeight));
    setContentOwned (content, true);
    centreWithSize (getWidth(), getHeight());

    if (auto* settings = mainComponent->getSettings())
    {
        auto* userSettings = settings->getUserSettings();
        const auto savedState = userSettings->getValue ("windowSavedState");

        // Saved on another screen, the window would open partly out of reach.
        if (savedState.isNotEmpty())
        {
            juce::Array<juce::Rectangle<int>> userAreas;

            for (const auto& screen : juce::Desktop::getInstance().getDisplays().displays)
                userAreas.add (screen.userArea);

            restoreWindowStateFromString (fitWindowStateToDisplays (savedState, userAreas));
        }

        userSettings->setValue ("freshProject", true);
        windowStateSavingEnabled = true;
    }

    // The title shows from the window's first frame: named only after it
    // was shown, the window kept its class name there for a moment.
    setName (mainComponent->getProductName());
    setVisible (true);
    keyboardReturn = std::make_unique<SxKeyboardReturn> (*this);

    // A window manager frames the window after it shows: asked for 5 s at
    // most. Until it is placed the window is drawn without OpenGL, which
    // follows a size change at once.
    frameChecksLeft = frameChecks;
    startTimer (100);
}

bool QuenbyMainWindow::fitWindowToFrame()
{
    auto* peer = getPeer();

    if (peer == nullptr)
        return false;

    const auto frame = peer->getFrameSizeIfPresent();

    if (! frame || (frame->getTopAndBottom() == 0 && frame->getLeftAndRight() == 0))
        return false;

    if (isFullScreen() || isMinimised())
        return true;

    juce::Array<juce::Rectangle<int>> userAreas;

    for (const auto& screen : juce::Desktop::getInstance().getDisplays().displays)
        userAreas.add (screen.userArea);

    const auto fitted = fitWindowToDisplays (getBounds(), *frame, userAreas);

    if (fitted != getBounds())
        setBounds (fitted);

    return true;
}

void QuenbyMainWindow::timerCallback()
{
    const bool placed = fitWindowToFrame();

    if (placed || --frameChecksLeft <= 0)
        stopTimer();

    // Without a frame by then there may be no window manager at all.
    if (placed || ! isTimerRunning() || frameChecksLeft <= frameChecksBeforeDrawing)
        attachOpenGLContextIfWanted();
}

void QuenbyMainWindow::attachOpenGLContextWhenPlaced()
{
    openGLContextWanted = true;

    if (! isTimerRunning())
        attachOpenGLContextIfWanted();
}

void QuenbyMainWindow::attachOpenGLContextIfWanted()
{
    if (openGLContextWanted && ! getWindowOpenGLContext().isAttached())
        getWindowOpenGLContext().attachTo (*this);
}

QuenbyMainWindow::~QuenbyMainWindow()
{
    stopTimer();
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    keyboardReturn.reset();
    windowStateSavingEnabled = false;
    // Before the menu bar goes: the resize that makes would ask a context
    // still attached for a late redraw, whose timer never runs after this.
    getWindowOpenGLContext().detach();
    setMenuBar (nullptr);
    clearContentComponent();
    setLookAndFeel (nullptr);
}

void QuenbyMainWindow::storeWindowState()
{
    if (mainComponent == nullptr || ! windowStateSavingEnabled)
        return;

    if (auto* settings = mainComponent->getSettings())
    {
        auto* userSettings = settings->getUserSettings();
        userSettings->setValue ("windowSavedState", getWindowStateAsString());
        userSettings->saveIfNeeded();
    }
}

void QuenbyMainWindow::resized()
{
    storeWindowState();
    juce::DocumentWindow::resized();

    // A frame drawn while the window changes size can land on a buffer of
    // the old size, shifted under a black band, and stay until something
    // repaints: drawn once more when the size has settled.
    if (getWindowOpenGLContext().isAttached())
    {
        repaintWhenSettled.callAfter (150, []
        {
            if (getWindowOpenGLContext().isAttached())
                getWindowOpenGLContext().triggerRepaint();
        });
    }
}

void QuenbyMainWindow::moved()
{
    storeWindowState();
    juce::DocumentWindow::moved();
}

void QuenbyMainWindow::closeButtonPressed()
{
    traceForScripts ("quit asked by the window's close button");

    if (auto* application = GenericApplication::getInstance())
        application->systemRequestedQuit();
}

void QuenbyMainWindow::focusGained (FocusChangeType)
{
    // The system gives the keyboard back to the window itself when a dialog
    // window closes; left here, no shortcut would be heard.
    if (auto* content = getContentComponent(); content != nullptr && content->isShowing())
        content->grabKeyboardFocus();
}

bool QuenbyMainWindow::keyPressed (const juce::KeyPress& key)
{
    if (juce::DocumentWindow::keyPressed (key))
        return true;

    traceForScripts ("key " + key.getTextDescription() + " unused; keyboard at "
                     + describeForScripts (juce::Component::getCurrentlyFocusedComponent())
                     + "; open: " + describeForScripts (juce::Component::getCurrentlyModalComponent()));
    return false;
}

void QuenbyMainWindow::globalFocusChanged (juce::Component* focused)
{
    traceForScripts ("keyboard at " + describeForScripts (focused));
}

void QuenbyMainWindow::openFromCommandLine (const juce::String& commandLine)
{
    if (mainComponent != nullptr)
        mainComponent->openFromCommandLine (commandLine);
}

void QuenbyMainWindow::openFiles (const juce::StringArray& paths)
{
    if (mainComponent != nullptr)
        mainComponent->openHandedFiles (paths);
}
