/*
 * Keeps an ordered list of rows and turns it into positions from top to bottom, either at once or
 * as a timed fade and slide. Adding, inserting and removing change the list and the per-row
 * settings keyed by pointer; the stack itself moves when a layout pass runs. layoutControls
 * rebuilds the children and places them directly. Visibility changes are recorded with
 * registerControl and carried out by applyRegisteredVisibility, whose timers lead through
 * timerCallback into animatedLayoutPass. Each pass leaves its sum in contentHeight, which an outer
 * controller reads when it measures a nested one, so a pass must run before that value is used.
 */
#include "SxLayoutController.h"
#include "SxLayoutComponent.h"
#include "SxLayoutControllerCombinedComponent.h"
#include "SxComponentAdditions.h"
#include "SxSlider.h"

namespace
{
    constexpr int rowHeightForEmptyControl = 45;

    bool isShownNow (const juce::Component& control)
    {
        // The fades work through alpha, so a row that is visible but fully transparent counts as
        // hidden. Parents are not consulted: a row inside a hidden page can still count as shown.
        return control.isVisible() && control.getAlpha() > 0.0f;
    }

    int maxHeightOf (std::initializer_list<juce::Component*> parts)
    {
        int height = 0;

        for (auto* part : parts)
            height = juce::jmax (height, part->getHeight());

        return height;
    }
}

SxLayoutController::SxLayoutController (int gap)
    : rowGap (gap)
{
}

SxLayoutController::~SxLayoutController()
{
    // Timers and animations end before the rows are deleted, so no pending step can reach a
    // deleted row. A control that was listed but has not become a child is not deleted here.
    for (auto id : { slideAndShowTimerId, fadeInTimerId, slideTimerId, finishTimerId })
        stopTimer (id);

    animator.cancelAllAnimations (true);
    deleteAllChildren();
}

//==============================================================================
int SxLayoutController::getSpacingBefore (const juce::Component* control) const
{
    auto entry = spacingBefore.find (control);
    return entry != spacingBefore.end() ? entry->second : 0;
}

int SxLayoutController::getSpacingAfter (const juce::Component* control) const
{
    auto entry = spacingAfter.find (control);
    return entry != spacingAfter.end() ? entry->second : 0;
}

bool SxLayoutController::keepsOwnBounds (const juce::Component* control) const
{
    auto entry = keepOwnBoundsFlags.find (control);
    return entry != keepOwnBoundsFlags.end() && entry->second;
}

void SxLayoutController::forgetControl (const juce::Component* control)
{
    // A later control may be allocated at the same address: nothing of this
    // one may carry over to it.
    spacingBefore.erase (control);
    spacingAfter.erase (control);
    keepOwnBoundsFlags.erase (control);
}

void SxLayoutController::insertAt (int index, juce::Component* control, bool keepOwnBounds)
{
    if (control == nullptr)
        return;

    if (keepOwnBounds)
        keepOwnBoundsFlags[control] = true;

    // JUCE appends when the index is negative, which is how -1 comes to mean the end of the list.
    // Duplicates are not filtered, so a control inserted twice adds its height twice.
    controls.insert (index, control);
}

void SxLayoutController::addControl (juce::Component* control, bool keepOwnBounds)
{
    insertAt (-1, control, keepOwnBounds);
}

void SxLayoutController::addControlFlagged (juce::Component* control)
{
    insertAt (-1, control, false);
}

void SxLayoutController::removeControl (juce::Component* control)
{
    if (control == nullptr)
        return;

    // The control is neither deleted nor detached here. If it is already a child it remains one
    // until the next layoutControls, and after that the destructor no longer deletes it.
    controls.removeAllInstancesOf (control);
    forgetControl (control);
}

void SxLayoutController::addFullWidthControl (juce::Component* control, bool keepOwnBounds)
{
    if (control == nullptr)
        return;

    control->setPositioner (nullptr);

    // In a controller 300 wide, a control of height 0 ends up 300 x 45 and one of height 20 ends
    // up 300 x 20. The width is the one the controller has at the time of the call.
    if (control->getHeight() == 0)
        control->setSize (getWidth(), rowHeightForEmptyControl);

    control->setSize (getWidth(), control->getHeight());
    addControl (control, keepOwnBounds);
}

