/*
 * Runs a threaded job behind its modal overlay and checks the state before, during and after:
 * controls off, status text showing, then both undone. The job waits for an event that is
 * signalled from a posted message, so launch has to keep dispatching messages for the job to end
 * by itself.
 */
#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "TestProduct.h"
#include "document/GenericAppDocument.h"
#include "ui/ThreadedActivityWindow.h"
#include "ui/SxActivityContainer.h"

namespace
{
    // A job that runs until the test lets it end.
    class WaitingJob : public ThreadedActivityWindow
    {
    public:
        WaitingJob() : ThreadedActivityWindow ("Rendering...", WhenLeft::stopTheJob) {}

        void run() override
        {
            // Waiting in slices of 10 ms lets a request to stop be noticed soon. Leaving that way
            // keeps ran false, which tells a stopped job from a finished one.
            while (! release.wait (10))
                if (threadShouldExit())
                    return;

            ran = true;
        }

        juce::WaitableEvent release;
        std::atomic<bool> ran { false };
    };

    class ActivityWindow : public lumivale::test::ProductTest
    {
    protected:
        void SetUp() override
        {
            ProductTest::SetUp();
            product->buildWorkspace();
            product->setSize (1024, 700);
            product->openBlankPhoto();
            product->enableControls();
        }
    };
}

TEST_F (ActivityWindow, TheJobRunsBehindTheModalOverlayWithItsStatus)
{
    WaitingJob window;
    auto* overlay = window.getOverlay();
    EXPECT_EQ (overlay->getParentComponent(), product->getDocumentView());
    EXPECT_FALSE (product->areWorkspaceControlsEnabled());

    window.setStatusMessage ("Saving...");
    juce::String shownWhileRunning;

    // Delivered by the overlay's loop while the job waits.
    juce::MessageManager::callAsync ([&]
    {
        // Read before the signal, because the job may end and the overlay may hide as soon as it
        // is released.
        shownWhileRunning = overlay->getTitleLabel().getText();
        window.release.signal();
    });

    EXPECT_TRUE (window.launch());
    EXPECT_TRUE (window.ran);
    EXPECT_EQ (shownWhileRunning, "Saving...");
    EXPECT_FALSE (overlay->isVisible());
    EXPECT_FALSE (overlay->isCurrentlyModal (false));
    EXPECT_TRUE (product->areWorkspaceControlsEnabled());
}
