/*
 * Draws a button from a left cap, a stretched middle and a right cap. loadPieces decides which
 * slices the resting button uses by copying the active ones over the plain ones, so painting only
 * has to ask whether the button is pressed. A change of the enabled state has to load them again.
 */
#include "SxThreeImageButton.h"
#include "SxButtonCaption.h"
#include "foundation/UiImageTable.h"

SxThreeImageButton::SxThreeImageButton (const juce::String& name, const juce::String& labelText, bool isHighlighted)
    : juce::Button (name), highlighted (isHighlighted), text (labelText)
{
    setName (name);
    loadPieces();

    if (text.isNotEmpty())
        label = sx::addButtonCaption (*this, text);

    repaint();
}

SxThreeImageButton::~SxThreeImageButton() = default;

void SxThreeImageButton::loadPieces()
{
    // The plain slices are fetched anew each time, because an earlier call may have overwritten
    // them with the active ones.
    plainPieces[0] = UiImageTable::getImage ("Button_Cyan_Left");
    plainPieces[1] = UiImageTable::getImage ("Button_Cyan_Center");
    plainPieces[2] = UiImageTable::getImage ("Button_Cyan_Right");
    activePieces[0] = UiImageTable::getImage ("Button_Cyan_Left_Active");
    activePieces[1] = UiImageTable::getImage ("Button_Cyan_Center_Active");
    activePieces[2] = UiImageTable::getImage ("Button_Cyan_Right_Active");

    restingOnActivePieces = highlighted && isEnabled();

    if (restingOnActivePieces)
        for (int i = 0; i < 3; ++i)
            plainPieces[i] = activePieces[i];
}

void SxThreeImageButton::setEnabled (bool shouldBeEnabled)
{
    // The base class goes first, since loadPieces reads isEnabled.
    juce::Button::setEnabled (shouldBeEnabled);
    loadPieces();
    repaint();
}

void SxThreeImageButton::paintButton (juce::Graphics& g, bool isOver, bool isDown)
{
    const auto* pieces = isDown ? activePieces : plainPieces;
    // Only hovering gives full opacity; at rest and while pressed it is 0.9.
    const float opacity = (isOver && ! isDown) ? 1.0f : 0.9f;

    // The plain slices set the layout even while the active ones are drawn, so the caps do not
    // shift on a press.
    const auto bounds = pieceBounds (getWidth(), getHeight(), plainPieces[0].getWidth(), plainPieces[2].getWidth());

    g.setOpacity (opacity);

    for (size_t i = 0; i < bounds.size(); ++i)
        if (pieces[i].isValid())
            g.drawImage (pieces[i], bounds[i].getX(), bounds[i].getY(), bounds[i].getWidth(), bounds[i].getHeight(),
                         0, 0, pieces[i].getWidth(), pieces[i].getHeight());
}

std::array<juce::Rectangle<int>, 3> SxThreeImageButton::pieceBounds (int width, int height, int leftImageWidth, int rightImageWidth)
{
    // The slices are double density: the caps take half their pixel width.
    const int leftWidth = leftImageWidth / 2;
    const int rightWidth = rightImageWidth / 2;

    // For a width of 100 and cap images 12 pixels wide, the caps take 6 each: the middle starts at
    // 6, is 100 - 12 = 88 wide and meets the right cap at 94.
    return { juce::Rectangle<int> (0, 0, leftWidth, height),
             juce::Rectangle<int> (leftWidth, 0, width - 12, height),
             juce::Rectangle<int> (width - rightWidth, 0, rightWidth, height) };
}