void SxLayoutController::addControlPair (juce::Component* first, juce::Component* second, bool keepOwnBounds)
{
    if (first == nullptr || second == nullptr)
        return;

    auto* pair = new SxLayoutControllerCombinedComponent();
    // The row takes its height from the taller part, so both parts need their heights before the
    // call. The expressions follow the row's width: at 300 the first part spans 0 to 145 and the
    // second 155 to 300, leaving a gap of 10.
    pair->setSize (253, maxHeightOf ({ first, second }));
    pair->addAndMakeVisible (first);
    pair->addAndMakeVisible (second);
    sx::setBounds (*first, juce::String::formatted ("0, 0, left + (parent.width/2) - 5, top + %d", first->getHeight()));
    sx::setBounds (*second, juce::String::formatted ("(parent.width/2) + 5, 0, left + parent.width - left, top + %d",
                                                          second->getHeight()));
    addControl (pair, keepOwnBounds);
}

void SxLayoutController::addControlTriple (juce::Component* first, juce::Component* second, juce::Component* third,
                                           bool keepOwnBounds)
{
    if (first == nullptr || second == nullptr || third == nullptr)
        return;

    auto* triple = new SxLayoutControllerCombinedComponent();
    // The heights are read before the expressions below replace them: each part is then 34 high,
    // from 10 to 44. At a row width of 300 the parts span 0 to 105, 105 to 200 and 200 to 300.
    triple->setSize (253, maxHeightOf ({ first, second, third }));
    triple->addAndMakeVisible (first);
    triple->addAndMakeVisible (second);
    triple->addAndMakeVisible (third);
    sx::setBounds (*first, "0, 10, left + parent.width - (parent.width / 3 * 2) + 5, top + 34");
    sx::setBounds (*second, "5 + (parent.width / 3), 10, left + parent.width - 5 - (parent.width / 3 * 2), top +\t34");
    sx::setBounds (*third, "(parent.width / 3 * 2), 10, left + parent.width - (parent.width / 3 * 2), top + 34");
    addControl (triple, keepOwnBounds);
}

void SxLayoutController::insertControlAfter (juce::Component* control, juce::Component* anchor, bool keepOwnBounds)
{
    const int index = controls.indexOf (anchor);
    // An unknown anchor gives index -1, and adding 1 to that would put the control at the front;
    // the test sends it to the end instead.
    insertAt (index >= 0 ? index + 1 : -1, control, keepOwnBounds);
}

void SxLayoutController::insertControlBefore (juce::Component* control, juce::Component* anchor, bool keepOwnBounds)
{
    // Directly in front of the anchor, as the name says.
    const int index = controls.indexOf (anchor);
    insertAt (index, control, keepOwnBounds);
}

void SxLayoutController::insertControlAtFront (juce::Component* control, bool keepOwnBounds)
{
    insertAt (0, control, keepOwnBounds);
}

void SxLayoutController::clearControls()
{
    // Rows that are already children stay so until the next layoutControls detaches them; if the
    // controller is destroyed before that, they are deleted with it.
    controls.clear();
    spacingBefore.clear();
    spacingAfter.clear();
    keepOwnBoundsFlags.clear();
}

void SxLayoutController::setSpacingBefore (juce::Component* control, int pixels)
{
    if (control != nullptr)
        spacingBefore[control] = pixels;
}

void SxLayoutController::setSpacingAfter (juce::Component* control, int pixels)
{
    if (control != nullptr)
        spacingAfter[control] = pixels;
}

SxSlider* SxLayoutController::findSliderByName (const juce::String& text)
{
    // Just the rows themselves are searched, so a slider inside a pair or triple is not found. The
    // match is a case-sensitive substring test.
    for (auto* control : controls)
        if (auto* slider = dynamic_cast<SxSlider*> (control); slider != nullptr && control->getName().contains (text))
            return slider;

    return nullptr;
}

juce::Component* SxLayoutController::findControlWithName (const juce::String& text)
{
    for (auto* control : controls)
        if (control->getName().contains (text))
            return control;

    return nullptr;
}

