#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "TestProduct.h"
#include "document/GenericAppDocument.h"
#include "foundation/SxImageRgbaBytes.h"

namespace
{
    class Workspace : public lumivale::test::ProductTest
    {
    protected:
        void SetUp() override
        {
            ProductTest::SetUp();
            workspace = product.get();
            workspace->buildWorkspace();
            workspace->completeWorkspace();
            workspace->setSize (1024, 601);
        }

        bool isEnabled (const juce::String& name) const
        {
            return workspace->findWorkspaceChild (name)->isEnabled();
        }

        lumivale::test::TestProduct* workspace = nullptr;
    };
}

TEST_F (Workspace, PlacesThePanelsAroundTheView)
{
    auto* topBar = workspace->findWorkspaceChild ("topBar");
    auto* column = workspace->getEffectColumn();
    auto* browser = workspace->findWorkspaceChild ("presetControlComponent");

    EXPECT_EQ (topBar->getBounds(), juce::Rectangle<int> (0, 0, 1024, 33));
    EXPECT_EQ (browser->getBounds(), juce::Rectangle<int> (0, 601, 1024, 140));   // hidden below
    EXPECT_EQ (column->getBounds(), juce::Rectangle<int> (1024, 33, 256, 601 - 33));   // hidden beyond the right edge
    EXPECT_FALSE (workspace->isEffectColumnShowing());

    // A first start gives the layer panel a quarter of the column.
    workspace->resized();
    EXPECT_NEAR (workspace->getLayerPanel()->getHeight(), column->getHeight() / 4.0, 1.0);

    // Tab shows both panels; again hides them.
    workspace->togglePanels();
    workspace->finishSlides();
    EXPECT_EQ (column->getBounds(), juce::Rectangle<int> (1024 - 256, 33, 256, 601 - 33));
    EXPECT_TRUE (workspace->getSettings()->getUserSettings()->getBoolValue ("effectControlComponentOpened"));

    auto* documentView = workspace->findWorkspaceChild ("documentView");
    EXPECT_EQ (documentView->getBounds(), juce::Rectangle<int> (0, 63, 1024 - 256 + 1, 601 - 63 + 1));

    workspace->togglePanels();
    workspace->finishSlides();
    EXPECT_FALSE (workspace->isEffectColumnShowing());
    EXPECT_FALSE (workspace->getSettings()->getUserSettings()->getBoolValue ("effectControlComponentOpened"));
}

TEST_F (Workspace, TheZoomButtonsZoomTheView)
{
    auto* view = workspace->getDocumentView();
    ASSERT_NE (view, nullptr);
    SxImageRgbaBytes picture (400, 300);
    view->setDocumentImage (&picture);
    view->setTransform (0.5f, 10.0f, 10.0f);

    const struct { const char* button; float scaleAfter; } cases[] = { { "zoomInButton", 0.75f }, { "zoomOutButton", 0.5f } };

    for (const auto& c : cases)
    {
        auto* button = dynamic_cast<juce::Button*> (workspace->findWorkspaceChild (c.button));
        ASSERT_NE (button, nullptr) << c.button;
        button->setEnabled (true);
        button->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        EXPECT_FLOAT_EQ (view->getScale(), c.scaleAfter) << c.button;
    }

    view->setDocumentImage (nullptr);
}

TEST_F (Workspace, TheStyleBrowsersShowArrowTakesClicksOverTheView)
{
    auto* arrow = workspace->findWorkspaceChild ("upArrowButton");
    auto* view = workspace->findWorkspaceChild ("documentView");
    ASSERT_NE (arrow, nullptr);
    ASSERT_NE (view, nullptr);

    workspace->setVisible (true);
    const auto corner = arrow->getBounds().getCentre();
    ASSERT_TRUE (view->getBounds().contains (corner));
    EXPECT_EQ (workspace->getComponentAt (corner), arrow);
}

TEST_F (Workspace, ControlsFollowThePhotoAndModalPanels)
{
    EXPECT_TRUE (isEnabled ("getPhotoButton"));
    EXPECT_FALSE (isEnabled ("savePhotoButton"));

    workspace->enableControls();   // no photo yet: nothing changes
    EXPECT_FALSE (workspace->areWorkspaceControlsEnabled());

    workspace->openBlankPhoto();
    workspace->enableControls();
    EXPECT_TRUE (isEnabled ("savePhotoButton"));

    juce::Component first, second;
    workspace->addChildComponent (first);
    workspace->addChildComponent (second);
    workspace->enterModalPanel (&first, false);
    workspace->enterModalPanel (&second, true);
    EXPECT_FALSE (isEnabled ("undoButton"));

    // Closing one of two pop-ups leaves the workspace disabled until the last closes.
    workspace->exitModalPanel (&second);
    EXPECT_FALSE (workspace->isCanvasInputEnabled());
    EXPECT_FALSE (isEnabled ("undoButton"));

    workspace->exitModalPanel (&first);
    EXPECT_TRUE (workspace->isCanvasInputEnabled());
    EXPECT_TRUE (isEnabled ("undoButton"));
    EXPECT_TRUE (isEnabled ("getPhotoButton"));
}

TEST_F (Workspace, ShowingALayerNamesItInTheHeader)
{
    workspace->openBlankPhoto();
    workspace->resetToBaseEffect();

    juce::Label* adjust = nullptr;

    for (auto* child : workspace->getEffectColumn()->getChildren())
        for (auto* inner : child->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (inner))
                adjust = label;

    ASSERT_NE (adjust, nullptr);
    EXPECT_EQ (adjust->getText(), "ADJUST : Pastel");
}

TEST_F (Workspace, SavingWithoutAnEffectLayerShowsTheAlert)
{
    workspace->recordsAlerts = false;
    workspace->openBlankPhoto();
    workspace->savePhoto();

    juce::Component* alert = nullptr;

    for (auto* child : workspace->getChildren())
        if (child->getName() == "NoLayerAlert")
            alert = child;

    ASSERT_NE (alert, nullptr);
    EXPECT_FALSE (workspace->areWorkspaceControlsEnabled());   // the alert is modal
}
