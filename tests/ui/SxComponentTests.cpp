/*
 * Exercises the base component of the interface through a live application component: who deletes
 * children, how bounds written as text follow a parent or a sibling, how enabling reaches
 * overrides, how a modal pop-up is dismissed, and how mouse marks and keyboard focus behave. The
 * tests hang their components on the fixture's app and then change sizes, press the mouse or drop
 * files. Small recorders note what was called, and the expectations read these notes afterwards.
 * Tests that send mouse, drop or focus events first call showInWindow, and blocked releases are
 * looked for by calling the check by hand.
 */
#include "UiTestFixture.h"
#include "ui/SxComponent.h"

using lumivale::test::UiTest;

namespace
{
    // Writes its name into the test's log on destruction. It holds the log by reference, so the
    // log must outlive every such child.
    struct CountedChild : juce::Component
    {
        CountedChild (juce::StringArray& log, const juce::String& name) : deletions (log) { setName (name); }
        ~CountedChild() override { deletions.add (getName()); }
        juce::StringArray& deletions;
    };

    // Keeps the sources in the order of the calls, so the array's size is also the number of
    // dismissals.
    struct DismissRecorder : SxModelInputCallback
    {
        void modelInputChanged (juce::Component* source) override { sources.add (source); }
        juce::Array<juce::Component*> sources;
    };
}

using SxComponentTest = UiTest;

TEST_F (SxComponentTest, DeletesItsChildrenLastFirstButNotOnesRemovedBefore)
{
    // Declared before the owner, so that it is still there if the owner is destroyed at the end of
    // the scope.
    juce::StringArray deletions;
    auto owner = std::make_unique<SxComponent> ("owner");

    for (auto name : { "a", "b", "c" })
        owner->addAndMakeVisible (new CountedChild (deletions, name));

    // Added and taken out again before the owner goes, so its deletion falls to the test. If the
    // owner still deleted it, its name would stand in the log and the delete at the end would be a
    // second one.
    auto* removed = new CountedChild (deletions, "removed");
    owner->addAndMakeVisible (removed);
    owner->removeChildComponent (removed);

    owner.reset();
    // Compared before the removed child is deleted, since its destructor adds a fourth name to the
    // log.
    EXPECT_EQ (deletions.joinIntoString (","), "c,b,a");

    delete removed;
}

TEST_F (SxComponentTest, KeepsItsBoundsExpressionAcrossIntegerMoves)
{
    auto* row = new SxComponent ("row");
    app->addAndMakeVisible (row);

    // Integer bounds on their own leave no expression behind.
    row->setBounds (10, 20, 30, 40);
    EXPECT_TRUE (row->getBoundsExpression().isEmpty());

    // The four pieces are left, top, right and bottom. With the app 800 wide this gives right = 0
    // + 800 and bottom = 0 + 60.
    const juce::String expression ("0, 0, left + parent.width, top + 60");
    row->setBounds (expression);
    EXPECT_EQ (row->getBounds(), juce::Rectangle<int> (0, 0, 800, 60));
    EXPECT_EQ (row->getBoundsExpression(), expression);

    app->setSize (500, 600);
    EXPECT_EQ (row->getWidth(), 500) << "the expression follows its parent";

    // Integer bounds do not erase the stored text, unlike setWidth, which ends the expression.
    row->setBounds (5, 5, 10, 10);
    EXPECT_EQ (row->getBoundsExpression(), expression);
}

TEST_F (SxComponentTest, ExpressionsNameSiblingsByComponentId)
{
    auto* label = new juce::Label();
    label->setComponentID ("strokesLabel12");
    app->addAndMakeVisible (label);
    label->setBounds (40, 3, 50, 20);

    auto* chip = new SxComponent ("chip");
    app->addAndMakeVisible (chip);
    // The name in the expression is the label's component ID. Its right edge is 40 + 50 = 90, so
    // the chip starts at 95.
    chip->setBounds ("strokesLabel12.right + 5, 3, left + 24, top + 24");
    EXPECT_EQ (chip->getBounds(), juce::Rectangle<int> (95, 3, 24, 24));

    // Nothing touches the chip here: moving the label alone brings it to 60 + 50 + 5 = 115.
    label->setBounds (60, 3, 50, 20);
    EXPECT_EQ (chip->getX(), 115);
}

TEST_F (SxComponentTest, SetWidthKeepsPlaceAndEndsTheExpression)
{
    auto* row = new SxComponent ("row");
    app->addAndMakeVisible (row);
    // Starts out 800 - 20 = 780 wide.
    row->setBounds ("7, 9, left + parent.width - 20, top + 60");

    row->setWidth (180);
    EXPECT_EQ (row->getBounds(), juce::Rectangle<int> (7, 9, 180, 60));

    // A live expression would now give 300 - 20 = 280. The width of 180 must stay, which shows
    // that setWidth cut the tie to the parent.
    app->setSize (300, 600);
    EXPECT_EQ (row->getBounds(), juce::Rectangle<int> (7, 9, 180, 60));
}

