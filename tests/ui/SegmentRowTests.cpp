/*
 * Tests the plain segment row, the labelled row bound to an int, and the scrolling row with
 * arrows. Rows are given a size and captions, then rebuildSegments() lays out the segments whose
 * bounds, kinds and texts are checked. Clicks on segments go to recording listeners, which show
 * what was reported and in which order. The plain and the scrolling row differ on purpose in two
 * checks: how they treat a click on the selected segment and how they treat an index out of range.
 */
#include "UiTestFixture.h"
#include "ui/SegmentController.h"
#include "ui/SxLabel.h"
#include "ui/SxLabelSegmentController.h"
#include "ui/SxScrollingSegmentController.h"
#include "ui/SxScroller.h"
#include "ui/SxSegmentButton.h"

using namespace lumivale::test;

namespace
{
    struct RecordingRowListener : public SegmentControllerCallback
    {
        // Index and sender are added together, so entry n of both arrays belongs to the same
        // report.
        void segmentSelected (int index, SegmentController* row) override   { indices.add (index); rows.add (row); }
        juce::Array<int> indices;
        juce::Array<SegmentController*> rows;
    };

    struct RecordingControlListener : public SxControlChangedCallback
    {
        void controlChanged (juce::Component* sender) override
        {
            senders.add (sender);
            // Copies the bound field at the moment of the call, which shows whether the row had
            // already written it. Without a field, -1 is noted.
            fieldWhenTold.add (field != nullptr ? *field : -1);
        }

        int* field = nullptr;
        juce::Array<juce::Component*> senders;
        juce::Array<int> fieldWhenTold;
    };

    // Adds one segment per caption. Size and captions are in place before rebuildSegments(), so
    // the layout can be checked without a window.
    std::unique_ptr<SegmentController> makeRow (bool fills, int width, juce::StringArray captions)
    {
        auto row = std::make_unique<SegmentController> (fills);
        row->setSize (width, 27);

        for (auto& caption : captions)
            row->addSegments (caption, 1);

        row->rebuildSegments();
        return row;
    }

    juce::Array<int> widthsOf (const SegmentController& row)
    {
        juce::Array<int> widths;

        for (int i = 0; i < row.getNumSegments(); ++i)
            widths.add (row.getSegment (i)->getWidth());

        return widths;
    }

    juce::Point<int> centreOf (juce::Component& c)   { return { c.getWidth() / 2, c.getHeight() / 2 }; }

    class SegmentRowTest : public UiTest {};
}

TEST_F (SegmentRowTest, SegmentsShareTheRowAndTheLastTakesTheRest)
{
    struct Case { bool fills; int width; int count; juce::Array<int> widths; };
    // A filling row of 100 with three segments gives 100 / 3 = 33 to each and 100 - 66 = 34 to the
    // last. A row that does not fill holds back 10 when it works out the share, (180 - 10) / 3 =
    // 56, yet its last segment still runs to the row's edge: 180 - 112 = 68. A lone segment there
    // does not take the rest and gets 100 - 10 = 90.
    const Case cases[] = {
        { true, 180, 3, { 60, 60, 60 } },
        { false, 180, 3, { 56, 56, 68 } },
        { true, 100, 3, { 33, 33, 34 } },
        { true, 100, 1, { 100 } },
        { false, 100, 1, { 90 } },
    };

    for (auto& c : cases)
    {
        juce::StringArray captions;

        for (int i = 0; i < c.count; ++i)
            captions.add ("x");

        auto row = makeRow (c.fills, c.width, captions);
        EXPECT_EQ (widthsOf (*row), c.widths) << c.width << (c.fills ? " fills" : " keeps 10");
        EXPECT_EQ (row->getSelectedIndex(), 0);
    }
}

