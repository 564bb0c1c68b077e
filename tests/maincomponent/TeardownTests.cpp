#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "TestProduct.h"
#include "WindowTestSupport.h"
#include "document/GenericAppDocument.h"
#include "document/SxTool.h"
#include "ui/SxActivityContainer.h"

namespace
{
    // A canvas tool that counts the pointer's enters the view hands it.
    struct EnterCountingTool : SxTool
    {
        EnterCountingTool() : SxTool ("enterCountingTool") {}
        void toolMouseEnter (const juce::MouseEvent&) override  { ++enters; }
        int enters = 0;
    };

    // The product in a window, its photo shown in the view: what a window
    // closed during a render holds.
    class Teardown : public lumivale::test::ProductTest
    {
    protected:
        void SetUp() override
        {
            ProductTest::SetUp();
            LUMIVALE_SKIP_WITHOUT_DISPLAY();
            product->buildWorkspace();
            product->completeWorkspace();
            product->setSize (1024, 700);
            keyboardTurn = lumivale::test::takeKeyboardTurn();
            product->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            product->setVisible (true);
            product->openTestPhoto (120, 90);
            product->enableControls();
            view = product->getDocumentView();
            ASSERT_NE (view, nullptr);
            product->showComposedImage (product->getWorkingImage());
        }

        void TearDown() override
        {
            if (product == nullptr)
                return;

            product->removeFromDesktop();
            ProductTest::TearDown();
        }

        // A preview render whose end is never heard (no message runs), so
        // its overlay stays modal; then the toolkit's pointer is put over the
        // picture beside the overlay, where Xvfb's pointer starts when the
        // window covers the screen's centre.
        void startRenderWithThePointerOverThePicture()
        {
            product->requestRender (true, nullptr);
            ASSERT_TRUE (product->isPreviewRenderRunning());
            auto* overlay = product->getActivityOverlay();
            ASSERT_NE (overlay, nullptr);
            ASSERT_TRUE (overlay->isCurrentlyModal (false));

            const auto where = product->getLocalPoint (view, juce::Point<int> (view->getWidth() / 6, view->getHeight() / 6));
            ASSERT_EQ (product->getComponentAt (where), view);
            product->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where.toFloat(), {},
                                                  juce::MouseInputSource::defaultPressure,
                                                  juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
            ASSERT_EQ (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse(), view);
        }

        GenericAppDocument* view = nullptr;
    };
}

// The stack goes first, as a test's fixture or a new photo takes it down:
// the tool its layer deleted must not stay behind in the view, which would
// hand it the pointer's enter when the render's overlay goes with the window.
TEST_F (Teardown, AToolDeletedWithItsLayerIsForgottenByTheView)
{
    product->selectEffect (1, false);
    auto* tool = product->getCurrentTool();
    ASSERT_NE (tool, nullptr);
    ASSERT_NE (tool, product->getPanTool());
    ASSERT_EQ (view->getCurrentTool(), tool);
    startRenderWithThePointerOverThePicture();

    product->getLayerManager()->removeAllLayers (true, true);
    EXPECT_EQ (product->getCurrentTool(), nullptr);
    EXPECT_EQ (view->getCurrentTool(), nullptr);

    product->removeFromDesktop();
    product.reset();
}

// The space bar holds the pan tool and gives the tool it replaced back when
// let go; a tool whose layer went meanwhile is not given back, freed.
TEST_F (Teardown, LettingGoOfTheSpaceBarGivesBackOnlyAToolThatStillExists)
{
    product->selectEffect (1, false);
    auto* tool = product->getCurrentTool();
    ASSERT_NE (tool, nullptr);
    ASSERT_NE (tool, product->getPanTool());

    product->spaceBarHeld = true;
    EXPECT_TRUE (product->keyStateChanged (true));
    EXPECT_EQ (product->getCurrentTool(), product->getPanTool());
    product->spaceBarHeld = false;
    EXPECT_TRUE (product->keyStateChanged (false));
    EXPECT_EQ (product->getCurrentTool(), tool);

    product->spaceBarHeld = true;
    EXPECT_TRUE (product->keyStateChanged (true));
    ASSERT_EQ (product->getCurrentTool(), product->getPanTool());
    product->getLayerManager()->removeAllLayers (false, true);
    product->spaceBarHeld = false;
    EXPECT_TRUE (product->keyStateChanged (false));
    EXPECT_EQ (product->getCurrentTool(), nullptr);
    EXPECT_EQ (view->getCurrentTool(), nullptr);
}

// The window closed during a render with the pointer over the picture: the
// tool, still alive, hears nothing from a view that is being taken apart.
TEST_F (Teardown, TheWorkspaceTakenApartDuringARenderHandsTheToolNothing)
{
    EnterCountingTool tool;
    product->setCurrentTool (&tool);
    ASSERT_EQ (view->getCurrentTool(), &tool);
    ASSERT_TRUE (tool.isActive());
    startRenderWithThePointerOverThePicture();
    ASSERT_EQ (tool.enters, 0) << "the overlay blocks the view";

    product->removeFromDesktop();
    product.reset();
    EXPECT_EQ (tool.enters, 0);
    EXPECT_EQ (tool.getDocumentView(), nullptr);
}
