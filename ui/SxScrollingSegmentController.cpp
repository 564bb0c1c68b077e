/*
 * Builds a row of equally wide segments in a scroller between two arrows, and turns clicks into a
 * selection or a glide. rebuildSegments makes the components afresh from the names and ends by
 * selecting the first segment. resized chooses between a centred scroller without arrows and one
 * that leaves room for them, by comparing the content's width with the row's. A click on a segment
 * goes through select and then to the listener, while setSelectedIndex uses select alone. The
 * pointers to the scroller, the content and the arrows hold only until the next rebuild.
 */
#include "SxScrollingSegmentController.h"
#include "ControlCaption.h"
#include "SxScroller.h"
#include "SxSegmentButton.h"
#include "foundation/UiImageTable.h"

namespace
{
    juce::ImageButton* makeArrow (const juce::String& name, const juce::String& image)
    {
        auto* arrow = new juce::ImageButton (name);
        // The button keeps its own size and the images are scaled to it in proportion. The closing
        // 0.0f is the alpha threshold for hits, so transparent parts of the arrow take clicks too.
        arrow->setImages (false, true, true,
                          UiImageTable::getImage (image), 1.0f, juce::Colours::transparentBlack,
                          UiImageTable::getImage (image + "-hover"), 1.0f, juce::Colours::transparentBlack,
                          UiImageTable::getImage (image + "-down"), 1.0f, juce::Colours::transparentBlack, 0.0f);
        return arrow;
    }

    void addStrip (juce::Component& parent, const juce::String& image, const juce::String& bounds)
    {
        // A JUCE parent does not own its children: the strip lives until deleteAllChildren is
        // called on the outer component.
        auto* strip = new juce::ImageComponent();
        strip->setImage (UiImageTable::getImage (image), juce::RectanglePlacement::stretchToFit);
        parent.addAndMakeVisible (strip);
        sx::setBounds (*strip, bounds);
    }
}

SxScrollingSegmentController::SxScrollingSegmentController (bool centres)
    : centresScroller (centres)
{
}

SxScrollingSegmentController::~SxScrollingSegmentController()
{
    deleteCaptions();

    if (outer != nullptr)
        outer->deleteAllChildren();
}

void SxScrollingSegmentController::deleteCaptions()
{
    // A segment, a plain button, does not delete the caption it shows.
    for (auto* button : buttons)
        button->deleteAllChildren();
}

void SxScrollingSegmentController::rebuildSegments()
{
    // The captions are reached through the buttons array, so they have to go before it is cleared.
    deleteCaptions();

    if (outer != nullptr)
    {
        outer->deleteAllChildren();
        outer.reset();
    }

    buttons.clear();
    // Without this reset the select at the end would unmark a segment of the previous row.
    selectedButton = nullptr;

    const int H = getHeight();
    const int n = names.size();

    outer = std::make_unique<juce::Component>();
    addAndMakeVisible (*outer);
    sx::setBounds (*outer, "0, 0, left + parent.width, top + parent.height");

    scroller = new SxScroller ("SxScrollingSegementControllerScroller");
    outer->addAndMakeVisible (scroller);
    scroller->setComponentID ("PresetScrollerComponent");
    scroller->setInterceptsMouseClicks (true, true);
    sx::setBounds (*scroller, "40, 0, left + parent.width-80, top + parent.height");
    scroller->setScrollBarsShown (false, true);
    scroller->horizontal = true;
    scroller->callback = this;
    // The strips and arrows are added later and would otherwise lie in front of the scroller,
    // where the full-height strip could take the mouse from the segments.
    scroller->setAlwaysOnTop (true);
    scroller->setScrollBarThickness (0);

    content = new juce::Component();
    // The true flag hands the content to the scroller, which deletes it, so it must not be deleted
    // here as well.
    scroller->setViewedComponent (content, true);
    content->setSize (segmentWidth * n, H);
    content->addMouseListener (scroller, true);
    content->setVisible (true);

    addStrip (*outer, "ui_butn-bar_shadowtop", "1, 0, left + parent.width - 2, top + 2");
    addStrip (*outer, "ui_butn-bar_shadowbottom", "1, 0 + " + juce::String (H) + ", left + parent.width - 2, top + 2");
    addStrip (*outer, "ui_butn-bar_preset", "1, 0, left + parent.width - 2, top + " + juce::String (H));

    leftArrow = makeArrow ("leftArrowButton", "tool_arrowL");
    rightArrow = makeArrow ("rightArrowButton", "tool_arrowR");

    for (auto* arrow : { leftArrow, rightArrow })
    {
        outer->addAndMakeVisible (arrow);
        arrow->addListener (this);
    }

    sx::setBounds (*leftArrow, "0, 0, left + 30, top + " + juce::String (H));
    sx::setBounds (*rightArrow, "parent.width-30, 0, left + 30, top + " + juce::String (H));
    leftArrow->setVisible (false);
    rightArrow->setVisible (false);

    for (int i = 0; i < n; ++i)
    {
        // The segment is named after its index, and buttonClicked reads the index back from that
        // name.
        auto* button = SxSegmentButton::create (i, n);
        button->ownerRow = this;
        content->addAndMakeVisible (button);
        button->setBounds (i * segmentWidth, 0, segmentWidth, H);
        button->addListener (this);
        button->toFront (false);
        addSegmentCaption (*button, names[i], 12.0f, segmentWidth);
        buttons.add (button);
    }

    // The centred scroller is exactly as wide as the content and replaces the 40-pixel margins set
    // above: content 250 wide in a row of 400 starts at 200 - 125 = 75.
    if (centresScroller)
    {
        const double contentWidth = (double) content->getWidth();
        sx::setBounds (*scroller, juce::String::formatted ("(parent.width / 2) - %f, 0, left + %f, top + parent.height",
                                                           contentWidth / 2.0, contentWidth));
    }

    // The first selection is silent, since select does not tell the listener.
    if (n > 0)
        select (buttons.getFirst());
}

