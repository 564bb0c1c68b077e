#include "GenericApplication.h"
#include "MessageBoxKeyTrace.h"
#include "QuenbyMainWindow.h"
#include "TerminationSignal.h"
#include "foundation/StrokeRandom.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "platform/SxResourcePack.h"
#include "layers/FirstRenderWarmUp.h"
#include "maincomponent/GenericAppComponent.h"
#include "foundation/ScriptTrace.h"
#include "platform/SxSingleInstance.h"
#include "ui/SxAlertLookAndFeel.h"
#include "ui/SxDisplayReady.h"
#include "ui/XEventQueueWatch.h"
#include "ui/XKeyboardHolder.h"
#include <cstdio>
#include <cstdlib>

int GenericApplication::maximumTextureSize = -1;

namespace
{
    std::unique_ptr<SxSingleInstance>& getSingleInstance()
    {
        static std::unique_ptr<SxSingleInstance> instance;
        return instance;
    }
}

bool applyRandomSeedFromEnvironment()
{
    const char* text = std::getenv ("LUMIVALE_RANDOM_SEED");

    if (text == nullptr || *text == 0)
        return false;

    const auto seed = juce::String (text).trim().getLargeIntValue();
    seedEveryGenerator (seed);
    setStrokeSeed ((int) seed);
    return true;
}

GenericApplication::GenericApplication() = default;

GenericApplication::~GenericApplication()
{
    startupBoxes.reset();
    firstRenderWarmUp.reset();
    mainWindow.reset();
}

GenericApplication* GenericApplication::getInstance()
{
    return dynamic_cast<GenericApplication*> (juce::JUCEApplicationBase::getInstance());
}

void GenericApplication::setSingleInstance (std::unique_ptr<SxSingleInstance> instance)
{
    getSingleInstance() = std::move (instance);
}

GenericAppComponent* GenericApplication::createMainComponent()
{
    return mainComponent;
}

void GenericApplication::initialise (const juce::String& newCommandLine)
{
    if (! sx::displayIsReady())
    {
        setApplicationReturnValue (1);
        quit();
        return;
    }

    // Clicks that Xlib read while the window's OpenGL thread waited on the
    // server would otherwise wait for the next event.
    sx::startXEventQueueWatch();
    // Before the first window: a window of ours never takes the keyboard
    // back from a program the user has since moved to.
    sx::stampKeyboardRequests();

    commandLine = newCommandLine;
    applyRandomSeedFromEnvironment();

    terminationsignal::install ([]
    {
        if (auto* application = GenericApplication::getInstance())
            application->systemRequestedQuit();
    });
    juce::Desktop::getInstance().setOrientationsEnabled (juce::Desktop::upright);

    // Alert windows take the default look: ours draws them as the other alerts.
    static SxAlertLookAndFeel defaultLookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&defaultLookAndFeel);

    // Creates the private GPU context here, on the message thread, before any render.
    maximumTextureSize = GPUImageOpenGLESContext::maxTextureSize();

    mainWindow.reset();
    mainWindow = std::make_unique<QuenbyMainWindow>();
    startupBoxes = std::make_unique<MessageBoxKeyTrace>();

    if (mainComponent != nullptr)
        mainWindow->setName (mainComponent->getProductName());

    // A pack that is missing or damaged leaves the layers without their
    // media: said once, here, rather than by pictures drawn without them.
    if (const auto packProblem = resourcepack::checkPack(); packProblem.isNotEmpty())
    {
        std::fprintf (stderr, "lumivale: %s\n", packProblem.toRawUTF8());
        startupBoxes->showWarning ("Drawing Media Are Missing",
                                   packProblem + "\nThe layers cannot draw as they should until Lumivale is installed again.");
    }

    // What a first render does whatever the photo, done while the user picks
    // one; after the main component exists, which names the resource pack.
    if (GPUImageOpenGLESContext::isAvailable())
        firstRenderWarmUp = std::make_unique<FirstRenderWarmUp>();

    if (! GPUImageOpenGLESContext::isAvailable())
        startupBoxes->showWarning ("Drawing is not available",
                                   "The graphics processor could not be used, so layers show the photo "
                                   "without drawing it.\n" + GPUImageOpenGLESContext::getFailureReason());

    // Hand-overs that arrived while we were starting wait in the socket's queue.
    if (auto& instance = getSingleInstance())
        instance->startReceiving ([] (const juce::String& handedOver)
        {
            juce::MessageManager::callAsync ([handedOver]
            {
                if (auto* application = GenericApplication::getInstance())
                    application->anotherInstanceStarted (handedOver);
            });
        });

    (new InitializeCompleteMessage())->post();
}

void GenericApplication::shutdown()
{
    // First: a launch from now on starts a window of its own instead of
    // handing its photos to one that is going away.
    getSingleInstance().reset();
    startupBoxes.reset();
    // Never left running while the stack and the caches it fills are torn down.
    firstRenderWarmUp.reset();

    if (mainComponent != nullptr)
        mainComponent->shutdown();
}

void GenericApplication::anotherInstanceStarted (const juce::String& text)
{
    // A host's launch hands over nothing: it only asked whether we run.
    if (text.isEmpty())
        return;

    if (mainWindow != nullptr)
        mainWindow->openFromCommandLine (text);
}

void GenericApplication::openFiles (const juce::StringArray& paths)
{
    if (mainWindow != nullptr)
        mainWindow->openFiles (juce::StringArray (paths));
}

void GenericApplication::systemRequestedQuit()
{
    if (mainComponent == nullptr)
    {
        quit();
        return;
    }

    if (auto* settings = mainComponent->getSettings())
    {
        auto* userSettings = settings->getUserSettings();
        userSettings->setValue ("windowSavedStateFullScreen", mainWindow != nullptr && mainWindow->isFullScreen());
        userSettings->saveIfNeeded();
    }

    // The flag tells pop-ups a quit is on its way; a refused quit clears it.
    const bool proceeds = mainComponent->canQuit();
    mainComponent->setQuitRequested (proceeds);

    if (proceeds)
    {
        // Writes still under way are finished before the process ends, which
        // may take a moment: no launch meanwhile hands its photos to us.
        getSingleInstance().reset();
        quit();
    }
}

bool GenericApplication::perform (const InvocationInfo& info)
{
    if (info.commandID == juce::StandardApplicationCommandIDs::quit)
        traceForScripts (info.invocationMethod == InvocationInfo::fromMenu ? "quit asked from the menu"
                         : info.invocationMethod == InvocationInfo::fromKeyPress ? "quit asked by " + info.keyPress.getTextDescription()
                         : juce::String ("quit asked"));

    return juce::JUCEApplication::perform (info);
}

void GenericApplication::resumed()
{
    if (mainComponent != nullptr)
        mainComponent->applicationResumed();

    juce::JUCEApplication::resumed();
}

void InitializeCompleteMessage::messageCallback()
{
    auto* application = GenericApplication::getInstance();

    if (application == nullptr || application->getMainComponent() == nullptr)
        return;

    application->getMainComponent()->postInitialise();

    if (auto* component = application->getMainComponent()->getMainComponent())
        if (auto* window = component->getTopLevelComponent())
        {
            if (auto* mainWindow = dynamic_cast<QuenbyMainWindow*> (window))
                mainWindow->attachOpenGLContextWhenPlaced();
            else
                getWindowOpenGLContext().attachTo (*window);
        }
}