TEST_F (SxComponentTest, SetEnabledReachesOverridesThroughPlainComponents)
{
    // Notes the flag and then calls the base, so that both the call and the resulting state can be
    // checked.
    struct Recording : SxComponent
    {
        void setEnabled (bool flag) override { calls.add (flag); SxComponent::setEnabled (flag); }
        juce::Array<bool> calls;
    };

    Recording recording;
    juce::Label plain;
    // juce::Component's own setEnabled is not virtual, so a plain call through this reference
    // would bypass the override. sx::setEnabled has to find the SxComponent behind it, and must
    // still work for the label, which is none.
    juce::Component& asComponent = recording;

    sx::setEnabled (asComponent, false);
    sx::setEnabled (plain, false);

    EXPECT_EQ (recording.calls, juce::Array<bool> ({ false }));
    EXPECT_FALSE (recording.isEnabled());
    EXPECT_FALSE (plain.isEnabled());
}

TEST_F (SxComponentTest, DismissTellsTheDismissListenerOnlyWhenSet)
{
    SxComponent panel ("panel");
    // No listener is set yet: the call must cope with that, and leaves no trace in the recorder
    // made below.
    panel.modalDismiss();

    DismissRecorder recorder;
    panel.dismissListener = &recorder;
    panel.modalDismiss();
    EXPECT_EQ (recorder.sources, juce::Array<juce::Component*> ({ &panel }));
}

TEST_F (SxComponentTest, ReleaseOfABlockedPressDismissesThePopUpButThePressAloneDoesNot)
{
    showInWindow();

    auto* workspaceButton = new juce::TextButton ("workspace");
    app->addAndMakeVisible (workspaceButton);
    workspaceButton->setBounds (10, 10, 100, 30);

    auto* popUp = new SxComponent ("popUp");
    app->addAndMakeVisible (popUp);
    popUp->setBounds (300, 300, 100, 100);

    DismissRecorder recorder;
    popUp->dismissListener = &recorder;
    app->enterModalPanel (popUp, false);

    int clicks = 0;
    workspaceButton->onClick = [&clicks] { ++clicks; };

    // The pop-up is modal, so this press on the button beside it is blocked. While the mouse is
    // held, the check must report nothing.
    press (*workspaceButton, { 20, 10 });
    sx::checkBlockedPressReleased();
    EXPECT_TRUE (recorder.sources.isEmpty()) << "the press alone leaves the pop-up open";

    // The recorder does not close the pop-up, so the button is still blocked on release: one
    // dismissal is reported and no click arrives. The pop-up is also still modal for the click
    // inside it below.
    release (*workspaceButton, { 20, 10 });
    sx::checkBlockedPressReleased();
    EXPECT_EQ (recorder.sources.size(), 1);
    EXPECT_EQ (clicks, 0) << "a blocked release is not delivered";

    // A click inside the pop-up is not blocked and dismisses nothing.
    click (*popUp, { 50, 50 });
    sx::checkBlockedPressReleased();
    EXPECT_EQ (recorder.sources.size(), 1);
}

TEST_F (SxComponentTest, ABlockedDropDismissesThePopUp)
{
    // Accepts every file drag, so that only the modal pop-up can decide whether a drop arrives.
    struct DropTarget : juce::Component, juce::FileDragAndDropTarget
    {
        bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }
        void filesDropped (const juce::StringArray& files, int, int) override { dropped = files; }
        juce::StringArray dropped;
    };

    showInWindow();

    auto* target = new DropTarget();
    app->addAndMakeVisible (target);
    target->setBounds (0, 0, 200, 200);

    // A pop-up that closes itself on dismissal: the drop reaches the target.
    struct ClosingPopUp : SxComponent
    {
        // Leaves the modal state inside the call itself, so the target is no longer blocked when
        // the drop is passed on.
        void modalDismiss() override { ++dismissals; getAppComponent()->exitModalPanel (this); }
        int dismissals = 0;
    };

    auto* closing = new ClosingPopUp();
    app->addAndMakeVisible (closing);
    closing->setBounds (400, 400, 50, 50);
    app->enterModalPanel (closing, false);

    dropFiles (*target, { 20, 20 }, { "/tmp/photo.jpg" });
    EXPECT_EQ (closing->dismissals, 1);
    EXPECT_EQ (target->dropped, juce::StringArray ("/tmp/photo.jpg"));

    // One that stays open: the drop counts as handled and is not delivered.
    target->dropped.clear();
    auto* staying = new SxComponent ("staying");
    app->addAndMakeVisible (staying);
    // The recorder only notes the dismissal and leaves the pop-up modal, so the target stays
    // blocked.
    DismissRecorder recorder;
    staying->dismissListener = &recorder;
    app->enterModalPanel (staying, false);

    dropFiles (*target, { 20, 20 }, { "/tmp/other.jpg" });
    EXPECT_EQ (recorder.sources.size(), 1);
    EXPECT_TRUE (target->dropped.isEmpty());
}

