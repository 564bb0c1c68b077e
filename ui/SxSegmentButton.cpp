/*
 * Creates the segments of a row, moves the selection mark between them and paints them. create
 * picks the kind by place, and each kind's paintButton hands its cap names to the shared
 * paintPieces. There the height chooses the image set, and a pressed or selected state chooses the
 * active pieces over the plain ones.
 */
#include "SxSegmentButton.h"
#include "foundation/UiImageTable.h"

SxSegmentButton::SxSegmentButton (const juce::String& name)
    : juce::Button (name)
{
    setName (name);
    repaint();
}

juce::String SxSegmentButton::pieceSetPrefix (int height)
{
    return height < 27 ? "seg_small_" : "seg_phone_";
}

SxSegmentButton* SxSegmentButton::create (int index, int count)
{
    const auto name = juce::String (index);

    if (index == 0)
        return new SxSegmentLeftButton (name);

    if (index == count - 1)
        return new SxSegmentRightButton (name);

    return new SxSegmentCenterButton (name);
}

void SxSegmentButton::moveSelection (SxSegmentButton*& current, SxSegmentButton* next)
{
    if (next == current)
        return;

    // Either pointer may be null: a null current means nothing was marked yet, and a null next
    // just clears the mark.
    if (current != nullptr)
    {
        current->selected = false;
        current->repaint();
    }

    current = next;

    if (current != nullptr)
    {
        current->selected = true;
        current->repaint();
    }
}

void SxSegmentButton::paintPieces (juce::Graphics& g, const Pieces& pieces, bool isButtonDown, bool isRightSegment)
{
    const auto prefix = pieceSetPrefix (getHeight());
    const bool active = isButtonDown || selected;

    // A segment without an owner row is not dimmed.
    float opacity = (ownerRow != nullptr && ! ownerRow->isEnabled()) ? 0.4f : 1.0f;

    if (isRightSegment && selected)
        opacity = 1.0f;

    const auto left   = UiImageTable::getImage (prefix + (active ? pieces.activeLeft : pieces.left));
    const auto middle = UiImageTable::getImage (prefix + (active ? "center_active" : "center"));
    const auto right  = UiImageTable::getImage (prefix + (active ? pieces.activeRight : pieces.right));

    // Source sizes are those of the plain pieces; the active ones match them.
    auto drawInto = [&g] (const juce::Image& image, int x, int w, int h)
    {
        // A piece whose image is not valid is left out, and a segment 12 pixels wide or less has
        // no middle to draw.
        if (image.isValid() && w > 0)
            g.drawImage (image, x, 0, w, h, 0, 0, image.getWidth(), image.getHeight());
    };

    g.setOpacity (opacity);
    const int w = getWidth(), h = getHeight();
    // The caps take 6 pixels at each end, so a segment 50 wide stretches its middle over 38, from
    // 6 to 44.
    drawInto (middle, 6, w - 12, h);
    drawInto (left, 0, 6, h);
    drawInto (right, w - 6, 6, h);
}

void SxSegmentLeftButton::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    // The active names have a hyphen here and an underscore in the other two kinds. They are
    // lookup keys, so evening them out would ask the table for different images.
    paintPieces (g, { "L_left", "L_right", "L_left-active", "L_right-active" }, isButtonDown, false);
}

void SxSegmentCenterButton::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    paintPieces (g, { "C_left", "C_right", "C_left_active", "C_right_active" }, isButtonDown, false);
}

void SxSegmentRightButton::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    paintPieces (g, { "R_left", "R_right", "R_left_active", "R_right_active" }, isButtonDown, true);
}
