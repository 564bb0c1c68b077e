// lumivale-blockmeter: how much a render larger than its working size shows
// the working image's pixels as squares. For each render: in the window of
// the picture with some texture where it is worst, the mean difference of
// neighbouring pixels across the working pixels' edges over the same mean
// everywhere else (about 1 for a picture drawn at its own size; a field
// read at the working size without blending gives more).
#include "BlockMeasure.h"
#include "foundation/ProgramArguments.h"
#include <juce_graphics/juce_graphics.h>
#include <cstdio>

namespace
{
    // The weights add up to 1, so levels stay within 0..255 (pure green gives about 150). Alpha
    // plays no part. Rows are packed without padding, which is how worstWindow indexes them.
    std::vector<float> toGrey (const juce::Image& image)
    {
        const int w = image.getWidth(), h = image.getHeight();
        std::vector<float> grey ((size_t) w * (size_t) h);
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto c = data.getPixelColour (x, y);
                grey[(size_t) y * (size_t) w + (size_t) x] = 0.299f * c.getRed() + 0.587f * c.getGreen() + 0.114f * c.getBlue();
            }

        return grey;
    }
}

int main (int argc, char** argv)
{
    ProgramArguments arguments ("lumivale-blockmeter", "RENDER... [--working N] [--window WxH] [--texture LEVELS]",
                                "Measures how much each full-size render shows its working pixels as squares:\n"
                                "in the worst window with some texture, the mean difference of neighbouring\n"
                                "pixels across the working pixels' edges over the mean of the other neighbours.\n"
                                "Prints the ratio, the window's corner and both means.",
                                { { "--working", "N", "the working size's longer side, in pixels (1501 unless given)" },
                                  { "--window", "WxH", "the window measured (400x300 unless given)" },
                                  { "--texture", "LEVELS", "the least mean difference away from the edges a window needs (1 unless given)" } });

    // A status from parsing ends the run at once and becomes the exit code.
    if (const auto status = arguments.parse (argc, argv))
        return *status;

    const auto paths = arguments.getPlainArguments();
    // Converted here but checked further down, so a missing render is reported before a bad
    // number.
    const auto longer = ProgramArguments::toWholeNumber (arguments.get ("--working", "1501"), 2, 1000000);
    const auto window = juce::StringArray::fromTokens (arguments.get ("--window", "400x300"), "x", "");
    const auto texture = ProgramArguments::toNumber (arguments.get ("--texture", "1"));

    if (paths.isEmpty())
        return arguments.reportWrongArgument ("expected at least one render");

    if (! longer.has_value())
        return arguments.reportWrongArgument ("--working needs a number of pixels, 2 or more");

    // Anything but two parts, such as 400 or 400x300x2, becomes nullopt and meets the same message
    // as a number out of range.
    const auto windowWidth = window.size() == 2 ? ProgramArguments::toWholeNumber (window[0], 8, 1000000) : std::nullopt;
    const auto windowHeight = window.size() == 2 ? ProgramArguments::toWholeNumber (window[1], 8, 1000000) : std::nullopt;

    if (! windowWidth.has_value() || ! windowHeight.has_value())
        return arguments.reportWrongArgument ("--window needs a width and a height of 8 or more, as 400x300");

    // 0 is allowed, because worstWindow passes over windows without any difference by itself.
    if (! texture.has_value() || *texture < 0.0)
        return arguments.reportWrongArgument ("--texture needs a level of 0 or more");

    // The column widths repeat those of the row format in the loop; change both together.
    std::printf ("%-40s %7s %12s %8s %9s\n", "render", "ratio", "window", "across", "elsewhere");

    for (const auto& path : paths)
    {
        // A relative path is taken from the current directory, an absolute one as it stands.
        const auto image = juce::ImageFileFormat::loadFrom (juce::File::getCurrentWorkingDirectory().getChildFile (path));

        // The first unreadable render ends the run: rows already printed remain, later renders are
        // not tried.
        if (! image.isValid())
        {
            std::fprintf (stderr, "cannot read %s\n", path.toRawUTF8());
            return 1;
        }

        // Worked out for each render, since the picture's own shape sets the shorter working side.
        int workingWidth = 0, workingHeight = 0;
        blockmeter::workingSizeOf (image.getWidth(), image.getHeight(), (int) *longer, workingWidth, workingHeight);
        // A 30th of the window's shorter side: 400x300 moves by 10 pixels and spans 40 by 30
        // tiles. A smaller step places the window more closely but needs more tiles. Below 30
        // pixels the division gives 0, and worstWindow measures nothing with a step under 1.
        const int step = std::max (1, std::min (*windowWidth, *windowHeight) / 30);
        const auto worst = blockmeter::worstWindow (toGrey (image), image.getWidth(), image.getHeight(), workingWidth,
                                                    workingHeight, (int) *windowWidth, (int) *windowHeight, step, *texture);
        const auto where = juce::String (worst.x) + "," + juce::String (worst.y);
        // A render in which no window qualifies still gets its row, with ratio 0.00, corner 0,0
        // and both means 0.00.
        std::printf ("%-40s %7.2f %12s %8.2f %9.2f\n", juce::File (path).getFileName().toRawUTF8(), worst.ratio,
                     where.toRawUTF8(), worst.across, worst.elsewhere);
    }

    // The ratios never change the exit status; a caller that wants a limit has to read the printed
    // rows.
    return 0;
}
