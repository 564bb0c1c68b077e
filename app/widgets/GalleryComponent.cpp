/*
 * Builds the pages from a table of section functions and switches between them with header tabs.
 * The constructor runs each page's functions and adds a tab at the same index, and showPage relies
 * on the two lists matching. It also registers itself as the app component, so modal panels come
 * through here and set whether the canvas takes input.
 */
#include "GalleryComponent.h"
#include "GallerySections.h"
#include "GalleryStyle.h"

namespace
{
    struct PageContents
    {
        const char* title;
        // Run in the order listed, so on the Panels page the frames come above the menus.
        std::vector<void (*) (GalleryPage&)> sections;
    };

    // One line a page: add an area's page (or its function to a page) here.
    std::vector<PageContents> galleryPages()
    {
        return {
            { "Display",  { addDisplaySections } },
            { "Buttons",  { addButtonsSections } },
            { "Panels",   { addPanelsSections, addMenusSections } },
            { "Motion",   { addMotionSections } },
            { "Controls", { addControlsSections } },
            { "Containers", { addContainersSections } },
            { "Canvas",   { addCanvasSections } },
            { "Drawing Layers", { addDrawingLayersSections } },
        };
    }
}

// A click just calls onChoose. The toggle state that marks a tab as selected is set by showPage,
// so the mark follows the page shown.
class GalleryComponent::Tab : public juce::Button
{
public:
    Tab (const juce::String& text, std::function<void()> onChoose) : juce::Button (text)
    {
        onClick = std::move (onChoose);
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    void paintButton (juce::Graphics& g, bool isOver, bool) override
    {
        const bool selected = getToggleState();
        g.setColour (selected ? juce::Colours::white : (isOver ? juce::Colour (0xffcfcfcf) : juce::Colour (0xff8c8c8c)));
        g.setFont (juce::Font (13.5f, selected ? juce::Font::bold : juce::Font::plain));
        g.drawText (getName(), getLocalBounds(), juce::Justification::centred);

        if (selected)
        {
            g.setColour (gallery::accentColour);
            g.fillRect (8, getHeight() - 2, getWidth() - 16, 2);
        }
    }
};

GalleryComponent::GalleryComponent()
{
    // Registered before the pages are built, so widgets made in the loop below can already find
    // the app component.
    setAppComponent (this);
    setLookAndFeel (&lookAndFeel);
    setOpaque (true);

    for (const auto& contents : galleryPages())
    {
        auto* page = pages.add (new GalleryPage (contents.title));

        for (auto* addSections : contents.sections)
            addSections (*page);

        // Added hidden; showPage at the end of the constructor reveals the first one.
        addChildComponent (page);

        const int index = pages.size() - 1;
        auto* tab = tabs.add (new Tab (contents.title, [this, index] { showPage (index); }));
        addAndMakeVisible (tab);
    }

    // Sizing calls resized, so it comes after the pages and tabs exist.
    setSize (1200, 900);
    showPage (0);
}

int GalleryComponent::countPages()
{
    // Builds the table but calls none of its functions, so no widget is made.
    return (int) galleryPages().size();
}

GalleryComponent::~GalleryComponent()
{
    // The pages go while the look and feel and the app component are still in place. The look and
    // feel is then detached before that member is destroyed.
    pages.clear();
    setLookAndFeel (nullptr);

    if (getAppComponent() == this)
        setAppComponent (nullptr);
}

void GalleryComponent::showPage (int index)
{
    // Out-of-range numbers are clamped: with eight pages, 12 shows page 7.
    currentPage = juce::jlimit (0, pages.size() - 1, index);

    for (int i = 0; i < pages.size(); ++i)
    {
        pages[i]->setVisible (i == currentPage);
        // Without a notification, setting the state cannot trigger the tab's onClick and so call
        // showPage again.
        tabs[i]->setToggleState (i == currentPage, juce::dontSendNotification);
    }
}

void GalleryComponent::enterModalPanel (juce::Component* panel, bool canvasInput)
{
    canvasInputEnabled = canvasInput;

    // The last argument leaves the panel undeleted when it is dismissed, so ownership stays with
    // the caller.
    if (panel != nullptr)
        panel->enterModalState (false, nullptr, false);
}

void GalleryComponent::exitModalPanel (juce::Component* panel)
{
    if (panel != nullptr)
        panel->exitModalState (1);

    // Counted after the panel has ended its modal state. Closing one of two nested panels still
    // leaves one, so input stays off.
    canvasInputEnabled = juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0;
}

void GalleryComponent::paint (juce::Graphics& g)
{
    g.fillAll (gallery::backgroundColour);

    g.setColour (gallery::headerColour);
    g.fillRect (0, 0, getWidth(), headerHeight);
    g.setColour (juce::Colour (0xff2c2c2c));
    g.fillRect (0, headerHeight - 1, getWidth(), 1);

    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (17.0f, juce::Font::bold));
    g.drawText ("Lumivale", 24, 0, 100, headerHeight, juce::Justification::centredLeft);
    g.setColour (gallery::noteColour);
    g.setFont (juce::Font (13.0f, juce::Font::plain));
    g.drawText ("Interface toolkit", 112, 0, 160, headerHeight, juce::Justification::centredLeft);
}

void GalleryComponent::resized()
{
    int x = 300;

    for (auto* tab : tabs)
    {
        // Measured in the bold font of the selected state, so a tab keeps its width when chosen;
        // 32 adds 16 pixels on each side.
        const int width = juce::Font (13.5f, juce::Font::bold).getStringWidth (tab->getName()) + 32;
        tab->setBounds (x, 0, width, headerHeight);
        x += width;
    }

    for (auto* page : pages)
        page->setBounds (0, headerHeight, getWidth(), getHeight() - headerHeight);
}