TEST_F (SegmentRowTest, KindsOfSegmentsAndTheirCaptions)
{
    SegmentController row (true);
    row.setSize (150, 22);
    // An empty caption with a count of 2 makes two segments that are captioned by number, "1" and
    // "2".
    row.addSegments ({}, 2);
    row.addSegments ("A", 1);
    row.rebuildSegments();

    ASSERT_EQ (row.getNumSegments(), 3);
    EXPECT_NE (dynamic_cast<SxSegmentLeftButton*> (row.getSegment (0)), nullptr);
    EXPECT_NE (dynamic_cast<SxSegmentCenterButton*> (row.getSegment (1)), nullptr);
    EXPECT_NE (dynamic_cast<SxSegmentRightButton*> (row.getSegment (2)), nullptr);

    juce::StringArray captions;

    // The caption label is taken to be the first child of a segment, so a child placed ahead of it
    // would break this loop.
    for (int i = 0; i < 3; ++i)
        captions.add (dynamic_cast<juce::Label*> (row.getSegment (i)->getChildComponent (0))->getText());

    EXPECT_EQ (captions, juce::StringArray ({ "1", "2", "A" }));

    // The piece set changes between heights 26 and 27. The labelled rows further down use 22 and
    // 27, one on each side of that limit.
    EXPECT_EQ (SxSegmentButton::pieceSetPrefix (22), juce::String ("seg_small_"));
    EXPECT_EQ (SxSegmentButton::pieceSetPrefix (26), juce::String ("seg_small_"));
    EXPECT_EQ (SxSegmentButton::pieceSetPrefix (27), juce::String ("seg_phone_"));
}

TEST_F (SegmentRowTest, TooltipsAreTheDefaultOrOnePerSegment)
{
    SegmentController row (true);
    row.setSize (100, 27);
    row.defaultTooltip = "Line spacing";
    row.addSegments ("Single", 1);
    row.addSegments ("Double", 1);
    row.rebuildSegments();
    EXPECT_EQ (row.getSegment (1)->getTooltip(), juce::String ("Line spacing"));

    SegmentController perSegment (true);
    perSegment.setSize (100, 27);
    perSegment.addSegments ("1", 2);
    // Tooltips are matched to segments by the order in which they are added: the second one,
    // "Sketch", belongs to segment 1.
    perSegment.addSegmentTooltip ("Canvas");
    perSegment.addSegmentTooltip ("Sketch");
    perSegment.rebuildSegments();
    EXPECT_EQ (perSegment.getSegment (1)->getTooltip(), juce::String ("Sketch"));
}

TEST_F (SegmentRowTest, ClicksSelectAndReportButNotTheSelectedOneOrWhileDisabled)
{
    showInWindow();
    auto* row = new SegmentController (true);
    app->addAndMakeVisible (row);
    row->setBounds (10, 10, 180, 27);
    row->addSegments ("x", 3);
    row->rebuildSegments();

    RecordingRowListener listener;
    row->listener = &listener;

    // Segment 0 is selected from the start, so this click changes nothing and must stay silent.
    click (*row->getSegment (0), centreOf (*row->getSegment (0)));
    EXPECT_TRUE (listener.indices.isEmpty()) << "the selected segment again reports nothing";

    click (*row->getSegment (2), centreOf (*row->getSegment (2)));
    EXPECT_EQ (listener.indices, juce::Array<int> ({ 2 }));
    EXPECT_EQ (listener.rows[0], row);
    EXPECT_TRUE (row->getSegment (2)->selected);
    EXPECT_FALSE (row->getSegment (0)->selected);

    // The component still counts as enabled for JUCE afterwards, so isEnabled() can't be used to
    // find out whether clicks are switched off.
    sx::setEnabled (*row, false);
    EXPECT_TRUE (row->isEnabled()) << "only clicks are switched off";
    click (*row->getSegment (1), centreOf (*row->getSegment (1)));
    // Still the one report from the click on segment 2.
    EXPECT_EQ (listener.indices.size(), 1);
    EXPECT_EQ (row->getSelectedIndex(), 2);
}

