/*
 * Wraps a new InstallerComponent in a fixed-size window and turns closing it into a quit.
 */
#include "InstallerWindow.h"
#include "AppDelegate.h"

InstallerWindow::InstallerWindow()
    : juce::DocumentWindow ("Lumivale Installer", InstallerLookAndFeel::windowColour,
                            juce::DocumentWindow::closeButton | juce::DocumentWindow::minimiseButton)
{
    content = new InstallerComponent();
    setUsingNativeTitleBar (true);
    // The window now owns and deletes the component; true makes it follow the content's size.
    setContentOwned (content, true);
    setResizable (false, false);
    centreWithSize (getWidth(), getHeight());
}

void InstallerWindow::closeButtonPressed()
{
    if (AppDelegate::applicationShouldTerminateAfterLastWindowClosed())
        juce::JUCEApplicationBase::quit();
}
