/*
 * Runs a worker thread's job while the message thread waits in the overlay's modal loop. A 50 ms
 * timer copies the status text to the overlay and, once the thread has stopped, closes it, which
 * lets launch go on. launch and the destructor then repeat the same shutdown steps, which do
 * nothing harmful when already done.
 */
#include "ThreadedActivityWindow.h"
#include "SxActivityContainer.h"
#include "foundation/ScriptTrace.h"
#include "maincomponent/GenericAppComponent.h"

namespace
{
    juce::Component* prepareOverlayParent()
    {
        auto* app = getAppComponent();
        return app != nullptr ? app->prepareActivityOverlay() : nullptr;
    }
}

ThreadedActivityWindow::ThreadedActivityWindow (const juce::String& text, WhenLeft left)
    : juce::Thread ("Activity Window"), whenLeft (left)
{
    overlay = std::make_unique<SxActivityContainer>();

    auto* parent = prepareOverlayParent();

    if (parent != nullptr)
    {
        parent->addAndMakeVisible (overlay.get());
        overlay->setCentreRelative (0.5f, 0.5f);
    }

    setStatusMessage (text);

    if (parent != nullptr)
    {
        getAppComponent()->enterModalPanel (overlay.get(), true);
        overlayModal = true;
    }
}

ThreadedActivityWindow::~ThreadedActivityWindow()
{
    stopTimer();
    endJob();
    closeOverlay();
    overlay.reset();
}

void ThreadedActivityWindow::endJob()
{
    if (! isThreadRunning())
        return;

    if (whenLeft == WhenLeft::stopTheJob)
    {
        traceForScripts ("activity left: its job stops");
        signalThreadShouldExit();
    }
    else
    {
        traceForScripts ("activity left: its job finishes");
    }

    // -1 waits without a time limit, so a job made with stopTheJob has to check threadShouldExit()
    // in run() for this to return early.
    waitForThreadToExit (-1);
}

void ThreadedActivityWindow::setStatusMessage (const juce::String& text)
{
    {
        const juce::ScopedLock lock (statusLock);
        statusText = text;
    }

    // A call from the job only stores the text, as components belong to the message thread; the
    // timer shows it later.
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        overlay->setTitle (text);
}

bool ThreadedActivityWindow::launch (juce::Thread::Priority priority)
{
    startThread (priority);
    startTimer (50);
    overlay->startSpinner();

    {
        const juce::ScopedLock lock (statusLock);
        overlay->setTitle (statusText);
    }

    // Messages, timers and repaints go on being delivered meanwhile.
    const int result = overlay->runModalLoop();

    stopTimer();
    endJob();
    overlay->stopSpinner();
    closeOverlay();
    return result != 0;
}

void ThreadedActivityWindow::timerCallback()
{
    if (isThreadRunning())
    {
        const juce::ScopedLock lock (statusLock);

        // Comparing first avoids setting an unchanged title twenty times a second.
        if (overlay->getTitleLabel().getText() != statusText)
            overlay->setTitle (statusText);

        return;
    }

    stopTimer();
    overlay->stopSpinner();
    closeOverlay();
}

void ThreadedActivityWindow::closeOverlay()
{
    // Ending the modal state ends launch's loop with 1.
    if (overlayModal)
    {
        // Cleared before the call, so that the app's modal panel is left only once although the
        // timer, launch and the destructor can each come here.
        overlayModal = false;

        if (auto* app = getAppComponent())
            app->exitModalPanel (overlay.get());
    }

    if (overlay->isCurrentlyModal (false))
        overlay->exitModalState (1);

    overlay->setVisible (false);
}
