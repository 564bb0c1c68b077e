/*
 * Decodes the encoded interface images again and arranges them on one tall PNG, group by group, in
 * rows that run from left to right. writeContactSheet works in two passes: the first gives each
 * heading and picture its place by moving a running x and y, the second creates the sheet and
 * paints them. The passes can't be merged, because the sheet's height is known only when the last
 * row is placed. A final cell holds the picture made by assembledPieces, which fetches its parts
 * by name through a lookup into the same groups.
 */
#include "UiContactSheet.h"
#include <functional>

namespace uiimages
{
    namespace
    {
        constexpr int sheetWidth = 2000, labelHeight = 14, gap = 10;

        // x and y are the top left corner of the picture, and the label goes below it. w and h are
        // the drawn size, which may be smaller than the pixel size named in the label.
        struct Cell { juce::Image image; juce::String label; int x, y, w, h; };

        using Lookup = std::function<juce::Image (const juce::String&)>;

        // Left cap, stretched middle and right cap side by side, as the widgets lay them.
        void drawThreeSlice (juce::Graphics& g, const Lookup& image, const juce::String& l, const juce::String& c, const juce::String& r, juce::Rectangle<int> area)
        {
            // The caps keep their own pixel width and are stretched in height alone. With caps of
            // 20 pixels, an area 200 wide leaves 160 for the middle. A name that isn't found gives
            // an image of width 0, so the middle takes its room.
            auto left = image (l), middle = image (c), right = image (r);
            g.drawImage (left, area.getX(), area.getY(), left.getWidth(), area.getHeight(), 0, 0, left.getWidth(), left.getHeight());
            g.drawImage (middle, area.getX() + left.getWidth(), area.getY(), area.getWidth() - left.getWidth() - right.getWidth(), area.getHeight(),
                         0, 0, middle.getWidth(), middle.getHeight());
            g.drawImage (right, area.getRight() - right.getWidth(), area.getY(), right.getWidth(), area.getHeight(), 0, 0, right.getWidth(), right.getHeight());
        }

