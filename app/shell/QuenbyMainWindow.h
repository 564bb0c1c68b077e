#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>
#include <memory>
#include "ui/SxDelayedCall.h"

class SxKeyboardReturn;

class GenericAppComponent;

// The one main window: sized from all displays, remembers its place and
// full-screen state, carries the menu bar and, once start-up is complete,
// is drawn through an OpenGL context.
class QuenbyMainWindow : public juce::DocumentWindow,
                         private juce::Timer,
                         private juce::FocusChangeListener
{
public:
    QuenbyMainWindow();
    ~QuenbyMainWindow() override;

    void resized() override;
    void moved() override;
    void closeButtonPressed() override;
    // Passes the keyboard on to the workspace, where the shortcuts listen.
    void focusGained (FocusChangeType cause) override;
    // A key no component of the window used: traced with where the keyboard
    // was and which panel was open.
    bool keyPressed (const juce::KeyPress& key) override;

    // A second launch's command line, or files the system opens.
    void openFromCommandLine (const juce::String& commandLine);
    void openFiles (const juce::StringArray& paths);

    GenericAppComponent* getMainComponent() const noexcept  { return mainComponent; }

    // The window is sized before a window manager has framed it, a restored
    // one no smaller than its size limits: once the frame is known the
    // window is kept, frame and all, on the display's user area, or a
    // screen as small as the limits hides its title bar. True once done (or
    // nothing to do); false while no frame is known yet. A timer asks until
    // then.
    bool fitWindowToFrame();

    // The whole window is drawn through OpenGL from start-up on: attached
    // once the window has been placed in its frame (or has waited long
    // enough for one), so that the first frames drawn are laid out.
    void attachOpenGLContextWhenPlaced();

    // True once the saved state has been restored; until then moves and
    // resizes store nothing.
    static bool windowStateSavingEnabled;

private:
    void storeWindowState();
    void timerCallback() override;
    void globalFocusChanged (juce::Component* focused) override;
    void attachOpenGLContextIfWanted();

    int frameChecksLeft = 0;
    // One check each 100 ms; the context is attached after 15 even without a frame.
    static constexpr int frameChecks = 50, frameChecksBeforeDrawing = frameChecks - 15;
    bool openGLContextWanted = false;
    // The redraw once a resize has settled; stops with the window.
    SxDelayedCall repaintWhenSettled;

    GenericAppComponent* mainComponent = nullptr;
    std::unique_ptr<SxKeyboardReturn> keyboardReturn;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuenbyMainWindow)
};

// The context through which the whole window is drawn after start-up.
juce::OpenGLContext& getWindowOpenGLContext();
