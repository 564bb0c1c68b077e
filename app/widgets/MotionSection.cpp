/*
 * Shows easing both as plotted curves and as movement. CurvesPlot works out its points from
 * easeValue on each paint and keeps no state. AnimatorDemo runs on a timer and flips one flag each
 * time, so its chips go out on one call and come back on the next.
 */
#include "GallerySections.h"
#include "GalleryStyle.h"
#include "ui/EaseComponentAnimator.h"
#include "ui/EaseValue.h"

namespace
{
    // The index is the type passed to easeValue, so the order matters: 9 is back in and 10 is back
    // out.
    const char* const curveNames[] = {
        "sine in", "sine out", "sine in-out", "quad in", "quad out", "quad in-out",
        "circ in", "circ out", "circ in-out", "back in", "back out", "back in-out",
        "elastic in", "elastic out", "elastic in-out", "bounce in", "bounce out", "bounce in-out"
    };

    // The eighteen curves of easeValue, each plotted from 0 to 1.
    class CurvesPlot : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override
        {
            const int columns = 9;
            // Whole-number division leaves a remainder at the right: a width of 1060 gives nine
            // cells of 117 and 7 unused pixels.
            const int cellWidth = getWidth() / columns;
            const int cellHeight = getHeight() / 2;

            for (int type = 0; type < 18; ++type)
            {
                // Type 10 falls in column 1 of the second row, as 10 % 9 = 1 and 10 / 9 = 1.
                auto cell = juce::Rectangle<int> ((type % columns) * cellWidth, (type / columns) * cellHeight,
                                                        cellWidth, cellHeight).reduced (6);
                // The lowest 18 pixels are for the caption. The 14 above and below the plot leave
                // room for curves that go past 0 or 1, such as the back and elastic ones.
                const auto plot = cell.withTrimmedBottom (18).reduced (4, 14).toFloat();

                g.setColour (juce::Colour (0xff1c1c1c));
                g.fillRoundedRectangle (cell.toFloat(), 4.0f);
                g.setColour (juce::Colour (0xff2f2f2f));
                g.drawHorizontalLine ((int) plot.getY(), plot.getX(), plot.getRight());
                g.drawHorizontalLine ((int) plot.getBottom(), plot.getX(), plot.getRight());

                juce::Path curve;

                // Sixty steps give 61 points, so both ends of the curve are included.
                for (int i = 0; i <= 60; ++i)
                {
                    const float t = (float) i / 60.0f;
                    const float value = easeValue (type, t, 0.0f, 1.0f, 1.0f);
                    // Screen y grows downwards, so the value is subtracted from the bottom. In a
                    // plot 92 high, a value of 1.1 lies about 9 pixels above the top line.
                    const juce::Point<float> point (plot.getX() + t * plot.getWidth(), plot.getBottom() - value * plot.getHeight());

                    if (i == 0)
                        curve.startNewSubPath (point);
                    else
                        curve.lineTo (point);
                }

                g.setColour (gallery::accentColour);
                g.strokePath (curve, juce::PathStrokeType (1.6f));

                g.setColour (gallery::captionColour);
                g.setFont (gallery::captionFont());
                // removeFromBottom shortens the cell itself, so it comes last, after the
                // background and plot have used the full cell.
                g.drawText (juce::String (type) + "  " + curveNames[type], cell.removeFromBottom (18),
                            juce::Justification::centred);
            }
        }
    };

    // Chips that slide (back out, then back in) and fade, as panels and rows do.
    class AnimatorDemo : public juce::Component,
                         private juce::Timer
    {
    public:
        AnimatorDemo()
        {
            for (auto* chip : { &slider, &fader })
            {
                chip->setOpaque (false);
                addAndMakeVisible (chip);
            }

            // The interval is longer than the 900 ms slide and the 700 ms fade, so both end before
            // the next call. The first movement also waits this long.
            startTimer (1600);
        }

        // Stops the animations while the chips still exist; false leaves them where they are
        // instead of moving them to their targets.
        ~AnimatorDemo() override { animator.cancelAllAnimations (false); }

        void resized() override
        {
            slider.setBounds (20, 14, 120, 34);
            fader.setBounds (getWidth() - 220, 14, 200, 34);
        }

        void paint (juce::Graphics& g) override
        {
            g.setColour (juce::Colour (0xff1c1c1c));
            // The track ends at the width less 240, so it stays clear of the fader, which starts
            // at the width less 220.
            g.fillRoundedRectangle (juce::Rectangle<float> (10.0f, 8.0f, (float) getWidth() - 250.0f, 46.0f), 23.0f);
        }

    private:
        struct Chip : juce::Component
        {
            explicit Chip (juce::String chipText) : text (std::move (chipText)) {}

            void paint (juce::Graphics& g) override
            {
                g.setColour (gallery::accentColour.withAlpha (0.85f));
                g.fillRoundedRectangle (getLocalBounds().toFloat(), 17.0f);
                g.setColour (juce::Colour (0xff0e2a2f));
                g.setFont (juce::Font (12.5f, juce::Font::bold));
                g.drawText (text, getLocalBounds(), juce::Justification::centred);
            }

            juce::String text;
        };

        Chip slider { "easing 10 / 9" }, fader { "fade in / out" };
        EaseComponentAnimator animator;
        // True when the next timer call moves the slider right and fades the other chip out.
        bool out = true;

        void timerCallback() override
        {
            // At a width of 1060 the slider stops at 680 and ends at 800, 20 pixels short of the
            // track's end. That gives the overshoot of back out some room.
            const int far = getWidth() - 380;
            const auto target = slider.getBounds().withX (out ? far : 20);
            animator.animateComponent (&slider, target, 1.0f, 900, false, out ? 10 : 9, 0.5, 0.5);

            if (out)
                animator.fadeOut (&fader, 700);
            else
                animator.fadeIn (&fader, 700);

            out = ! out;
        }
    };
}

void addMotionSections (GalleryPage& page)
{
    page.addSection ("Easing curves", "easeValue, types 0 to 17", new CurvesPlot(), 300);
    // The track takes y 8 to 54, so 62 leaves 8 pixels below it as well.
    page.addSection ("Eased animator", "EaseComponentAnimator", new AnimatorDemo(), 62);
}