//==============================================================================
void SxLayoutController::setRowExpression (juce::Component& control, int top)
{
    if (! keepsOwnBounds (&control) || sx::getBoundsExpression (control).isEmpty())
    {
        control.setPositioner (nullptr);

        if (control.getHeight() == 0)
            control.setSize (control.getWidth(), rowHeightForEmptyControl);

        sx::setBounds (control, juce::String::formatted ("0, %d, left + parent.width, top + %d", top, control.getHeight()));
        return;
    }

    // The expression lists left, top, right and bottom, and the second piece is replaced. With top
    // 20, "10, 0, left + 100, top + 30" keeps its left edge and size but starts at 20. The bottom
    // has to be written relative to top, or the height would change with the position. An
    // expression that does not split into four pieces is left as it is.
    auto pieces = juce::StringArray::fromTokens (sx::getBoundsExpression (control), ",", {});

    if (pieces.size() == 4)
        sx::setBounds (control, pieces[0] + ", " + juce::String (top) + ", " + pieces[2] + ", " + pieces[3]);
}

void SxLayoutController::layoutControls()
{
    // This detaches the children without deleting them, so controls dropped from the list since
    // the last pass do not linger. Adding the rest back in list order also restores their z-order.
    removeAllChildren();
    contentHeight = 0;
    // The height summed here is overwritten below. The call matters because it makes nested
    // containers lay themselves out before their heights are read.
    layoutControlsFiltered (true);

    int y = topMargin;

    for (auto* control : controls)
    {
        addAndMakeVisible (control);
        const int top = y + getSpacingBefore (control);
        control->setTopLeftPosition (0, top);
        setRowExpression (*control, top);

        // A row faded out to nothing takes no room, its spacing before included.
        if (control->getAlpha() != 0.0f)
            y = top + control->getHeight() + getSpacingAfter (control) + rowGap;
    }

    contentHeight = y;
}

int SxLayoutController::measuredHeightOf (juce::Component* control)
{
    if (auto* nestedContainer = dynamic_cast<SxLayoutComponent*> (control))
    {
        auto* nested = nestedContainer->getController();

        if (nested == nullptr || nested->getControls().isEmpty())
            return control->getHeight();

        // The nested container has to be laid out first, since its controller's content height is
        // only as recent as its last pass. This makes measuring recursive through nested
        // containers.
        nestedContainer->layoutAndResize();
        return nested->getContentHeight();
    }

    if (auto* nested = dynamic_cast<SxLayoutController*> (control))
    {
        nested->layoutControlsFiltered (true);
        return nested->getContentHeight();
    }

    return control->getHeight();
}

int SxLayoutController::layoutControlsFiltered (bool applyExclusions)
{
    contentHeight = 0;
    int y = topMargin;

    for (auto* control : controls)
    {
        if (applyExclusions && excluded.contains (control))
            continue;

        // The gap is added after the last row too: with a top margin of 10, a gap of 5 and rows of
        // 30 and 45, the sum is 95. Alpha plays no part here, so a transparent row counts unless
        // it is excluded.
        y += getSpacingBefore (control) + measuredHeightOf (control) + getSpacingAfter (control) + rowGap;
    }

    contentHeight = y;
    return controls.size();
}

//==============================================================================
void SxLayoutController::registerControl (juce::Component* control, bool show)
{
    if (control == nullptr)
        return;

    // This comes before the early return below because a row that is already hidden needs no fade
    // but must still be left out of the measuring.
    if (! show)
        excluded.addIfNotAlreadyThere (control);

    if (isShownNow (*control) == show)
        return;

    registeredChanges.push_back ({ control, show });
}

void SxLayoutController::clearRegisteredControls()
{
    registeredChanges.clear();
    excluded.clear();
}

int SxLayoutController::stepInterval() const noexcept
{
    // Up to 299 ms the next step waits for the whole duration; longer animations overlap with it
    // for their last 250 ms. So 299 gives 299, but 300 gives 50.
    return duration <= 299 ? duration : duration - 250;
}

