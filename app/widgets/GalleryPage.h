#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One page of the gallery: a scrolling column of titled cards. Section
// functions add their cards with addSection; the page owns what it is given.
class GalleryPage : public juce::Component
{
public:
    explicit GalleryPage (const juce::String& pageTitle);
    ~GalleryPage() override;

    // A card of the given content height; the content fills the card's width.
    void addSection (const juce::String& title, const juce::String& note, juce::Component* content, int height);

    void resized() override;

    static constexpr int cardWidth = 1100;

private:
    struct Card;
    juce::Viewport viewport;
    juce::Component column;
    juce::OwnedArray<Card> cards;

    void layoutColumn();
};
