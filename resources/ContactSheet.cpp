/*
 * Gathers the pictures of a resource pack into one labelled PNG. writeContactSheet walks the
 * categories, loads their entries and hands the converted images to a Sheet, which only records
 * positions until render paints them in one go. For chosen Charcoal atlases drawPatch also reads
 * the frame rectangles from the matching description and stamps random frames onto a StrokeCanvas,
 * so picture and description are tested together. Tones run from 0 for black to 1 for bare paper,
 * and atlas coverage is taken from the first byte of a pixel.
 */
#include "ContactSheet.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include "platform/SxResourcePack.h"
#include <cmath>
#include <map>

// Everything here goes through the pack reader, so the sheet also shows that
// the written pack reads back.
namespace
{
    constexpr int sheetWidth = 2200;
    const juce::Colour paperWhite (0xfff7f4ec);
    const juce::Colour ink (0xff202020);

    // Position and size within the atlas, in atlas pixels.
    struct Frame { float x, y, w, h; };

    // Frames are numbered from 1 in the description, under keys such as "1_x" and "1_width". A
    // description that can't be read gives an empty list, which drawPatch takes as nothing to
    // draw.
    std::vector<Frame> readFrames (const juce::String& descriptionName)
    {
        juce::MemoryBlock block;
        std::vector<Frame> frames;

        if (! readResourceData ("Charcoal", descriptionName, block))
            return frames;

        SxPropertySet set;
        set.loadFromXmlString (block.toString());

        for (int k = 1; k <= set.getIntValue ("count"); ++k)
        {
            const juce::String key (k);
            frames.push_back ({ set.getFloatValue (key + "_x"), set.getFloatValue (key + "_y"),
                                set.getFloatValue (key + "_width"), set.getFloatValue (key + "_height") });
        }

        return frames;
    }

    // A small stand-in for the charcoal sprite renderer: each stamp is turned,
    // sampled bilinearly from the atlas alpha, broken by the paper grain as the
    // charcoal stage does, and laid over the picture in its colour.
    struct StrokeCanvas
    {
        // Starts as bare paper, since a grey of 1 leaves the paper colour unchanged in toImage.
        StrokeCanvas (int w, int h) : width (w), height (h), grey ((size_t) (w * h), 1.0f) {}

        // Works backwards from the canvas: each pixel near the stamp is turned back into the frame
        // and looked up there, so a rotated or enlarged stamp has no holes. The centre and size
        // are in canvas pixels, the angle in radians.
        void stamp (const SxImageRgbaBytes& atlas, const Frame& f, float cx, float cy, float w, float h,
                    float angle, float tone, float strength, const SxImageAlphaByte* grain, float grainScale)
        {
            const float c = std::cos (angle), s = std::sin (angle);
            // Half the diagonal covers the stamp at any angle, and the extra pixel makes up for
            // rounding. A 38 by 19 stamp has a half diagonal of about 21.2, so the box reaches
            // 22.2 pixels from the centre.
            const float reach = 0.5f * std::sqrt (w * w + h * h) + 1.0f;

            for (int y = std::max (0, (int) (cy - reach)); y < std::min (height, (int) (cy + reach) + 1); ++y)
                for (int x = std::max (0, (int) (cx - reach)); x < std::min (width, (int) (cx + reach) + 1); ++x)
                {
                    const float dx = (float) x + 0.5f - cx, dy = (float) y + 0.5f - cy;
                    // Undoes the rotation and scales to the frame: 0 to 1 runs from edge to edge
                    // and 0.5 is the stamp's centre. Pixels of the box outside that range are
                    // skipped below.
                    const float lx = (dx * c + dy * s) / w + 0.5f, ly = (-dx * s + dy * c) / h + 0.5f;

                    if (lx < 0 || lx >= 1 || ly < 0 || ly >= 1)
                        continue;

                    // The minus one keeps the bilinear neighbour inside this frame. With lx below
                    // 1 the sample stays left of the frame's last column, so it doesn't pick up
                    // the frame next to it in the atlas.
                    float a = sampleAlpha (atlas, f.x + lx * (f.w - 1), f.y + ly * (f.h - 1));

                    if (grain != nullptr)
                    {
                        // Repeats the grain tile over the canvas. A grainScale of 0.25 moves four
                        // grain pixels per canvas pixel, so x = 100 reads column 400, wrapped to
                        // the tile's width.
                        const int gx = ((int) ((float) x / grainScale) % grain->width + grain->width) % grain->width;
                        const int gy = ((int) ((float) y / grainScale) % grain->height + grain->height) % grain->height;
                        // Dark grain takes the charcoal and white grain takes none. At strength
                        // 0.5 the factor is 0.55 / 0.35, about 1.57, so p = 0.5 keeps 79 percent
                        // of the stamp and p from about 0.64 upwards keeps it whole.
                        const float p = 1.0f - grain->getRow (gy)[gx] / 255.0f;
                        a *= std::min (p * (0.1f + 0.9f * strength) / 0.35f, 1.0f);
                    }

                    auto& g = grey[(size_t) (y * width + x)];
                    // Ordinary "over" blending, so later stamps cover earlier ones and the value
                    // stays between the old grey and the tone.
                    g = g * (1.0f - a) + tone * a;
                }
        }