        // The pieces that only make sense together, put together.
        juce::Image assembledPieces (const Lookup& image)
        {
            // All positions below are fixed pixels on this canvas. It fits the sheet (1960 is less
            // than 2000 minus two gaps), and the lowest row drawn ends at 574 of 600.
            juce::Image out (juce::Image::RGB, 1960, 600, true);
            juce::Graphics g (out);
            g.fillAll (juce::Colour (0xff1c1e22));

            drawThreeSlice (g, image, "Button_Cyan_Left", "Button_Cyan_Center", "Button_Cyan_Right", { 20, 20, 200, 54 });
            drawThreeSlice (g, image, "Button_Cyan_Left_Active", "Button_Cyan_Center_Active", "Button_Cyan_Right_Active", { 240, 20, 200, 54 });
            drawThreeSlice (g, image, "Button_Left", "Button_Center", "Button_Right", { 460, 20, 200, 54 });
            // This piece ends at x = 680 + 120 = 800, where the dark one starts, so the two form a
            // single track.
            drawThreeSlice (g, image, "ui_slider-blue-l", "ui_slider-blue-c", "ui_slider-blue-r", { 680, 40, 120, 16 });
            drawThreeSlice (g, image, "ui_slider-drk-l", "ui_slider-drk-c", "ui_slider-drk-r", { 800, 40, 180, 16 });
            auto thumb = image ("ui_slider_thumb_phone");
            // Centred on the seam at x = 800 and on the track's middle, y = 40 + 16 / 2 = 48.
            g.drawImageAt (thumb, 800 - thumb.getWidth() / 2, 48 - thumb.getHeight() / 2);

            // The two sets differ in name prefix and height: 44 pixels at y = 100, then 54 pixels
            // at y = 170.
            for (int set = 0; set < 2; ++set)
            {
                const juce::String p = set == 0 ? "seg_small_" : "seg_phone_";
                const int h = set == 0 ? 44 : 54, y = 100 + set * 70;
                // Four segments of 140 pixels meet edge to edge at x = 20, 160, 300 and 440, with
                // the second one active.
                drawThreeSlice (g, image, p + "L_left", p + "center", p + "L_right", { 20, y, 140, h });
                drawThreeSlice (g, image, p + "C_left_active", p + "center_active", p + "C_right_active", { 160, y, 140, h });
                drawThreeSlice (g, image, p + "C_left", p + "center", p + "C_right", { 300, y, 140, h });
                drawThreeSlice (g, image, p + "R_left", p + "center", p + "R_right", { 440, y, 140, h });
            }

            // The panel frame: three strips, the body stretched.
            const juce::Rectangle<int> frame (620, 90, 420, 300);
            // The frame is 300 high: 54 for the top strip, 54 for the bottom one, and 192 left for
            // the body.
            drawThreeSlice (g, image, "ui_rpanel-top-left", "ui_rpanel-top-center", "ui_rpanel-top-right", frame.withHeight (54));
            drawThreeSlice (g, image, "ui_bpanel-left", "ui_bpanel-center", "ui_bpanel-right", frame.withTrimmedTop (54).withTrimmedBottom (54));
            // withTop keeps the bottom edge, so this strip covers y = 336 to 390.
            drawThreeSlice (g, image, "ui_rpanel-bottom-left", "ui_rpanel-bottom-center", "ui_rpanel-bottom-right", frame.withTop (frame.getBottom() - 54));
            g.drawImage (image ("ui_inset-rpanel-top"), 640, 150, 380, 27, 0, 0, 446, 54);
            // Starts at 177 = 150 + 27, directly below the top piece, and is stretched to 150
            // high.
            g.drawImage (image ("ui_inset-rpanel-center"), 640, 177, 380, 150, 0, 0, 446, 54);

            // The page shadow around a white page, drawn at half size as the view does.
            const juce::Rectangle<int> page (1120, 110, 260, 180);
            // Reads a 40 x 40 source. Corners shrink it to 20 x 20, while the sides stretch it
            // along the page's edge.
            auto piece = [&] (const juce::String& n, int x, int y, int w, int h) { g.drawImage (image (n), x, y, w, h, 0, 0, 40, 40); };
            piece ("doc_shadow-up-L", page.getX() - 20, page.getY() - 20, 20, 20);
            piece ("doc_shadow-up-R", page.getRight(), page.getY() - 20, 20, 20);
            piece ("doc_shadow-low-L", page.getX() - 20, page.getBottom(), 20, 20);
            piece ("doc_shadow-low-R", page.getRight(), page.getBottom(), 20, 20);
            piece ("doc_shadow-cntr-T", page.getX(), page.getY() - 20, page.getWidth(), 20);
            piece ("doc_shadow-cntr-B", page.getX(), page.getBottom(), page.getWidth(), 20);
            piece ("doc_shadow-cntr-L", page.getX() - 20, page.getY(), 20, page.getHeight());
            piece ("doc_shadow-cntr-R", page.getRight(), page.getY(), 20, page.getHeight());
            g.setColour (juce::Colours::white);
            // The shadow pieces lie wholly outside this rectangle, so the fill meets them without
            // covering them.
            g.fillRect (page);

            // A tile row of the style strip and the app-name row.
            const char* tiles[] = { "butn-style-bar-l_mac", "butn-style-bar-l-active_mac", "butn-style-bar-l_mac", "butn-style-bar_mac" };
            for (int i = 0; i < 4; ++i)
                g.drawImage (image (tiles[i]), 20 + i * 110, 260, 110, 28, 0, 0, 200, 56);
            const char* apps[] = { "tab-app-name-l", "tab-app-name-l-active", "tab-app-name-r" };
            for (int i = 0; i < 3; ++i)
                g.drawImage (image (apps[i]), 20 + i * 110, 300, 110, 28, 0, 0, 200, 56);

            // The sharing list frame: top, two middles, bottom.
            const char* scroll[] = { "share_scrollview_background_top", "share_scrollview_background_middle",
                                     "share_scrollview_background_middle", "share_scrollview_background_bottom" };
            // The middle strip is used twice in a row to show whether it joins onto itself.
            for (int i = 0; i < 4; ++i)
                g.drawImage (image (scroll[i]), 1420, 60 + i * 40, 280, 40, 0, 0, 560, 40);
            g.drawImage (image ("share_TitleBar_Top"), 1420, 20, 280, 27, 0, 0, 560, 54);
            // Must follow the list frame: it lies on top of the middle strips, inset by 4 pixels
            // at each side.
            g.drawImage (image ("ShareTableButton_Down"), 1424, 110, 272, 36, 0, 0, 516, 72);
            // The top bar as the main window lays it: tools at half size, one under the pointer, one pressed.
            const juce::Rectangle<int> bar (20, 420, 560, 36);
            g.drawImage (image ("layer_bar_top"), bar.getX(), bar.getY(), bar.getWidth(), bar.getHeight(), 0, 0, 512, 56);
            const char* tools[] = { "tool_get-photo", "tool_save", "tool_crop", "tool_undo", "tool_redo", "tool_zoom-in", "tool_zoom-out", "tool_original", "tool_info", "tool_randomize" };
            // A step of 55 puts the last tool at x = 521 to 571, inside the bar's right end at
            // 580.
            for (int i = 0; i < 10; ++i)
            {
                const int x = bar.getX() + 6 + i * 55, y = bar.getY() + 3;
                // The button backs have to be drawn before the icon, which lies over them.
                if (i == 2) g.drawImage (image ("butn_tool"), x, y, 51, 30, 0, 0, 102, 60);
                if (i == 5) g.drawImage (image ("butn_tool-down"), x, y, 51, 30, 0, 0, 102, 60);
                g.drawImage (image (i == 5 ? "tool_zoom-in" : tools[i]), x, y, 50, 30, 0, 0, 100, 60);
            }

            // Two rows of the layer list.
            for (int i = 0; i < 2; ++i)
            {
                // Rows are 52 high and 52 apart, so the second begins exactly where the first
                // ends.
                const int y = 470 + i * 52;
                g.drawImage (image (i == 0 ? "layer_layer_selected" : "layer_layer_inactive"), 620, y, 256, 52, 0, 0, 512, 104);
                g.drawImage (image (i == 0 ? "layer_show" : "layer_hide"), 632, y + 16, 20, 20, 0, 0, 40, 40);
                g.drawImage (image ("layer_thumbnail"), 662, y + 4, 44, 44, 0, 0, 88, 88);
                g.drawImage (image ("layer_name_bkgnd"), 716, y + 15, 100, 22, 0, 0, 200, 44);
                g.setColour (juce::Colours::white);
                g.setFont (12.0f);
                g.drawText (i == 0 ? "Chalk" : "Paper", 720, y + 15, 92, 22, juce::Justification::centred);
                g.drawImage (image ("layer_grippers"), 846, y + 16, 12, 20, 0, 0, 24, 40);
            }
            return out;
        }
    }

