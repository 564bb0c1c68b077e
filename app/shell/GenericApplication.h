#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class FirstRenderWarmUp;
class GenericAppComponent;
class MessageBoxKeyTrace;
class QuenbyMainWindow;
class SxSingleInstance;

// The application object of the product family: stores the command line,
// creates the private GPU context and the main window, and passes to the
// main component what arrives from outside (hand-overs, files, quit).
class GenericApplication : public juce::JUCEApplication
{
public:
    GenericApplication();
    ~GenericApplication() override;

    static GenericApplication* getInstance();

    const juce::String getApplicationName() override     { return "GenericApp"; }
    const juce::String getApplicationVersion() override  { return JUCE_APPLICATION_VERSION_STRING; }
    // One instance a user is kept by our own socket hand-over (main); JUCE's
    // check on Linux is a lock file shared by every session on the machine,
    // which made a launch in another session quit silently.
    bool moreThanOneInstanceAllowed() override           { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    virtual void openFiles (const juce::StringArray& paths);
    void systemRequestedQuit() override;
    // The quit command; scripts that drive the program are told how it came.
    bool perform (const InvocationInfo& info) override;
    void resumed() override;
    void unhandledException (const std::exception*, const juce::String&, int) override {}

    // The product's main component; the window asks for it once.
    virtual GenericAppComponent* createMainComponent();

    QuenbyMainWindow* getMainWindow() const noexcept          { return mainWindow.get(); }
    GenericAppComponent* getMainComponent() const noexcept    { return mainComponent; }
    void setMainComponent (GenericAppComponent* component)     { mainComponent = component; }
    const juce::String& getStoredCommandLine() const noexcept  { return commandLine; }

    // The listening socket that main claimed before the library started.
    static void setSingleInstance (std::unique_ptr<SxSingleInstance> instance);

    // The GPU's maximum texture size, -1 until initialise asks for it.
    static int maximumTextureSize;

private:
    juce::String commandLine;
    std::unique_ptr<QuenbyMainWindow> mainWindow;
    GenericAppComponent* mainComponent = nullptr;
    std::unique_ptr<FirstRenderWarmUp> firstRenderWarmUp;
    std::unique_ptr<MessageBoxKeyTrace> startupBoxes;
};

// Starts once the message loop runs: the main component's post-initialisation,
// then the window's OpenGL context.
class InitializeCompleteMessage : public juce::CallbackMessage
{
public:
    void messageCallback() override;
};

// Seeds every random generator from LUMIVALE_RANDOM_SEED when it is set, so
// scripted runs repeat; answers whether it was.
bool applyRandomSeedFromEnvironment();
