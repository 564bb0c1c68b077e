#pragma once

namespace juce { template <typename ValueType> class Rectangle; }
class SxScroller;

// Told by a scroller whenever the visible part of its content changes.
class SxScrollerCallback
{
public:
    virtual ~SxScrollerCallback() = default;

    virtual void visibleAreaChanged (SxScroller* scroller, const juce::Rectangle<int>& visibleArea) = 0;
};