TEST_F (SegmentRowTest, SetSelectedIndexClampsAndTellsNobody)
{
    auto row = makeRow (true, 180, { "a", "b", "c" });
    RecordingRowListener listener;
    row->listener = &listener;

    // Out-of-range indices go to the nearest end of the three segments: 7 becomes 2 and -4 becomes
    // 0.
    row->setSelectedIndex (7);
    EXPECT_EQ (row->getSelectedIndex(), 2);
    row->setSelectedIndex (-4);
    EXPECT_EQ (row->getSelectedIndex(), 0);
    EXPECT_TRUE (listener.indices.isEmpty());

    // With no segments there is nothing to clamp to, and the index is -1 whatever was asked for.
    SegmentController empty (true);
    empty.rebuildSegments();
    empty.setSelectedIndex (1);
    EXPECT_EQ (empty.getSelectedIndex(), -1);
}

TEST_F (SegmentRowTest, LabelledRowWritesTheFieldBeforeTellingItsListener)
{
    showInWindow();
    int style = 0;
    auto* row = new SxLabelSegmentController ("canvasStyleSegment", "Paper Style", &style, false, false);
    app->addAndMakeVisible (row);
    row->setBounds (0, 0, 256, 53);
    row->addSegments ("1", 5);
    row->rebuildSegments();

    RecordingControlListener listener;
    listener.field = &style;
    row->listener = &listener;

    auto& segments = row->getSegments();
    // With the label above, the segments start 8 in and 20 down and reach the row's right edge: 8
    // + 248 = 256.
    EXPECT_EQ (segments.getBounds(), juce::Rectangle<int> (8, 20, 248, 27));

    click (*segments.getSegment (3), centreOf (*segments.getSegment (3)));
    EXPECT_EQ (style, 3);
    ASSERT_EQ (listener.senders.size(), 1);
    EXPECT_EQ (listener.senders[0], row);
    // A 0 here would mean that the listener was told before the field was written.
    EXPECT_EQ (listener.fieldWhenTold[0], 3);

    click (*segments.getSegment (3), centreOf (*segments.getSegment (3)));
    EXPECT_EQ (listener.senders.size(), 1) << "the chosen segment again sends nothing";

    // The field is changed behind the row's back. refreshFromModel() moves the selection to it
    // without a report, so a refresh can't set off the listener's reaction to a user's choice.
    style = 1;
    row->refreshFromModel();
    EXPECT_EQ (segments.getSelectedIndex(), 1);
    EXPECT_EQ (listener.senders.size(), 1);

    style = 12;
    row->refreshFromModel();
    EXPECT_EQ (segments.getSelectedIndex(), 4) << "a stored index past the row shows the last segment";
    // The index comes from what is shown, 4, and not from the stored 12.
    EXPECT_EQ (row->getCurrentIndex(), 4);
}

TEST_F (SegmentRowTest, LabelBesideMovesTheSegmentsAndShortRowsAreLower)
{
    showInWindow();
    int field = 0;
    // The first flag puts the label beside the segments, the second lowers the segments from 27 to
    // 22.
    auto* shortRow = new SxLabelSegmentController ("a", "Alignment", &field, true, true);
    auto* longerLabel = new SxLabelSegmentController ("b", "A much longer caption", &field, true, false);

    for (auto* row : { shortRow, longerLabel })
    {
        app->addAndMakeVisible (row);
        row->setBounds (0, 0, 256, 30);
    }

    // The segments begin 5 after the measured label text, so a longer caption pushes them to the
    // right while their right edge stays at the row's end.
    EXPECT_EQ (shortRow->getSegments().getX(), shortRow->getLabel().getTextWidth() + 5);
    EXPECT_EQ (shortRow->getSegments().getRight(), 256);
    EXPECT_EQ (shortRow->getSegments().getHeight(), 22);
    EXPECT_EQ (longerLabel->getSegments().getHeight(), 27);
    EXPECT_GT (longerLabel->getSegments().getX(), shortRow->getSegments().getX());
    EXPECT_EQ (shortRow->getLabel().getY(), 3);
}