        static float sampleAlpha (const SxImageRgbaBytes& atlas, float x, float y)
        {
            // Both neighbours are clamped to the atlas, so a sample on the last row or column
            // blends with itself instead of reading past the end.
            const int x0 = juce::jlimit (0, atlas.width - 1, (int) x), y0 = juce::jlimit (0, atlas.height - 1, (int) y);
            const int x1 = std::min (atlas.width - 1, x0 + 1), y1 = std::min (atlas.height - 1, y0 + 1);
            const float fx = x - (float) x0, fy = y - (float) y0;
            auto at = [&] (int px, int py) { return atlas.getRow (py)[px * 4] / 255.0f; };
            return (at (x0, y0) * (1 - fx) + at (x1, y0) * fx) * (1 - fy) + (at (x0, y1) * (1 - fx) + at (x1, y1) * fx) * fy;
        }

        juce::Image toImage() const
        {
            juce::Image image (juce::Image::RGB, width, height, false);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    const float g = grey[(size_t) (y * width + x)];
                    image.setPixelAt (x, y, juce::Colour::fromFloatRGBA (paperWhite.getFloatRed() * g, paperWhite.getFloatGreen() * g, paperWhite.getFloatBlue() * g, 1.0f));
                }
            return image;
        }

        int width, height;
        // Row by row, width * height values; stamp and toImage index it the same way.
        std::vector<float> grey;
    };

    // A lit sphere on a pale ground: the sort of form the layers redraw.
    float sphereTone (float x, float y, float w, float h)
    {
        // Distances are measured in radii, with the radius taken from the height on both axes so
        // that the sphere stays round in a wide patch.
        const float r = h * 0.42f, dx = (x - w * 0.5f) / r, dy = (y - h * 0.5f) / r;
        const float d2 = dx * dx + dy * dy;

        // The ground is 0.78 with a soft shadow below and slightly right of the sphere, which
        // darkens it to 0.53 at the deepest.
        if (d2 > 1.0f)
            return 0.78f - 0.25f * std::exp (-((dx - 0.35f) * (dx - 0.35f) + (dy - 1.0f) * (dy - 1.0f)) * 3.0f);

        // The depth part of the unit sphere's surface normal. Light comes from the upper left and
        // the front: the middle has nz = 1 and light 0.7, which gives a tone of about 0.67, while
        // surfaces turned away stop at 0.12.
        const float nz = std::sqrt (1.0f - d2);
        const float light = std::max (0.0f, -0.5f * dx - 0.5f * dy + 0.7f * nz);
        return 0.12f + 0.78f * light;
    }

    // Lays randomly chosen frames on a jittered grid over the sphere. Without the atlas or its
    // frames the patch comes back as blank paper; without the grain the strokes are laid unbroken.
    juce::Image drawPatch (const juce::String& imageName, const juce::String& descriptionName,
                           float strokeSize, float gridFactor, bool fixedAngle, int width, int height)
    {
        StrokeCanvas canvas (width, height);
        std::unique_ptr<SxImageRgbaBytes> atlas (loadResourceRgba ("Charcoal", imageName));
        const auto frames = readFrames (descriptionName);
        auto* grain = loadResourceGrayCached ("Canvas", "Charcoal_Uneven_t");

        if (atlas == nullptr || frames.empty())
            return canvas.toImage();

        // Finds the shortest side any frame will have once its longer side is strokeSize, and
        // spaces the grid by it so that narrow strokes still close up. A 128 by 32 frame at size
        // 38 gives 9.5. The start value merely has to be larger than any real result.
        float cell = 50000.0f;
        for (auto& f : frames)
        {
            const float a = f.w / f.h;
            cell = std::min (cell, a < 1 ? strokeSize * a : strokeSize / a);
        }

        const int cols = (int) ((float) width / (cell * gridFactor) * 1.2f), rows = (int) ((float) height / (cell * gridFactor) * 1.2f);
        // The fixed seed gives the same patch on every run. Adding or reordering the draws in the
        // loop changes all strokes that follow.
        juce::Random rnd (7);

        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c <= cols; ++c)
            {
                const auto& f = frames[(size_t) rnd.nextInt ((int) frames.size())];
                const float a = f.w / f.h;
                // The longer side becomes strokeSize and the other follows from the frame's
                // aspect, so stamps aren't distorted.
                float w = a >= 1 ? strokeSize : strokeSize * a, h = a >= 1 ? strokeSize / a : strokeSize;
                const float v = 1.0f + rnd.nextFloat() * 0.2f;
                w *= v; h *= v;
                // Jitter is up to half a stroke size either way, but a tenth for fixed-angle
                // strokes, which keeps their parallel lines evenly spaced.
                const float x = (float) c * (float) width / (float) cols + (rnd.nextFloat() - 0.5f) * strokeSize * (fixedAngle ? 0.2f : 1.0f);
                const float y = (float) r * (float) height / (float) rows + (rnd.nextFloat() - 0.5f) * strokeSize * (fixedAngle ? 0.2f : 1.0f);
                // Strokes follow the form: around the sphere's centre.
                const float angle = fixedAngle ? -0.785f : std::atan2 (y - (float) height * 0.5f, x - (float) width * 0.5f) + 1.5708f;
                // Taken once at the stroke's centre, so a stroke has one tone along its length, as
                // a drawn mark would.
                const float tone = sphereTone (x, y, (float) width, (float) height);
                canvas.stamp (*atlas, f, x, y, w, h, angle, tone, rnd.nextFloat() * 0.75f + 0.15f, grain, 0.25f);
            }

        return canvas.toImage();
    }

    // Copies a w by h window whose corner is at x0, y0 and which may run past the picture: tiled
    // wraps round to the other side, otherwise the edge pixels repeat.
    juce::Image greyToImage (const SxImageAlphaByte& grey, int x0, int y0, int w, int h, bool tiled)
    {
        juce::Image image (juce::Image::RGB, w, h, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                int sx = x0 + x, sy = y0 + y;
                // For a tile 512 wide and x0 = 362, column 149 reads 511 and column 150 reads 0,
                // which puts the seam in the middle of a 300 pixel window.
                if (tiled) { sx = (sx % grey.width + grey.width) % grey.width; sy = (sy % grey.height + grey.height) % grey.height; }
                else { sx = juce::jlimit (0, grey.width - 1, sx); sy = juce::jlimit (0, grey.height - 1, sy); }
                image.setPixelAt (x, y, juce::Colour::greyLevel (grey.getRow (sy)[sx] / 255.0f));
            }
        return image;
    }

    juce::Image atlasToImage (const SxImageRgbaBytes& atlas)
    {
        juce::Image image (juce::Image::RGB, atlas.width, atlas.height, false);
        for (int y = 0; y < atlas.height; ++y)
            for (int x = 0; x < atlas.width; ++x)
            {
                const float a = atlas.getRow (y)[x * 4] / 255.0f;
                image.setPixelAt (x, y, paperWhite.interpolatedWith (ink, a));
            }
        return image;
    }

    // A flow layout: the cursor is the top left of the next item and rowHeight the tallest item of
    // the open row. Items are kept until render because the sheet's height is known only after the
    // last one is placed.
    class Sheet
    {
    public:
        void heading (const juce::String& text)
        {
            newRow();
            items.push_back ({ {}, text, cursorX, cursorY, true });
            cursorY += 34;
        }

        void add (const juce::Image& image, const juce::String& label, int maxSide)
        {
            if (! image.isValid())
                return;

            // The cap of 1 keeps small pictures at their own size. A 2048 by 1024 atlas with
            // maxSide 700 becomes 700 by 350.
            const float scale = std::min (1.0f, (float) maxSide / (float) std::max (image.getWidth(), image.getHeight()));
            // A very thin picture could otherwise round down to a side of zero.
            const int w = std::max (1, (int) ((float) image.getWidth() * scale)), h = std::max (1, (int) ((float) image.getHeight() * scale));

            if (cursorX + w > sheetWidth - 10)
                newRow();

            items.push_back ({ image.rescaled (w, h, juce::Graphics::highResamplingQuality), label, cursorX, cursorY, false });
            cursorX += w + 14;
            // The 24 holds the label, which starts 2 below the picture and is 18 high, and a small
            // gap.
            rowHeight = std::max (rowHeight, h + 24);
        }

        juce::Image render()
        {
            // Closes the last row so that its height counts towards the sheet's.
            newRow();
            juce::Image sheet (juce::Image::RGB, sheetWidth, cursorY + 10, true);
            juce::Graphics g (sheet);
            g.fillAll (juce::Colour (0xffd8d8d8));

            for (auto& item : items)
            {
                g.setColour (juce::Colours::black);

                if (item.isHeading)
                {
                    g.setFont (24.0f);
                    g.drawText (item.label, item.x, item.y, sheetWidth, 30, juce::Justification::centredLeft);
                    continue;
                }

                g.drawImageAt (item.image, item.x, item.y);
                g.setFont (14.0f);
                g.drawText (item.label, item.x, item.y + item.image.getHeight() + 2, std::max (item.image.getWidth(), 180), 18, juce::Justification::centredLeft);
            }

            return sheet;
        }

    private:
        void newRow()
        {
            // A cursor still at the margin means the row is empty, so repeated calls add no blank
            // space.
            if (cursorX > 10)
                cursorY += rowHeight;
            cursorX = 10;
            rowHeight = 0;
        }

        struct Item { juce::Image image; juce::String label; int x, y; bool isHeading; };
        std::vector<Item> items;
        int cursorX = 10, cursorY = 10, rowHeight = 0;
    };
}

