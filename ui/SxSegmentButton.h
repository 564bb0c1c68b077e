#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One segment of a segment row, drawn from three compiled-in pieces (left
// cap, stretched middle, right cap); the three kinds differ only in their
// caps. The caption is a child label.
class SxSegmentButton : public juce::Button
{
public:
    explicit SxSegmentButton (const juce::String& name);

    bool selected = false;
    // The row that owns the segment; its enabled state dims the segment.
    juce::Component* ownerRow = nullptr;

    // The piece set a segment of this height uses: "seg_small_" below 27
    // pixels, otherwise "seg_phone_".
    static juce::String pieceSetPrefix (int height);

    // A new segment for place index of count: the left one first, the right
    // one last (from two segments on), a middle one otherwise; named index.
    static SxSegmentButton* create (int index, int count);

    // Moves the selection mark from current to next; both repaint.
    static void moveSelection (SxSegmentButton*& current, SxSegmentButton* next);

protected:
    struct Pieces { const char* left; const char* right; const char* activeLeft; const char* activeRight; };

    void paintPieces (juce::Graphics&, const Pieces& pieces, bool isButtonDown, bool isRightSegment);
};

class SxSegmentLeftButton : public SxSegmentButton
{
public:
    using SxSegmentButton::SxSegmentButton;
    void paintButton (juce::Graphics&, bool isMouseOver, bool isButtonDown) override;
};

class SxSegmentCenterButton : public SxSegmentButton
{
public:
    using SxSegmentButton::SxSegmentButton;
    void paintButton (juce::Graphics&, bool isMouseOver, bool isButtonDown) override;
};

class SxSegmentRightButton : public SxSegmentButton
{
public:
    using SxSegmentButton::SxSegmentButton;
    void paintButton (juce::Graphics&, bool isMouseOver, bool isButtonDown) override;
};
