/*
 * Stacks titled cards in a scrolling column. addSection wraps the content in a card and lays the
 * column out again, as a resize does. The layout places cards by their preferred heights and then
 * sizes the column, which tells the viewport how far it can scroll.
 */
#include "GalleryPage.h"
#include "GalleryStyle.h"

struct GalleryPage::Card : juce::Component
{
    Card (const juce::String& cardTitle, const juce::String& cardNote, juce::Component* cardContent, int height)
        : title (cardTitle), note (cardNote), content (cardContent), contentHeight (height)
    {
        // The content must not be null. The card owns it from here on.
        addAndMakeVisible (*content);
    }

    void paint (juce::Graphics& g) override
    {
        const auto area = getLocalBounds().toFloat();
        g.setColour (gallery::cardColour);
        g.fillRoundedRectangle (area, 6.0f);
        g.setColour (gallery::cardEdgeColour);
        g.drawRoundedRectangle (area.reduced (0.5f), 6.0f, 1.0f);

        g.setColour (gallery::headingColour);
        g.setFont (gallery::headingFont());
        g.drawText (title.toUpperCase(), 20, 14, getWidth() - 40, 16, juce::Justification::centredLeft);

        if (note.isNotEmpty())
        {
            g.setColour (gallery::noteColour);
            g.setFont (gallery::noteFont());
            g.drawText (note, 20, 14, getWidth() - 40, 16, juce::Justification::centredRight);
        }
    }

    void resized() override
    {
        content->setBounds (20, headerHeight, getWidth() - 40, contentHeight);
    }

    // Content of 240 gives a card of 44 + 240 + 20 = 304.
    int getPreferredHeight() const   { return headerHeight + contentHeight + 20; }

    static constexpr int headerHeight = 44;
    juce::String title, note;
    std::unique_ptr<juce::Component> content;
    int contentHeight;
};

GalleryPage::GalleryPage (const juce::String& pageTitle)
{
    setName (pageTitle);
    // False keeps the viewport from deleting the column, which is a member.
    viewport.setViewedComponent (&column, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (8);
    addAndMakeVisible (viewport);
}

// Defined here because destroying the cards needs the full Card type, which the header only
// declares.
GalleryPage::~GalleryPage() = default;

void GalleryPage::addSection (const juce::String& title, const juce::String& note, juce::Component* content, int height)
{
    auto* card = cards.add (new Card (title, note, content, height));
    column.addAndMakeVisible (card);
    layoutColumn();
}

void GalleryPage::resized()
{
    viewport.setBounds (getLocalBounds());
    layoutColumn();
}

void GalleryPage::layoutColumn()
{
    // A page 1200 wide gives cards of 1100 at x 50; one 800 wide gives 752 at x 24.
    const int width = juce::jmin (cardWidth, juce::jmax (0, getWidth() - 48));
    const int x = juce::jmax (24, (getWidth() - width) / 2);
    int y = 24;

    for (auto* card : cards)
    {
        card->setBounds (x, y, width, card->getPreferredHeight());
        y = card->getBottom() + 20;
    }

    // y already includes the 20 pixel gap after the last card, so 4 more makes the bottom margin
    // 24, like the top.
    column.setSize (juce::jmax (1, getWidth()), y + 4);
}