// Entries that can't be loaded are left out without failing the sheet; false means the target
// couldn't be opened or the PNG not written.
bool writeContactSheet (const juce::File& target)
{
    Sheet sheet;

    struct PatchStyle { float size, grid; bool fixedAngle; };
    // Keyed by the short entry name, which has to match exactly; an atlas not listed is shown
    // without a patch. A smaller grid lays strokes closer: 0.5 doubles both columns and rows.
    const std::map<juce::String, PatchStyle> patchStyles {
        { "charcoal_brushes",            { 38.0f, 1.0f, false } },
        { "charcoal_diaganol_brushes",   { 38.0f, 3.0f, true } },
        { "charcoal_background_brushes", { 85.0f, 0.5f, false } },
        { "charcoal_detail_brushes",     { 40.0f, 1.0f, false } },
        { "charcoal_scumble_1_brushes",  { 76.0f, 0.5f, false } },
        { "charcoal_scumble_2_brushes",  { 57.0f, 0.5f, false } },
    };

    for (auto& category : resourcepack::getCategories())
    {
        if (category.entryCount == 0)
            continue;

        sheet.heading (category.name + " (" + juce::String (category.entryCount) + ")");

        for (auto& stored : category.entryNames)
        {
            const auto name = resourceEntryShortName (stored);

            // Descriptions hold no picture; drawPatch reads them by name instead.
            if (stored.endsWithIgnoreCase (".plist"))
                continue;

            if (category.name == "Charcoal" || category.name == "Charcoal_Small")
            {
                std::unique_ptr<SxImageRgbaBytes> atlas (loadResourceRgba (category.name, name));
                if (atlas == nullptr)
                    continue;

                sheet.add (atlasToImage (*atlas), stored + " " + juce::String (atlas->width) + "x" + juce::String (atlas->height),
                           category.name == "Charcoal" ? 700 : 260);

                auto style = patchStyles.find (name);
                if (category.name == "Charcoal" && style != patchStyles.end())
                {
                    // Turns the atlas name into its description's name, so charcoal_brushes
                    // becomes Charcoal_brushes_atlas.
                    const auto description = name.substring (0, 1).toUpperCase() + name.substring (1) + "_atlas";
                    sheet.add (drawPatch (name, description, style->second.size, style->second.grid, style->second.fixedAngle, 700, 420),
                               name + " drawn", 700);
                }
            }
            else if (category.name == "Canvas")
            {
                std::unique_ptr<SxImageAlphaByte> grain (loadResourceAlpha (category.name, name));
                if (grain == nullptr)
                    continue;

                sheet.add (greyToImage (*grain, 0, 0, grain->width, grain->height, false), stored, 300);
                // Where four tiles meet, at full size: a seam would show as a cross.
                sheet.add (greyToImage (*grain, grain->width - 150, grain->height - 150, 300, 300, true), name + " seams 1:1", 300);
            }
            else
            {
                const auto image = readResourceImage (category.name, name);
                sheet.add (image, stored, category.name.startsWith ("Thumbnail") || category.name.contains ("Thumbnail") ? 128 : 300);
            }
        }
    }

    juce::FileOutputStream out (target);
    if (! out.openedOk())
        return false;

    // A JUCE file stream opens an existing file at its end, so without these two steps the new PNG
    // would be appended to the old one.
    out.setPosition (0);
    out.truncate();
    return juce::PNGImageFormat().writeImageToStream (sheet.render(), out);
}