void SxLayoutController::applyRegisteredVisibility (int durationMs, bool relayout)
{
    // Stopping the timers breaks off a run still in progress. Its changes stay registered, because
    // the finish step has not cleared them, and are handled again together with the new ones.
    for (auto id : { unusedTimerId, slideAndShowTimerId, fadeInTimerId, slideTimerId, finishTimerId })
        stopTimer (id);

    duration = durationMs;

    if (registeredChanges.empty())
    {
        if (relayout)
            startTimer (slideTimerId, juce::jmax (1, stepInterval()));

        return;
    }

    appearing.clear();
    disappearing.clear();

    for (auto& change : registeredChanges)
    {
        auto* control = change.control.getComponent();

        if (control == nullptr)
            continue;

        const bool shown = isShownNow (*control);

        if (change.show && ! shown)
        {
            appearing.add (control);
            // The row starts transparent so that it can take its place during the slide and become
            // visible only with the later fade.
            control->setAlpha (0.0f);
        }
        else if (! change.show && shown)
        {
            disappearing.add (control);
        }
    }

    // Durations this short are carried out in full before returning, without starting a timer.
    if (duration <= 5)
    {
        for (auto& change : registeredChanges)
        {
            if (auto* control = change.control.getComponent())
            {
                control->setAlpha (change.show ? 1.0f : 0.0f);

                // A row an earlier fade left hidden must come back too.
                if (change.show)
                    control->setVisible (true);
            }
        }

        animatedLayoutPass (0, 9);
        return;
    }

    if (! disappearing.isEmpty())
        for (auto& change : registeredChanges)
            if (auto* control = change.control.getComponent(); control != nullptr && ! change.show)
                animator.fadeOut (control, duration);

    // With a duration of 300, rows that only disappear let the slide start after 55 ms. If others
    // appear as well, the slide waits 250 ms so the fade-out is nearly done; if rows only appear,
    // it starts after 1 ms.
    if (appearing.isEmpty())
        startTimer (slideTimerId, stepInterval() + 5);
    else if (! disappearing.isEmpty())
        startTimer (slideAndShowTimerId, juce::jmax (1, duration - 50));
    else
        startTimer (slideAndShowTimerId, 1);
}

void SxLayoutController::timerCallback (int timerId)
{
    // A JUCE timer repeats until it is stopped, so stopping it first makes each step run once. The
    // step then starts its successor.
    stopTimer (timerId);

    switch (timerId)
    {
        case slideAndShowTimerId:
            animatedLayoutPass (duration, 10);
            startTimer (fadeInTimerId, juce::jmax (1, stepInterval()));
            break;

        case fadeInTimerId:
            for (auto& change : registeredChanges)
            {
                auto* control = change.control.getComponent();

                if (control == nullptr || ! change.show)
                    continue;

                if (duration > 0)
                    animator.fadeIn (control, duration);
                else
                    control->setAlpha (1.0f);
            }

            startTimer (finishTimerId, juce::jmax (1, stepInterval()));
            break;

        case slideTimerId:
            animatedLayoutPass (duration, 9);
            startTimer (finishTimerId, juce::jmax (1, stepInterval()));
            break;

        case finishTimerId:
            clearRegisteredControls();
            break;

        default:
            break;
    }
}

bool SxLayoutController::takesPartInAnimatedPass (juce::Component* control) const
{
    if (appearing.contains (control))
        return true;

    if (dynamic_cast<SxLayoutControllerCombinedComponent*> (control) != nullptr)
    {
        bool anyAppearing = false, anyShown = false, anyDisappearing = false;

        for (auto* part : control->getChildren())
        {
            anyAppearing |= appearing.contains (part);
            anyShown |= isShownNow (*part);
            anyDisappearing |= disappearing.contains (part);
        }

        // One part on its way out takes the whole pair or triple out of the stack, even if another
        // part is still shown, unless some part is appearing.
        if (! anyAppearing && (! anyShown || anyDisappearing))
            return false;
    }

    return isShownNow (*control) && ! disappearing.contains (control);
}

void SxLayoutController::animatedLayoutPass (int durationMs, int easingType)
{
    contentHeight = 0;
    layoutControlsFiltered (true);
    int y = topMargin;

    for (auto* control : controls)
    {
        if (! takesPartInAnimatedPass (control))
            continue;

        const int top = y + getSpacingBefore (control);
        juce::Rectangle<int> target;

        if (! keepsOwnBounds (control) || sx::getBoundsExpression (*control).isEmpty())
        {
            control->setPositioner (nullptr);

            if (control->getHeight() == 0)
                control->setSize (control->getWidth(), rowHeightForEmptyControl);

            target = { 0, top, getWidth(), control->getHeight() };
        }
        else
        {
            // A row with its own bounds keeps its x position and width; only its top follows the
            // stack.
            target = { control->getX(), top, control->getWidth(), control->getHeight() };
        }

        if (durationMs > 5)
            animator.animateComponent (control, target, control->getAlpha(), durationMs, false, easingType, 0.5, 0.5);
        else
            control->setBounds (target);

        y = top + control->getHeight() + getSpacingAfter (control) + rowGap;
    }

    // This is the height the stack will have once the slide has ended, already stored while the
    // rows are still moving.
    contentHeight = y;
}