TEST_F (SxComponentTest, MouseEventMarksBelongToOneEvent)
{
    showInWindow();

    // Marks the press and not the drag, so a mark that outlived its event would show up in the
    // drag.
    struct Marking : juce::Component
    {
        void mouseDown (const juce::MouseEvent& e) override { sx::setMouseEventHandled (e); }
    };

    struct Listening : juce::MouseListener
    {
        void mouseDown (const juce::MouseEvent& e) override { downs.add (sx::isMouseEventHandled (e)); }
        void mouseDrag (const juce::MouseEvent& e) override { drags.add (sx::isMouseEventHandled (e)); }
        juce::Array<bool> downs, drags;
    };

    auto* panel = new juce::Component();
    app->addAndMakeVisible (panel);
    panel->setBounds (0, 0, 300, 300);
    auto* slider = new Marking();
    panel->addAndMakeVisible (slider);
    slider->setBounds (10, 10, 100, 20);

    Listening listener;
    // Passing true lets the panel's listener hear events of nested children too. JUCE calls the
    // slider's own mouseDown before it, so the mark is already set when the listener looks.
    panel->addMouseListener (&listener, true);

    press (*slider, { 5, 5 });
    drag (*slider, { 25, 5 });
    release (*slider, { 25, 5 });

    EXPECT_EQ (listener.downs, juce::Array<bool> ({ true }));
    EXPECT_EQ (listener.drags, juce::Array<bool> ({ false }));
    // The listener lives on the stack while the panel stays in the app, so it must be taken off
    // before the test returns.
    panel->removeMouseListener (&listener);
}

TEST_F (SxComponentTest, TestMainComponentKeepsItsSettingsInTheTestHome)
{
    auto* settings = app->getSettings()->getUserSettings();
    ASSERT_NE (settings, nullptr);
    settings->setValue ("showToolTips", false);
    // saveIfNeeded also returns true when there is nothing to write, which is why the file itself
    // is looked for below.
    EXPECT_TRUE (settings->saveIfNeeded());

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    EXPECT_TRUE (settings->getFile().isAChildOf (home)) << settings->getFile().getFullPathName();
    EXPECT_TRUE (settings->getFile().existsAsFile());
    EXPECT_EQ (getAppComponent()->getMainComponent(), app.get());
}

namespace
{
    // Counts focus losses. Without the wish for keyboard focus, grabKeyboardFocus would not settle
    // on it.
    struct FocusRecorder : juce::Component
    {
        explicit FocusRecorder (const juce::String& name) : juce::Component (name)  { setWantsKeyboardFocus (true); }
        void focusLost (FocusChangeType) override  { ++losses; }
        int losses = 0;
    };
}

TEST_F (SxComponentTest, TabLeavesTheFocusOnAComponentThatKeepsItFromItsSiblings)
{
    showInWindow();
    auto* panel = new SxComponent ("panel");
    app->addAndMakeVisible (panel);
    panel->setBounds (0, 0, 300, 100);
    FocusRecorder* fields[3];

    for (int i = 0; i < 3; ++i)
    {
        fields[i] = new FocusRecorder (juce::String (i));
        panel->addAndMakeVisible (fields[i]);
        // Placed from left to right at x = 0, 100 and 200, so the index of a field is also its
        // place in the tab order.
        fields[i]->setBounds (i * 100, 0, 90, 30);
    }

    struct Case { int from; bool allowed; bool forward; int focusedAfter; };
    const Case cases[] = {
        { 0, true,  true,  1 },
        { 1, true,  false, 0 },
        { 0, false, true,  0 },
        { 1, false, false, 1 },
        { 2, false, true,  2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + (c.allowed ? " allowed" : " kept") + (c.forward ? " forward" : " back"));
        fields[c.from]->grabKeyboardFocus();
        ASSERT_TRUE (fields[c.from]->hasKeyboardFocus (false));
        // Applies to the field being left. It is switched back at the end of each round, so one
        // case cannot hold the focus in a later one.
        sx::setSiblingFocusAllowed (*fields[c.from], c.allowed);
        EXPECT_EQ (sx::isSiblingFocusAllowed (*fields[c.from]), c.allowed);

        fields[c.from]->moveKeyboardFocusToSibling (c.forward);

        EXPECT_TRUE (fields[c.focusedAfter]->hasKeyboardFocus (false));
        sx::setSiblingFocusAllowed (*fields[c.from], true);
    }

    // The hand-off leaves nothing focused and tells the component that had the focus.
    const int lossesBefore = fields[2]->losses;
    // The last case kept the focus on field 2, so its count goes up by one here. The second call
    // finds nothing focused and must not add another.
    sx::giveAwayFocus();
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);
    EXPECT_EQ (fields[2]->losses, lossesBefore + 1);
    sx::giveAwayFocus();
    EXPECT_EQ (fields[2]->losses, lossesBefore + 1);
}
