#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "SxDelayedCall.h"

// The window's menu bar. A press on a title always leaves that title's menu
// open, except a second press on the title whose menu a press opened, which
// closes it. The library's bar can swallow a press: it keeps its own idea of
// an open menu, which can outlive a menu closed by a key, and a press on a
// title whose menu the pointer had just opened by passing over it closed
// that menu at once. Either way the title lit up and no menu showed. Under
// some window managers the release of that press can close the menu again:
// the bar asks the display whether it is really under the pointer, and the
// menu whether the application is still active, both of which a window
// manager's handling of the click can deny for a moment. A release on a
// title never closes its menu, and a menu that a press opened and that has
// vanished by itself shortly after, while the pointer rests on its title,
// is opened once more.
class SxMenuBarComponent : public juce::MenuBarComponent
{
public:
    explicit SxMenuBarComponent (juce::MenuBarModel* model);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    // The title under a point of the bar, or -1.
    int getTitleIndexAt (juce::Point<int> position) const;

    // Opens the menu of the title the last press opened once more, when it
    // has vanished by itself and the pointer still rests on its title. Run
    // 80 ms after a press has opened a menu.
    void reopenIfVanished();

private:
    void openMenu (int index);

    // The title whose menu the last press opened; -1 once the pointer has
    // moved the open menu to another title, or none is open.
    int pressOpenedIndex = -1;
    juce::Time lastPressTime;
    juce::uint32 pressCount = 0;
    // Stops with the bar: a program that quits right after a press leaves no call behind.
    SxDelayedCall reopenCheck;
};