void SxScrollingSegmentController::resized()
{
    // A size can be set before rebuildSegments has run, when there is nothing to lay out.
    if (outer == nullptr || content == nullptr)
        return;

    const int cw = content->getWidth();
    const int scrollerHeight = scroller->getHeight();

    // The 60 pixels are the two arrows of 30. Content 250 wide is centred without arrows in a row
    // of 311; at 310 the test fails and the scroller gets the 250 pixels between the arrows.
    if (cw < getWidth() - 60)
    {
        leftArrow->setVisible (false);
        rightArrow->setVisible (false);
        sx::setBounds (*scroller, "(parent.width / 2) - (width / 2), 0, left + " + juce::String (cw)
                                      + ", top + " + juce::String (scrollerHeight));
        return;
    }

    const auto view = scroller->getViewArea();
    rightArrow->setVisible (view.getRight() < cw);
    leftArrow->setVisible (view.getX() != 0);
    sx::setBounds (*scroller, "30, 0, left + parent.width-60, top + " + juce::String (scrollerHeight));
}

void SxScrollingSegmentController::setSelectedIndex (int index)
{
    if (juce::isPositiveAndBelow (index, buttons.size()))
        select (buttons[index]);
}

void SxScrollingSegmentController::select (SxSegmentButton* button)
{
    // The pointer goes by reference, so moveSelection updates selectedButton itself.
    SxSegmentButton::moveSelection (selectedButton, button);
}

void SxScrollingSegmentController::buttonClicked (juce::Button* button)
{
    // The flag stops the arrows as well as the segments.
    if (! clicksEnabled || button == nullptr)
        return;

    // The arrows page the strip along; they choose nothing.
    if (button == leftArrow || button == rightArrow)
    {
        // A click pages by one full view width: from position 100 with a view 240 wide, the right
        // arrow aims at 340 and the left one at -140.
        const int step = scroller->getViewWidth() * (button == leftArrow ? -1 : 1);
        scroller->animateScrollTo ({ scroller->getViewPositionX() + step, 0 }, false, true);
        return;
    }

    const int index = button->getName().getIntValue();

    // A name without digits reads as 0, so the range check alone would take a foreign button for
    // segment 0; comparing the pointers rules that out.
    if (! juce::isPositiveAndBelow (index, buttons.size()) || button != buttons[index])
        return;

    select (buttons[index]);

    // The selection has already moved, so a listener that asks getSelectedIndex gets the new
    // index.
    if (listener != nullptr)
        listener->segmentSelected (index, nullptr);
}