    // Returns false when the target can't be opened or the PNG can't be written. An image that
    // can't be decoded gets no cell, but it still counts in its group's heading.
    bool writeContactSheet (const std::vector<EncodedGroup>& groups, const juce::File& target)
    {
        std::vector<Cell> cells;
        std::vector<std::pair<juce::String, int>> headings;
        int x = gap, y = gap, rowHeight = 0;

        // Closes the current row. With nothing in the row, rowHeight is 0 and y moves on by the
        // gap alone.
        auto newRow = [&]
        {
            y += rowHeight + gap;
            x = gap;
            rowHeight = 0;
        };

        for (auto& group : groups)
        {
            // x is greater than gap only while the current row holds a cell, so no empty row is
            // closed before a heading.
            if (x > gap) newRow();
            headings.push_back ({ juce::String (group.arrayName) + " (" + juce::String ((int) group.entries.size()) + ")", y });
            y += 30;

            for (auto& e : group.entries)
            {
                auto image = juce::ImageFileFormat::loadFrom (e.data.getData(), e.data.getSize());
                if (! image.isValid())
                    continue;

                // Shown at its pixel size, so every edge can be judged; large pictures at a quarter.
                const float scale = image.getWidth() > 600 ? 0.25f : 1.0f;
                // A picture of 1000 x 400 is drawn at 250 x 100. The lower limit of 1 matters for
                // thin ones: at a quarter, a height of 1 would round to 0.
                const int w = std::max (1, juce::roundToInt ((float) image.getWidth() * scale));
                const int h = std::max (1, juce::roundToInt ((float) image.getHeight() * scale));
                // Small icons still get 110 pixels, so that labels have room. The painting pass
                // repeats this minimum and has to match it.
                const int cellW = std::max (w, 110);

                // The limit is 1990. Cells of 110 start 120 apart, so 16 fit: the last ends at
                // 1920, and the next would reach 2040.
                if (x + cellW > sheetWidth - gap)
                    newRow();

                cells.push_back ({ image.rescaled (w, h, juce::Graphics::highResamplingQuality),
                                   e.name + "  " + juce::String (image.getWidth()) + "x" + juce::String (image.getHeight()), x, y, w, h });
                x += cellW + gap;
                // The label starts 2 pixels below the picture, which leaves 2 of the extra 4 below
                // it.
                rowHeight = std::max (rowHeight, h + labelHeight + 4);
            }
        }
        // Moves y below the last row before the assembled pieces are placed.
        newRow();

        {
            // Searches the groups in order and decodes the first match afresh on each call. An
            // unknown name gives a null image.
            auto lookup = [&groups] (const juce::String& name)
            {
                for (auto& group : groups)
                    for (auto& e : group.entries)
                        if (e.name == name)
                            return juce::ImageFileFormat::loadFrom (e.data.getData(), e.data.getSize());
                return juce::Image();
            };
            headings.push_back ({ "assembled pieces", y });
            y += 30;
            auto assembled = assembledPieces (lookup);
            cells.push_back ({ assembled, "", gap, y, assembled.getWidth(), assembled.getHeight() });
            // y is now below everything placed and becomes the height of the sheet.
            y += assembled.getHeight() + gap;
        }

        juce::Image sheet (juce::Image::RGB, sheetWidth, y, true);
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff34373c));

        for (auto& h : headings)
        {
            g.setColour (juce::Colours::white);
            g.setFont (juce::Font (22.0f, juce::Font::bold));
            g.drawText (h.first, gap, h.second, sheetWidth, 26, juce::Justification::centredLeft);
        }

        for (auto& c : cells)
        {
            g.setColour (juce::Colour (0xff1c1e22));
            // Drawn before the picture, so transparent parts show this dark ground.
            g.fillRect (c.x, c.y, std::max (c.w, 110), c.h);
            g.drawImageAt (c.image, c.x, c.y);
            g.setColour (juce::Colour (0xffb0b5bd));
            g.setFont (10.0f);
            // The label may run into the gap on its right; a longer one is cut with an ellipsis.
            g.drawText (c.label, c.x, c.y + c.h + 2, std::max (c.w, 110) + gap, labelHeight, juce::Justification::centredLeft, true);
        }

        target.getParentDirectory().createDirectory();
        juce::FileOutputStream out (target);
        if (! out.openedOk())
            return false;
        // A FileOutputStream opens an existing file at its end. Without going back to 0 and
        // cutting the file there, the new PNG would follow the old bytes.
        out.setPosition (0);
        out.truncate();
        return juce::PNGImageFormat().writeImageToStream (sheet, out);
    }
}
