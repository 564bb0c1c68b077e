// lumivale-lookmeter: measures renders where their photo is flattest.
// For each render: the flattest window of the photo (scaled to the render's
// size) whose mean level is at most LEVEL (160 unless given: in a light haze
// a gap of paper hardly shows), the share of pixels at least 40 levels lighter
// than their neighbourhood (the dashes of gaps between strokes), the
// texture's strength and how much the marks there share one angle. Over the
// whole picture: how well its broad tones and where it changes follow the
// photo's (tone, edges), the contrast kept, how closely it follows the photo's
// detail (fine), its lights, darks and darkest marks, and the share of the
// picture whose marks lie at one angle (rain; the photo's own beside it).
// With a face box: how well the face's own edges follow the photo's there
// (face; "-" without a box). With --specks: only the share of each whole
// render's dark specks (pixels 30 levels or more under the median of their
// 15-pixel neighbourhood), the pepper a medium's gaps never leave.
#include "FaceMeasure.h"
#include "LikenessMeasure.h"
#include "foundation/ProgramArguments.h"
#include <juce_graphics/juce_graphics.h>
#include <cstdio>

namespace
{
    lookmeter::GreyPlane toGrey (const juce::Image& image)
    {
        lookmeter::GreyPlane plane (image.getWidth(), image.getHeight());
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < plane.height; ++y)
            for (int x = 0; x < plane.width; ++x)
            {
                const auto c = data.getPixelColour (x, y);
                plane.at (x, y) = 0.299f * c.getRed() + 0.587f * c.getGreen() + 0.114f * c.getBlue();
            }

        return plane;
    }

    juce::Image load (const juce::String& path)
    {
        return juce::ImageFileFormat::loadFrom (juce::File::getCurrentWorkingDirectory().getChildFile (path));
    }
}

int main (int argc, char** argv)
{
    ProgramArguments arguments ("lumivale-lookmeter", "PHOTO RENDER... [--window N] [--brightest LEVEL] [--face X0,Y0,X1,Y1]",
                                "Measures each render where its photo is flattest: the share of pixels at least\n"
                                "40 levels lighter than their neighbourhood, the texture's strength and how\n"
                                "much the marks share one angle. Over the whole picture: how its broad tones and\n"
                                "where it changes follow the photo (tone, edges), the contrast kept, how closely\n"
                                "it follows the photo's fine detail, its lights, darks and darkest marks, and the\n"
                                "share of it marked at one angle (rain, the photo's own beside it). With a face\n"
                                "box: how well the edges of the face's features follow the photo's (face).\n"
                                "With --specks, only each whole render's share of dark specks: pixels at least 30\n"
                                "levels under the median of their 15-pixel neighbourhood.",
                                { { "--window", "N", "the side of the window measured, in pixels (16 or more; 200 unless given)" },
                                  { "--brightest", "LEVEL", "the brightest mean level a window may have (160 unless given)" },
                                  { "--face", "X0,Y0,X1,Y1", "the box about the eyes, nose and mouth, as fractions of the width and height" },
                                  { "--specks", "", "print only the share of dark specks of each whole render, in per cent" } });

    if (const auto status = arguments.parse (argc, argv))
        return *status;

    const auto paths = arguments.getPlainArguments();
    const auto windowSize = ProgramArguments::toWholeNumber (arguments.get ("--window", "200"), 16, 100000);
    const auto brightest = ProgramArguments::toNumber (arguments.get ("--brightest", "160"));

    if (paths.size() < 2)
        return arguments.reportWrongArgument ("expected a photo and at least one render");

    if (! windowSize.has_value())
        return arguments.reportWrongArgument ("--window needs a number of pixels, 16 or more");

    if (! brightest.has_value())
        return arguments.reportWrongArgument ("--brightest needs a level");

    const auto faceBox = lookmeter::parseFaceBox (arguments.get ("--face", "0,0,1,1").toRawUTF8());

    if (! faceBox.has_value())
        return arguments.reportWrongArgument ("--face needs four fractions X0,Y0,X1,Y1 with X0 < X1 and Y0 < Y1");

    const auto photo = load (paths[0]);
    if (! photo.isValid())
    {
        std::fprintf (stderr, "cannot read %s\n", paths[0].toRawUTF8());
        return 1;
    }

    if (arguments.has ("--specks"))
    {
        std::printf ("%-40s %8s\n", "render", "specks%");

        for (int i = 1; i < paths.size(); ++i)
        {
            const auto render = load (paths[i]);
            if (! render.isValid())
            {
                std::fprintf (stderr, "cannot read %s\n", paths[i].toRawUTF8());
                return 1;
            }

            std::printf ("%-40s %8.3f\n", juce::File (paths[i]).getFileName().toRawUTF8(), lookmeter::darkSpeckPercent (toGrey (render)));
        }

        return 0;
    }

    std::printf ("%-40s %10s %8s %8s %9s %6s %6s %8s %6s %6s %6s %6s %6s %9s %8s %6s\n", "render", "window", "dashes%", "texture", "aligned",
                 "tone", "edges", "contrast", "fine", "lights", "darks", "ink", "rain", "photoRain", "photoInk", "face");

    for (int i = 1; i < paths.size(); ++i)
    {
        const auto render = load (paths[i]);
        if (! render.isValid())
        {
            std::fprintf (stderr, "cannot read %s\n", paths[i].toRawUTF8());
            return 1;
        }

        const auto scaled = photo.rescaled (render.getWidth(), render.getHeight(), juce::Graphics::highResamplingQuality);
        const auto photoGrey = toGrey (scaled), renderGrey = toGrey (render);
        const auto window = lookmeter::findFlattestWindow (photoGrey, *windowSize, 10, *brightest);
        const auto numbers = lookmeter::measureWindow (renderGrey, window);
        const auto likeness = lookmeter::measureLikeness (photoGrey, renderGrey);
        const auto where = juce::String (window.x) + "," + juce::String (window.y);
        const auto face = arguments.has ("--face") ? juce::String (lookmeter::faceLikeness (photoGrey, renderGrey, *faceBox), 2)
                                                   : juce::String ("-");

        std::printf ("%-40s %10s %8.2f %8.2f %9.2f %6.2f %6.2f %8.2f %6.2f %6.0f %6.0f %6.0f %6.2f %9.2f %8.0f %6s\n",
                     juce::File (paths[i]).getFileName().toRawUTF8(), where.toRawUTF8(),
                     numbers.dashPercent, numbers.textureStrength, numbers.alignment, likeness.tone, likeness.edges, likeness.contrast,
                     likeness.fine, likeness.lights, likeness.darks, likeness.ink, likeness.rain, lookmeter::oneAngleShare (photoGrey),
                     lookmeter::darkestMarks (photoGrey), face.toRawUTF8());
    }

    return 0;
}
