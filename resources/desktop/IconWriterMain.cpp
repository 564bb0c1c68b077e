// lumivale-icon-writer: writes the application icon compiled into the
// program at the sizes of the icon theme, as the hicolor folders hold them.
#include "foundation/ProgramArguments.h"
#include "foundation/UiImageTable.h"
#include <cstdio>

namespace
{
    // scaledTo starts from the full icon again for each side, so the order of this list changes no
    // result.
    constexpr int themeSizes[] = { 16, 22, 24, 32, 48, 64, 128, 256, 512 };

    // Halving steps average four pixels each (premultiplied, so the clear
    // corners leave no dark fringe); one last step meets sizes like 22 or 48.
    juce::Image scaledTo (juce::Image image, int size)
    {
        // A 512 icon wanted at 48 goes to 256, 128 and 64, then stops because 64 / 2 is below 48.
        while (image.getWidth() / 2 >= size)
            image = image.rescaled (image.getWidth() / 2, image.getHeight() / 2, juce::Graphics::highResamplingQuality);

        // This is also where an icon smaller than the wanted size is scaled up, as the loop above
        // leaves it untouched. The test looks at the width alone, so the image must be square.
        if (image.getWidth() != size)
            image = image.rescaled (size, size, juce::Graphics::highResamplingQuality);

        return image;
    }

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        // The PNG is encoded in memory first, so a failed encoding leaves an existing file as it
        // was.
        juce::MemoryOutputStream bytes;
        return file.getParentDirectory().createDirectory().wasOk()
                && juce::PNGImageFormat().writeImageToStream (image, bytes)
                && file.replaceWithData (bytes.getData(), bytes.getDataSize());
    }
}

int main (int argc, char* argv[])
{
    ProgramArguments arguments ("lumivale-icon-writer", "FOLDER",
                                "Writes the application icon into FOLDER (an icon theme's folder, such as\n"
                                "share/icons/hicolor) as SIZExSIZE/apps/lumivale.png at every size of the theme.");

    if (const auto status = arguments.parse (argc, argv))
        return *status;

    if (arguments.getPlainArguments().size() != 1)
        return arguments.reportWrongArgument ("expected the one folder to write into");

    const auto folder = ProgramArguments::toFile (arguments.getPlainArguments()[0]);
    int size = 0;
    const void* data = getNamedResource ("icon_png", size);
    const auto icon = data != nullptr ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();

    // A resource that was not found arrives here as a null image and fails the same test.
    if (! icon.isValid() || icon.getWidth() != icon.getHeight())
    {
        std::fputs ("lumivale-icon-writer: the program holds no square icon\n", stderr);
        return 1;
    }

    // The first failure ends the run with status 1, and sizes written before it stay on disk.
    for (const int side : themeSizes)
    {
        const auto name = juce::String (side) + "x" + juce::String (side);
        const auto file = folder.getChildFile (name).getChildFile ("apps").getChildFile ("lumivale.png");

        // JUCE keeps ARGB pixels premultiplied, which the averaging in scaledTo counts on.
        if (! writePng (scaledTo (icon.convertedToFormat (juce::Image::ARGB), side), file))
        {
            std::fprintf (stderr, "lumivale-icon-writer: cannot write %s\n", file.getFullPathName().toRawUTF8());
            return 1;
        }
    }

    return 0;
}
