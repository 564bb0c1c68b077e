#include "GallerySections.h"
#include "GalleryStyle.h"
#include "foundation/UiImageTable.h"
#include "ui/SxAlertComponent.h"
#include "ui/SxAlertFadeMessage.h"
#include "ui/SxColorButton.h"
#include "ui/SxLabel.h"
#include "ui/SxMainTabComponent.h"
#include "ui/SxMainTabController.h"
#include "ui/SxNamingDialog.h"
#include "ui/SxNamingDialogCallback.h"
#include "ui/SxPluginAlertComponent.h"
#include "ui/SxRoundRectangleButton.h"
#include "ui/SxScroller.h"
#include "ui/SxTabSegmentController.h"
#include "ui/SxTextEditSimpleDialog.h"
#include "ui/SxTextEditSimpleDialogCallback.h"

namespace
{
    const juce::Colour panelColour (0xff262626);
    const juce::Colour trackColour (0xff3a3a3a);
    const juce::Colour textColour (0xfffafafa);

    // The sample rows' sliders: a thin track, the accent up to the value, a round thumb.
    class RowSliderLook : public juce::LookAndFeel_V4
    {
    public:
        void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float, float,
                               juce::Slider::SliderStyle, juce::Slider&) override
        {
            const float centreY = (float) y + (float) height * 0.5f;
            const juce::Rectangle<float> track ((float) x, centreY - 1.5f, (float) width, 3.0f);
            g.setColour (trackColour);
            g.fillRoundedRectangle (track, 1.5f);
            g.setColour (gallery::accentColour);
            g.fillRoundedRectangle (track.withRight (sliderPos), 1.5f);

            g.setColour (juce::Colour (0xffe8e8e8));
            g.fillEllipse (sliderPos - 6.0f, centreY - 6.0f, 12.0f, 12.0f);
            g.setColour (juce::Colour (0x66000000));
            g.drawEllipse (sliderPos - 6.0f, centreY - 6.0f, 12.0f, 12.0f, 1.0f);
        }