namespace
{
    // The bounds are set while the row has no segments yet, and the arrows are worked out on a
    // resize. A test that wants to see arrows therefore has to resize the returned row once more.
    // The segment width is set before rebuildSegments() so that the new segments use it.
    SxScrollingSegmentController& addScrollingRow (juce::Component& parent, int width, int segmentWidth, int count, bool centres)
    {
        auto* row = new SxScrollingSegmentController (centres);
        parent.addAndMakeVisible (row);
        row->setBounds (0, 100, width, 40);
        row->segmentWidth = segmentWidth;

        for (int i = 0; i < count; ++i)
            row->addSegmentName (i == 0 ? "Custom" : "Square");

        row->rebuildSegments();
        return *row;
    }
}

TEST_F (SegmentRowTest, ScrollingRowCentresItsSegmentsWhenTheyFit)
{
    showInWindow();
    auto& row = addScrollingRow (*app, 600, 100, 2, true);

    // Two segments of 100 need 200 of the 600 available, so the scroller is centred at 600 / 2 -
    // 100 = 200 and no arrows are needed.
    EXPECT_EQ (row.getContent()->getWidth(), 200);
    EXPECT_EQ (sx::getBoundsExpression (*row.getScroller()),
               juce::String ("(parent.width / 2) - 100.000000, 0, left + 200.000000, top + parent.height"));
    EXPECT_EQ (row.getScroller()->getBounds(), juce::Rectangle<int> (200, 0, 200, 40));
    EXPECT_FALSE (row.getLeftArrow()->isVisible());
    EXPECT_FALSE (row.getRightArrow()->isVisible());
    EXPECT_EQ (row.getSelectedIndex(), 0);

    // The position is an expression on the parent's width, so it follows a resize. Here 601 / 2 -
    // 100 = 200.5, which still gives a left edge of 200 and a width of 200.
    row.setSize (601, 40);
    EXPECT_FALSE (row.getRightArrow()->isVisible());
    EXPECT_EQ (row.getScroller()->getBounds(), juce::Rectangle<int> (200, 0, 200, 40));
}

TEST_F (SegmentRowTest, ScrollingRowShowsArrowsWhereMoreSegmentsLie)
{
    showInWindow();
    auto& row = addScrollingRow (*app, 300, 100, 6, false);
    EXPECT_FALSE (row.getRightArrow()->isVisible()) << "only a resize shows the arrows";

    row.setSize (310, 40);
    EXPECT_TRUE (row.getRightArrow()->isVisible());
    EXPECT_FALSE (row.getLeftArrow()->isVisible());
    // Six segments need 600, more than the 310 there is. The scroller leaves 30 free on each side
    // for the arrows: 310 - 60 = 250.
    EXPECT_EQ (row.getScroller()->getBounds(), juce::Rectangle<int> (30, 0, 250, 40));

    // Moving the view is followed by a resize, as that is what brings the arrows up to date. With
    // 120 scrolled away, segments now lie to the left.
    row.getScroller()->setViewPosition (120, 0);
    row.setSize (300, 40);
    EXPECT_TRUE (row.getLeftArrow()->isVisible());
}

TEST_F (SegmentRowTest, ScrollingRowReportsEveryClickAndIgnoresBadIndices)
{
    showInWindow();
    auto& row = addScrollingRow (*app, 600, 100, 3, true);
    RecordingRowListener listener;
    row.listener = &listener;

    click (*row.getSegment (0), { 50, 20 });
    click (*row.getSegment (2), { 50, 20 });
    EXPECT_EQ (listener.indices, juce::Array<int> ({ 0, 2 })) << "the selected segment reports again";

    // Unlike the plain row, this one does not clamp: 7 and -1 are dropped and the selection stays
    // at 2.
    row.setSelectedIndex (7);
    row.setSelectedIndex (-1);
    EXPECT_EQ (row.getSelectedIndex(), 2);
    EXPECT_EQ (listener.indices.size(), 2);

    sx::setEnabled (row, false);
    click (*row.getSegment (1), { 50, 20 });
    EXPECT_EQ (listener.indices.size(), 2);
}