        int getSliderThumbRadius (juce::Slider&) override   { return 6; }
    };

    RowSliderLook& rowSliderLook()
    {
        static RowSliderLook look;
        return look;
    }

    // A settings row as the layers build them: a caption, the value and a slider, 44 high.
    class SliderRow : public SxComponent
    {
    public:
        SliderRow (const juce::String& caption, double value, int height = 44)
            : SxComponent (caption.removeCharacters (" ") + "Slider"), label ("caption", caption)
        {
            label.setFont (juce::Font (12.0f, juce::Font::plain));
            label.setColour (juce::Label::textColourId, textColour);
            label.setInterceptsMouseClicks (false, false);
            addAndMakeVisible (label);

            slider.setLookAndFeel (&rowSliderLook());
            slider.setSliderStyle (juce::Slider::LinearHorizontal);
            slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
            slider.setRange (0.0, 100.0, 1.0);
            slider.setValue (value, juce::dontSendNotification);
            slider.onValueChange = [this] { repaint(); };
            addAndMakeVisible (slider);
            setSize (256, height);
        }

        ~SliderRow() override
        {
            slider.setLookAndFeel (nullptr);
            removeAllChildren();
        }

        void paint (juce::Graphics& g) override
        {
            g.setColour (gallery::captionColour);
            g.setFont (juce::Font (11.0f, juce::Font::plain));
            g.drawText (juce::String ((int) slider.getValue()), getLocalBounds().removeFromTop (22).withTrimmedRight (6),
                        juce::Justification::centredRight);
        }

        void resized() override
        {
            label.setBounds (0, 2, getWidth() - 40, 20);
            slider.setBounds (4, 20, getWidth() - 10, 22);
        }

    private:
        SxLabel label;
        juce::Slider slider;
    };

    SxRoundRectangleButton* makeButton (const juce::String& text, bool accent)
    {
        const auto outline = accent ? packed::make (255, 46, 128, 142) : packed::make (255, 110, 110, 110);
        const auto fill = accent ? packed::make (255, 30, 70, 78) : packed::make (255, 52, 52, 52);
        auto* button = new SxRoundRectangleButton (text.removeCharacters (" .") + "Button", text, {}, 5,
                                                   outline, packed::make (255, 250, 250, 250),
                                                   fill, packed::make (255, 78, 191, 208));
        button->setSize (80, 26);
        return button;
    }

    // A triple's cells are 34 high from y 10: the holder takes the tallest control's height.
    SxRoundRectangleButton* makeTripleButton (const juce::String& text, bool accent)
    {
        auto* button = makeButton (text, accent);
        button->setSize (80, 44);
        return button;
    }

    // One tab page: its home tab shows the two pictures of its tab.
    SxMainTabComponent* makePage (const juce::String& title, const juce::String& image)
    {
        auto* page = new SxMainTabComponent (false, true);
        page->rebuild (5, 3);
        page->setHomeButtonImages (UiImageTable::getImage (image), UiImageTable::getImage (image + "_active"),
                                   UiImageTable::getImage (image + "_active"));
        page->setName (title);
        page->rebuild (-3, 3);
        return page;
    }

    // The effect controls column of the workspace: a header, the tab row and
    // the stacked pages of one layer, the first one with an optional row that
    // comes and goes with the button above it.
    class AdjustColumn : public juce::Component
    {
    public:
        AdjustColumn (const juce::String& layerName, int shownPage) : title ("ADJUST : " + layerName)
        {
            addAndMakeVisible (tabRow);
            addAndMakeVisible (pageController);
            tabRow.owner = &pageController;
            pageController.tabRow = &tabRow;

            pages.add (buildStrokesPage());
            pages.add (buildColourPage());
            pages.add (buildPaperPage());

            setSize (270, 440);
            resized();

            for (auto* page : pages)
            {
                pageController.addPage (page);
                page->layoutControls();
                page->getController()->clearRegisteredControls();

                if (page == strokesPage)
                    page->getController()->registerControl (edgeStrength, false);

                page->relayoutAnimated (0, false);
            }

            pageController.layoutTabButtons();
            pageController.selectPageIndex (shownPage, false);
        }

        ~AdjustColumn() override
        {
            pageController.removeAllPages();
        }

        void paint (juce::Graphics& g) override
        {
            g.setColour (panelColour);
            g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
            g.setColour (gallery::headingColour);
            g.setFont (juce::Font (12.0f, juce::Font::bold));
            g.drawText (title, 12, 0, getWidth() - 24, 30, juce::Justification::centredLeft);
            g.setColour (juce::Colour (0xff333333));
            g.fillRect (0, 30, getWidth(), 1);
        }

        void resized() override
        {
            tabRow.setBounds (7, 32, 256, 32);
            pageController.setBounds (7, 66, 256, getHeight() - 70);
        }

    private:
        SxMainTabComponent* buildStrokesPage()
        {
            auto* page = makePage ("Strokes", "icon_Mtab_adjust");
            page->addFullWidthControl (new SliderRow ("Stroke Length", 62));
            page->addFullWidthControl (new SliderRow ("Stroke Width", 35));
            page->addFullWidthControl (new SliderRow ("Density", 80));

            auto* angle = new SliderRow ("Angle", 45);
            auto* jitter = new SliderRow ("Jitter", 20);
            page->addControlPair (angle, jitter);
            page->setSpacingBefore (angle->getParentComponent(), 2);

            edgesButton = makeTripleButton ("Edges", false);
            edgesButton->setClickingTogglesState (true);
            edgesButton->onClick = [this] { showEdges (edgesButton->getToggleState()); };
            auto* reset = makeTripleButton ("Reset", false);
            auto* apply = makeTripleButton ("Apply", true);
            page->addControlTriple (edgesButton, reset, apply);

            edgeStrength = new SliderRow ("Edge Strength", 55);
            page->addFullWidthControl (edgeStrength);
            page->setSpacingBefore (edgeStrength, 5);
            page->addFullWidthControl (new SliderRow ("Opacity", 100));
            page->addFullWidthControl (new SliderRow ("Paper Grain", 40));
            page->addFullWidthControl (new SliderRow ("Smudge", 10));
            page->addFullWidthControl (new SliderRow ("Pressure", 70));
            page->addFullWidthControl (new SliderRow ("Taper", 25));
            strokesPage = page;
            return page;
        }

        SxMainTabComponent* buildColourPage()
        {
            auto* page = makePage ("Colour", "icon_Mtab_colorpalette");
            page->addFullWidthControl (new SliderRow ("Hue", 12));
            page->addFullWidthControl (new SliderRow ("Saturation", 70));
            page->addFullWidthControl (new SliderRow ("Brightness", 55));

            auto chip = [] (juce::Colour colour)
            {
                auto* button = new SxColorButton ("chalkColorButton", colour, juce::Colours::white, true);
                button->setSize (60, 44);
                return button;
            };

            page->addControlTriple (chip (juce::Colour (0xff8c3b2f)), chip (juce::Colour (0xffd9a441)),
                                                     chip (juce::Colour (0xff2f5d8c)));
            page->addFullWidthControl (new SliderRow ("Colour Strength", 48));
            return page;
        }

        SxMainTabComponent* buildPaperPage()
        {
            auto* page = makePage ("Paper", "icon_Mtab_texture");
            page->addFullWidthControl (new SliderRow ("Grain", 30));
            page->addFullWidthControl (new SliderRow ("Relief", 65));
            page->addFullWidthControl (new SliderRow ("Light Angle", 25));
            return page;
        }

        void showEdges (bool show)
        {
            auto* controller = strokesPage->getController();
            controller->clearRegisteredControls();
            controller->registerControl (edgeStrength, show);
            strokesPage->relayoutAnimated (400, false);
        }

        juce::String title;
        SxTabSegmentController tabRow;
        SxMainTabController pageController;
        juce::OwnedArray<SxMainTabComponent> pages;
        SxMainTabComponent* strokesPage = nullptr;
        SxRoundRectangleButton* edgesButton = nullptr;
        SliderRow* edgeStrength = nullptr;
    };

    // A horizontal strip of style thumbnails that scrolls by dragging, flings,
    // and glides a page at a time from its arrow buttons.
    class ThumbnailStrip : public juce::Component
    {
    public:
        ThumbnailStrip() : scroller ("galleryStripScroller")
        {
            auto* content = new juce::Component();
            const char* const names[] = { "Chalk", "Charcoal", "Pastel", "Pencil", "Conte", "Crayon", "Fill Brush" };

            for (int i = 0; i < 21; ++i)
            {
                // The scroller deletes the tiles with its content.
                auto* tile = new Tile (juce::String (names[i % 7]) + " " + juce::String (i / 7 + 1), i);
                content->addAndMakeVisible (tile);
                tile->setBounds (i * 118, 0, 110, 96);
            }

            content->setSize (21 * 118 - 8, 96);
            scroller.setViewedComponent (content, true);
            content->addMouseListener (&scroller, true);
            scroller.setScrollBarThickness (0);
            scroller.horizontal = true;
            addAndMakeVisible (scroller);

            left.reset (makeButton ("<", false));
            right.reset (makeButton (">", false));

            for (auto* arrow : { left.get(), right.get() })
            {
                arrow->setSize (28, 28);
                addAndMakeVisible (arrow);
            }

            left->onClick = [this] { glideBy (-scroller.getViewWidth()); };
            right->onClick = [this] { glideBy (scroller.getViewWidth()); };
        }

        void resized() override
        {
            left->setTopLeftPosition (0, 34);
            right->setTopLeftPosition (getWidth() - 28, 34);
            scroller.setBounds (40, 0, getWidth() - 80, 96);
        }

    private:
        struct Tile : juce::Component
        {
            Tile (const juce::String& tileName, int index) : juce::Component (tileName), hue ((float) (index * 37 % 100) / 100.0f) {}

            void paint (juce::Graphics& g) override
            {
                const auto area = getLocalBounds().toFloat();
                g.setGradientFill (juce::ColourGradient (juce::Colour::fromHSV (hue, 0.35f, 0.55f, 1.0f), 0.0f, 0.0f,
                                                         juce::Colour::fromHSV (hue, 0.45f, 0.25f, 1.0f), 0.0f, area.getHeight(), false));
                g.fillRoundedRectangle (area, 4.0f);
                g.setColour (juce::Colour (0x40ffffff));
                g.drawRoundedRectangle (area.reduced (0.5f), 4.0f, 1.0f);
                g.setColour (juce::Colour (0xb0000000));
                g.fillRoundedRectangle (area.withTop (area.getBottom() - 22.0f), 4.0f);
                g.setColour (textColour);
                g.setFont (juce::Font (11.5f, juce::Font::plain));
                g.drawText (getName(), getLocalBounds().removeFromBottom (22), juce::Justification::centred);
            }

            float hue;
        };

        void glideBy (int pixels)
        {
            scroller.animateScrollTo ({ scroller.getViewPositionX() + pixels, 0 }, false, true);
        }

        SxScroller scroller;
        std::unique_ptr<SxRoundRectangleButton> left, right;
    };

    // Buttons that open the toolkit's dialogs and alerts over the gallery,
    // and a line telling what they reported.
    class DialogLauncher : public juce::Component,
                           public SxNamingDialogCallback,
                           public SxTextEditSimpleDialogCallback,
                           public SxControlChangedCallback
    {
    public:
        DialogLauncher()
        {
            auto add = [this] (const juce::String& text, bool accent, std::function<void()> open)
            {
                auto* button = buttons.add (makeButton (text, accent));
                button->setSize (128, 28);
                button->onClick = std::move (open);
                addAndMakeVisible (button);
            };

            add ("Save Preset...", true, [this] { new SxNamingDialog ("PresetSaveDialog", this, "Save the current style as:"); });
            add ("Edit Text...", false, [this]
            {
                new SxTextEditSimpleDialog ("textEditDialog", this, signature, juce::Font (22.0f, juce::Font::italic), true);
            });
            add ("Alert", false, [this]
            {
                new SxAlertComponent ("saveFailedAlert", "Could not save the picture",
                                      "The folder \"Pictures\" is write-protected. Choose another folder in the save "
                                      "panel and save the picture again; your drawing is kept until then.", this);
            });
            add ("Quit or Apply?", false, [this]
            {
                new SxPluginAlertComponent ("pluginQuitAlert", "Quit or Apply?",
                                            "Plugin is active, would you like to Quit or Apply?", this);
            });
            add ("Registered", false, [] { new SxAlertFadeMessage ("registeredMessage", "Registered", 800, nullptr); });

            status.setFont (juce::Font (12.0f, juce::Font::plain));
            status.setColour (juce::Label::textColourId, gallery::captionColour);
            status.setJustificationType (juce::Justification::centredLeft);
            status.setText ("Each opens over the gallery as it does over the workspace.", juce::dontSendNotification);
            addAndMakeVisible (status);
        }

        ~DialogLauncher() override
        {
            removeAllChildren();
        }

        void resized() override
        {
            int x = 0;

            for (auto* button : buttons)
            {
                button->setTopLeftPosition (x, 8);
                x += button->getWidth() + 14;
            }

            status.setBounds (0, 48, getWidth(), 22);
        }

        void nameEntered (const juce::String& name, SxNamingDialog*) override
        {
            report ("Preset name entered: \"" + name + "\"");
        }

        void textEdited (const juce::String& text, SxTextEditSimpleDialog*) override
        {
            signature = text;
            report ("Text edited: \"" + text.replace ("\n", " / ") + "\"");
        }

        void controlChanged (juce::Component* sender) override
        {
            report ("Closed: " + (sender != nullptr ? sender->getName() : juce::String ("?")));
        }

    private:
        void report (const juce::String& text)
        {
            status.setColour (juce::Label::textColourId, textColour);
            status.setText (text, juce::dontSendNotification);
        }

        juce::OwnedArray<SxRoundRectangleButton> buttons;
        juce::Label status;
        juce::String signature { "With love,\nAnna" };
    };

    // Two columns, one on its first page and one on its second, beside a note
    // on what to try in them.
    class ColumnCard : public juce::Component
    {
    public:
        ColumnCard()
        {
            addAndMakeVisible (chalk);
            addAndMakeVisible (pencil);
        }

        void paint (juce::Graphics& g) override
        {
            auto area = getLocalBounds().withTrimmedLeft (pencil.getRight() + 32).withTrimmedTop (8);
            g.setColour (gallery::headingColour);
            g.setFont (juce::Font (13.0f, juce::Font::bold));
            g.drawText ("A layer's settings pages", area.removeFromTop (22), juce::Justification::centredLeft);

            g.setColour (gallery::captionColour);
            g.setFont (juce::Font (12.5f, juce::Font::plain));
            const char* const lines[] = {
                "Rows stack from the top: single rows, a pair, a triple.",
                "Drag anywhere on the rows to scroll;",
                "a quick release keeps them going.",
                "\"Edges\" shows or hides the Edge Strength row:",
                "it fades, and the rows below slide up.",
                "The tabs switch pages; a click shows",
                "the page's name above its tab."
            };

            for (auto* line : lines)
                g.drawText (line, area.removeFromTop (22), juce::Justification::centredLeft);
        }

        void resized() override
        {
            chalk.setTopLeftPosition (0, 0);
            pencil.setTopLeftPosition (chalk.getRight() + 24, 0);
        }

    private:
        AdjustColumn chalk { "Chalk", 0 }, pencil { "Pencil", 1 };
    };
}

void addContainersSections (GalleryPage& page)
{
    page.addSection ("Layout container, tab row and pages", "SxLayoutComponent, SxTabSegmentController, SxMainTabController",
                     new ColumnCard(), 440);
    page.addSection ("Scroller", "SxScroller: drag, fling, glide", new ThumbnailStrip(), 96);
    page.addSection ("Dialogs and alerts", "SxNamingDialog, SxTextEditSimpleDialog, SxAlertComponent, SxAlertFadeMessage",
                     new DialogLauncher(), 70);
}
