/*
 * Turns an image's name and group into an ImageSpec: pixel size, kind of drawing, state and, where
 * needed, a glyph, style or variant. describe() picks the rules for the group; describeInterface
 * and describeTextTool then test the name from top to bottom and return at the first match, so the
 * order of their tests is part of the logic. make() fills the common fields and reads the state
 * from the name, and icon() also looks up a glyph through baseOf and glyphFor. The tables they
 * share are constant, so the result depends on the name and group alone.
 */
#include "UiImageCatalog.h"

// Sizes come from the widgets that show each image (an image is stored at
// twice the size its widget draws it); names no widget gives a size take the
// size of their siblings.
namespace uiimages
{
    namespace
    {
        // Splits at '-', '_' and space and keeps letter case: "ui_arrow-left_down" gives ui,
        // arrow, left, down. Doubled separators leave no empty tokens. Words run together, as in
        // "BlueButtonDisabled", stay one token, which is why some tests look at the end of the
        // name instead.
        juce::StringArray tokensOf (const juce::String& name)
        {
            juce::StringArray tokens;
            tokens.addTokens (name, "-_ ", {});
            tokens.removeEmptyStrings();
            return tokens;
        }

        // Whole tokens are compared, with case. "inactive" is listed so that baseOf drops it,
        // though stateOf has no branch for it and reports normal. A token added to stateOf belongs
        // here too, or it stays in the base name and can change which glyph is found.
        bool isStateToken (const juce::String& t)
        {
            return t == "down" || t == "pressed" || t == "hover" || t == "over" || t == "active"
                || t == "Active" || t == "selected" || t == "inactive";
        }

        // The name without its state tokens, lower case, tokens joined by '_'.
        juce::String baseOf (const juce::String& name)
        {
            // Joining with '_' lets one keyword match names spelt with '-', '_' or a space:
            // "tool_flip-h_down" becomes "tool_flip_h", which contains "flip_h". Lower-casing
            // comes last because the state test depends on case.
            auto tokens = tokensOf (name);
            juce::StringArray kept;
            for (auto& t : tokens)
                if (! isStateToken (t))
                    kept.add (t);
            return kept.joinIntoString ("_").toLowerCase();
        }

        // The keyword is searched for in the output of baseOf, so it has to be lower case with '_'
        // between words. The glyph is a name, and a '+' in it joins a second part, as in
        // "bookmark+add".
        struct GlyphRule { const char* keyword; const char* glyph; };

        // First match wins, so the specific keywords come before the general ones.
        const GlyphRule glyphRules[] = {
            { "append_preset", "bookmark" }, { "delete_preset", "trash" }, { "save_preset", "bookmark+add" },
            { "brush_orig", "brush+image" }, { "brush_paint", "brush+drop" }, { "brush_restore", "restore" },
            { "brushcolor", "brush+color" }, { "brush_reset", "brush+reset" }, { "brush_off", "brush+off" },
            { "brush", "brush" },
            { "eye_dropper", "eyedropper" }, { "eyedropper", "eyedropper" },
            { "smudge_erase", "smudge+x" }, { "smudge", "smudge" },
            { "diagnol_delete", "diagonal+minus" }, { "diagnol", "diagonal" },
            { "duplicate", "duplicate" }, { "clone", "duplicate" },
            { "blackwhite", "contrast" }, { "luminescent", "sparkle" }, { "vintage", "vintage" },
            { "object_add", "star+add" }, { "object_placement", "star+move" }, { "object_reset", "star+reset" },
            { "funobject", "star" }, { "favorite", "star" }, { "funstuffrotate", "rotate" },
            { "hallows", "pumpkin" }, { "holiday", "gift" }, { "home", "home" }, { "quenby", "globe" },
            { "info", "info" }, { "spotlight", "spotlight" },
            { "light_add", "bulb+add" }, { "lighting_add", "bulb+add" }, { "light_delete", "bulb+minus" },
            { "lighting_remove", "bulb+minus" }, { "light", "bulb" },
            { "unlock", "unlock" }, { "lock", "lock" }, { "link", "link" },
            { "overlay", "overlay" },
            { "selection_image", "marquee+image" }, { "select_horz", "selectH" }, { "select_vert", "selectV" },
            { "selection", "marquee" },
            { "snowflake", "snowflake" },
            { "texture", "texture" },
            { "text_add", "text+add" }, { "text_delete", "text+minus" }, { "text_placement", "text+move" },
            { "text_wrap", "textWrap" }, { "text_color", "textColor" }, { "clear_text", "backspace" },
            { "text", "text" },
            { "to_back", "toBack" }, { "to_front", "toFront" }, { "vignette", "vignette" },
            { "add_horz", "addH" }, { "add_vert", "addV" },
            { "add_photo", "image+add" }, { "image_add", "image+add" }, { "add_tile", "grid+add" },
            { "clear_photo", "image+x" },
            { "eraser", "eraser" }, { "erase", "eraser" },
            { "invert", "invert" }, { "reset_all", "resetAll" }, { "image_reset", "image+reset" },
            { "reset", "reset" }, { "swap", "swap" }, { "grid", "grid" }, { "puzzle", "puzzle" },
            { "background_layer", "layers" }, { "brighten", "sun" }, { "select_color", "drop+marquee" },
            { "colorpalette", "palette" }, { "randcolor", "dice+color" }, { "color", "drop" },
            { "content", "image" }, { "contrast", "contrast" }, { "focus", "focus" },
            { "freeform", "lasso" }, { "lasso", "lasso" }, { "rain", "rain" }, { "taper", "taper" },
            { "ellipse_add", "ellipse+add" }, { "ellipseadd", "ellipse+add" }, { "ellipse_apply", "ellipse+check" },
            { "ellipse_delete", "ellipse+minus" }, { "ellipsedelete", "ellipse+minus" }, { "ellipse", "ellipse" },
            { "crop", "crop" },
            { "random", "dice" }, { "flip_h", "flipH" }, { "flip_v", "flipV" },
            { "get_photo", "folder" }, { "b_get", "folder" }, { "image_placement", "image+move" },
            { "placement", "move" }, { "move", "move" }, { "pan", "hand" },
            { "news", "news" }, { "original", "compare" }, { "orig", "compare" },
            { "print", "print" }, { "products", "bag" }, { "redo", "redo" }, { "undo", "undo" },
            { "rotate", "rotate" }, { "save", "save" }, { "take_pict", "camera" },
            { "zoom_in", "zoomIn" }, { "zoom_out", "zoomOut" }, { "zoom", "zoomIn" },
            { "arrowl", "chevronLeft" }, { "arrow_left", "chevronLeft" }, { "arrowr", "chevronRight" },
            { "arrow_right", "chevronRight" }, { "arrow_up", "chevronUp" }, { "arrow_down", "chevronDown" },
            { "adjust", "adjust" }, { "border", "border" }, { "cloud", "cloud" }, { "style", "style" },
            { "share", "shareOut" }, { "edit", "pencil" }, { "calender", "calendar" }, { "keyboard", "keyboard" },
            { "align_left", "alignLeft" }, { "align_center", "alignCenter" }, { "align_right", "alignRight" },
            { "close", "close" }, { "fx", "sparkle" }, { "add", "plus" }, { "delete", "trash" },
            { "paper", "paper" }, { "embed", "embed" }, { "image", "image" }, { "tile", "grid" },
        };

        // These keywords must equal everything after "share_", unlike the substring match used for
        // the general rules: "share_fb" gives "people", but a longer name such as "share_fb_page"
        // does not match here.
        const GlyphRule shareGlyphs[] = {
            { "contact", "lifebuoy" }, { "fb", "people" }, { "flkr", "dots" }, { "info", "info" },
            { "instagram", "camera" }, { "quenby_site", "globe" }, { "mail", "envelope" }, { "mms", "chatImage" },
            { "newsletter", "news" }, { "preset", "star" }, { "print", "print" }, { "save", "save" },
            { "send_to", "plane" }, { "settings", "gear" }, { "tmblr", "pencil" }, { "tweet", "chat" },
        };

        // Expects a name that has been through baseOf. A "share_" name missing from its own table
        // falls through to the general rules, where the "share" keyword gives "shareOut" unless an
        // earlier keyword also occurs in the name.
        juce::String glyphFor (const juce::String& base)
        {
            if (base.startsWith ("share_"))
                for (auto& r : shareGlyphs)
                    if (base == juce::String ("share_") + r.keyword)
                        return r.glyph;

            // "_light" marks a picture made for light grounds, not a light bulb.
            const bool forLightGround = base.endsWith ("_light") && (base.contains ("preset") || base.contains ("random"));
            // Six is the length of "_light". "tool_random_style_light" is searched as
            // "tool_random_style" and gives "dice"; with the ending kept, the "light" rule comes
            // first and would give "bulb".
            const auto key = forLightGround ? base.dropLastCharacters (6) : base;
            for (auto& r : glyphRules)
                if (key.contains (r.keyword))
                    return r.glyph;

            // Reached when no keyword occurs in the name, so the lookup returns a glyph for
            // unknown names too and reports no error.
            return "plus";
        }

        // The glyph, variant and jpeg fields keep their ImageSpec defaults. The state is read from
        // the name here, so a caller whose names use a state word in another sense has to
        // overwrite it afterwards, as the "ui_arrow" case does.
        ImageSpec make (const juce::String& name, int w, int h, Kind kind, const juce::String& style = {})
        {
            ImageSpec s;
            s.name = name;
            s.width = w;
            s.height = h;
            s.kind = kind;
            s.state = stateOf (name);
            s.style = style;
            return s;
        }

        // The glyph is looked up without the state words, so the normal, hover and pressed
        // pictures of one button share it and differ in state only: "tool_undo_down" gives "undo"
        // with State::down.
        ImageSpec icon (const juce::String& name, int w, int h, Kind kind = Kind::glyph)
        {
            auto s = make (name, w, h, kind);
            s.glyph = glyphFor (baseOf (name));
            return s;
        }

        // Segment pieces: "seg_small_L_right" is the right cap of a left-hand segment.
        ImageSpec segmentPiece (const juce::String& name, int height)
        {
            // For owner and side alike the last matching token wins, and a name with none of them
            // is a centre piece. The caller passes the height because small and normal segments
            // differ in it.
            auto tokens = tokensOf (name);
            juce::String owner = "C", side = "C";
            for (auto& t : tokens)
            {
                if (t == "L" || t == "C" || t == "R") owner = t;
                if (t == "left") side = "L";
                if (t == "right") side = "R";
                if (t == "center") owner = "C";
            }
            // A cap is rounded on the outer end of the row, square where it meets its neighbour.
            const bool rounded = (owner == "L" && side == "L") || (owner == "R" && side == "R");
            auto s = make (name, 12, height, Kind::slice, "segment");
            // "seg_small_L_left" gives "Lround", "seg_small_L_right" gives "Rjoin", "seg_C_left"
            // gives "Lopen" and "seg_R_right" gives "Rround".
            s.variant = side + (rounded ? "round" : (side == "R" ? "join" : "open"));
            // A centre piece has no cap, and the line above would have named it "Copen".
            if (side == "C")
                s.variant = "C";
            return s;
        }

        // The tests use the raw name, with case, and the first match returns. A narrow test
        // therefore has to stand above a broader one that also fits: exact names above their
        // prefixes, long prefixes above short ones. Before adding or moving a test, compare it
        // with its neighbours in both directions. The base name is needed only for the "tab-"
        // pictures.
        ImageSpec describeInterface (const juce::String& n)
        {
            const auto base = baseOf (n);

            // Whole pictures and window pieces.
            if (n.startsWith ("activity-window"))
                return n.endsWith ("_small") ? make (n, 190, 104, Kind::special, "hudSmall") : make (n, 472, 338, Kind::special, "hud");
            if (n.startsWith ("Activity_Indicator"))
                return make (n, 130, 130, Kind::special, n.endsWith ("Still") ? "spinnerStill" : "spinner");
            if (n == "BackgroundTile")            return make (n, 128, 128, Kind::special, "backgroundTile");
            if (n == "bar_top-shadow")            return make (n, 82, 16, Kind::shadow, "strip");
            if (n.startsWith ("breaker-bar"))     return make (n, 294, 2, Kind::special, "breaker");
            if (n.startsWith ("Button_"))
            {
                auto s = make (n, 12, 54, Kind::slice, n.contains ("Cyan") ? "cyan" : "dark");
                s.variant = n.contains ("Left") ? "Lround" : (n.contains ("Right") ? "Rround" : "C");
                return s;
            }
            // This name has no separators to split at; its base "buttonarrowr" contains the
            // keyword "arrowr", which gives "chevronRight".
            if (n.startsWith ("buttonArrowR"))    return icon (n, 60, 60);
            if (n.startsWith ("check_box_circle")) return make (n, 32, 32, Kind::special, "radio");
            if (n.startsWith ("check_box_square")) return make (n, 32, 32, Kind::special, "checkbox");
            if (n.startsWith ("segment-button"))
            {
                // The state is taken from the ending alone, so "pressed" counts even when it is
                // glued to the word before it, and other endings mean normal.
                auto s = make (n, 120, 54, Kind::plate, "segmentJpeg");
                s.state = n.endsWith ("pressed") ? State::down : State::normal;
                s.jpeg = true;
                return s;
            }
            if (n.startsWith ("BlueButton"))
            {
                // A page dot is either active or disabled, never normal, so a name without the
                // "Disabled" ending is set to active over what make() found.
                auto s = make (n, 18, 18, Kind::special, "pageDot");
                s.state = n.endsWith ("Disabled") ? State::disabled : State::active;
                return s;
            }
            // The dialog buttons have to stay above the round button test further down. That test
            // takes "butn_b" and "butn_" names containing "phone", and would claim all four of
            // these prefixes.
            if (n.startsWith ("butn_blk-dialog-long")) return make (n, 386, 62, Kind::plate, "black");
            if (n.startsWith ("butn_blk-dialog-r"))    return make (n, 194, 62, Kind::plate, "black");
            if (n.startsWith ("butn_blu-dialog-r"))    return make (n, 194, 62, Kind::plate, "blue");
            if (n.startsWith ("butn_iphone-dialog"))   return make (n, 194, 62, Kind::plate, "grey");
            if (n == "notifyTab_tab")                  return make (n, 120, 48, Kind::special, "notifyTab");
            if (n.startsWith ("doc_shadow-"))
            {
                auto s = make (n, 40, 40, Kind::shadow, "doc");
                s.variant = n.fromFirstOccurrenceOf ("doc_shadow-", false, false);
                return s;
            }
            if (n == "drag-image-here")          return make (n, 273, 273, Kind::special, "dragImage");
            if (n == "drag-image-here_smaller")  return make (n, 100, 100, Kind::special, "dragImage");
            if (n.startsWith ("get-photo"))      return make (n, 300, 88, Kind::special, "getPhoto");
            // The style string of a label carries its caption, after "label:".
            if (n == "getPhotoLabel")            return make (n, 300, 40, Kind::special, "label:Open a photo to begin");
            if (n == "randomizeLabel")           return make (n, 300, 40, Kind::special, "label:Try a random style");
            if (n.startsWith ("icon-original") || n.startsWith ("icon-random")) return icon (n, 88, 88, Kind::roundButton);
            if (n == "ImageListBorder")          return make (n, 108, 108, Kind::special, "selectionFrame");
            if (n == "layerBackground")          return make (n, 512, 104, Kind::panel, "layerBackground");
            // This one picture is smaller than the other "icon_Mtab_" images and is a plain glyph,
            // so its exact name is tested before the prefix. The lookup gives "bookmark", and the
            // last token makes the state active.
            if (n == "icon_Mtab_append_preset_active") return icon (n, 46, 46);
            // Canvas tools sit in the tool row's 24 x 24 buttons: square, so the glyph fills them.
            if (n.startsWith ("icon_Mtab_smudge") || n.startsWith ("icon_Mtab_selection_image") || n.startsWith ("icon_Mtab_reset"))
                return icon (n, 48, 48, Kind::tabGlyph);
            if (n.startsWith ("icon_Mtab_"))     return icon (n, 100, 54, Kind::tabGlyph);
            if (n == "icon_vert_divider")        return make (n, 4, 46, Kind::special, "divider");
            if (n == "layer_bar_footer" || n == "layer_bar_top") return make (n, 512, 56, Kind::panel, n == "layer_bar_top" ? "barTop" : "barFooter");
            if (n == "layer_dim" || n == "layer_hide" || n == "layer_show")
            {
                // Dimmed and shown layers share the open eye: "layer_dim" differs from
                // "layer_show" in its disabled state only, while "layer_hide" gets the closed eye.
                auto s = make (n, 40, 40, Kind::glyph);
                s.glyph = n == "layer_hide" ? "eyeClosed" : "eye";
                s.state = n == "layer_dim" ? State::disabled : State::normal;
                return s;
            }
            if (n == "layer_grippers")           return make (n, 24, 40, Kind::special, "grippers");
            if (n.startsWith ("layer_layer_"))   return make (n, 512, n.contains ("large") ? 140 : 104, Kind::panel, "layerRow");
            if (n.startsWith ("sublayer_fx_"))   return make (n, 512, 52, Kind::panel, "subLayerRow");
            if (n.startsWith ("layer_link") || n == "layer_lock" || n == "layer_unlock") return icon (n, 40, 40);
            if (n == "layer_name_bkgnd")         return make (n, 200, 44, Kind::special, "nameField");
            if (n == "layer_thumbnail")          return make (n, 88, 88, Kind::special, "thumbFrame");
            // Only the last character of the name is used, so "open_circle_3" has the style
            // "ring3".
            if (n.startsWith ("open_circle_"))   return make (n, 40, 40, Kind::special, "ring" + n.getLastCharacters (1));
            if (n.startsWith ("icon_segment_"))
            {
                // The glyph is taken from the name itself, without the keyword table.
                // "icon_segment_color2" loses its "2", "color" is turned into "swatch", and the
                // "2" sets the variant to "alt". Other words become the glyph name unchanged.
                auto s = make (n, 54, 54, Kind::glyph);
                const auto kind = n.fromFirstOccurrenceOf ("icon_segment_", false, false).trimCharactersAtEnd ("2");
                s.glyph = kind == "color" ? "swatch" : kind;
                s.variant = n.endsWith ("2") ? "alt" : "";
                return s;
            }
            if (n == "tab_breaker_bar_dot")      return make (n, 12, 12, Kind::special, "grabDot");
            if (n == "tab_breaker_bar_gradient") return make (n, 8, 16, Kind::special, "splitter");
            if (n.startsWith ("tool_M_"))        return icon (n, 70, 88);
            if (n == "Notify_Number_Circle")     return make (n, 26, 26, Kind::special, "badge");
            if (n == "Thumbnail_Number-Circle")  return make (n, 60, 59, Kind::special, "badge");
            // The small pieces also start with "seg_", so they are tested first; after the next
            // line they would get a height of 54 instead of 44.
            if (n.startsWith ("seg_small_"))     return segmentPiece (n, 44);
            if (n.startsWith ("seg_"))           return segmentPiece (n, 54);
            if (n.startsWith ("butn_b") || (n.startsWith ("butn_") && n.contains ("phone"))) return icon (n, 88, 88, Kind::roundButton);
            if (n.startsWith ("icon_tab") || n.startsWith ("tab_diagnol") || n.startsWith ("tab_light"))
                return icon (n, 48, 48, Kind::tabGlyph);
            if (n == "mainScreen_bottom_grey_bar_flat") return make (n, 16, 70, Kind::panel, "bottomBar");
            // Tested before the "Phone_Layer_" prefix, whose last choice would otherwise turn this
            // frame into a tile with the "textFront" glyph.
            if (n == "Phone_Layer_Selected")     return make (n, 88, 88, Kind::special, "selectionFrame");
            if (n.startsWith ("Phone_Layer_"))
            {
                auto s = make (n, 88, 88, Kind::tileButton);
                s.glyph = n.contains ("Add_Photo") ? "image+add" : n.contains ("Close") ? "close"
                        : n.contains ("Background") ? "textBack" : "textFront";
                return s;
            }
            if (n == "share_brushed_metal")      return make (n, 256, 256, Kind::special, "brushedMetal");
            if (n == "share_button_background")  return make (n, 516, 72, Kind::plate, "row");
            // The glyph is set by hand because in "share_closebutton" the keyword "share" is found
            // before "close", and the lookup would return "shareOut".
            if (n == "share_CloseButton")        { auto s = make (n, 60, 60, Kind::roundButton); s.glyph = "close"; return s; }
            if (n == "share_scrollview_background") return make (n, 560, 600, Kind::panel, "scrollFull");
            // The last part of the name completes the style, so "share_scrollview_background_top"
            // gives "scrolltop". The name without a last part was handled above as the full panel.
            if (n.startsWith ("share_scrollview_background_"))
                return make (n, 560, 40, Kind::panel, "scroll" + n.fromLastOccurrenceOf ("_", false, false));
            if (n == "share_TitleBar_Top")       return make (n, 560, 54, Kind::panel, "titleBar");
            if (n == "share_unknown_app_icon")   return make (n, 64, 64, Kind::special, "appTile");
            // Takes the "share_" names left over from the exact tests above; a new share picture
            // that is not a tile button needs its test before this line.
            if (n.startsWith ("share_"))         return icon (n, 60, 60, Kind::tileButton);
            if (n == "swipe_bars")               return make (n, 60, 16, Kind::special, "swipeBars");
            if (n.startsWith ("swipe_dot_"))
            {
                auto s = make (n, 18, 18, Kind::special, "pageDot");
                s.state = n.endsWith ("active") ? State::active : State::disabled;
                return s;
            }
            if (n.startsWith ("tool_reset-blue") || n.startsWith ("tool_reset-grey"))
            {
                // A "-2" ending stands for hover, which stateOf cannot tell from the name:
                // "tool_reset-grey-2" gives the variant "grey" with State::hover.
                auto s = icon (n, 60, 60);
                s.glyph = "reset";
                s.variant = n.contains ("blue") ? "blue" : "grey";
                if (n.endsWith ("-2")) s.state = State::hover;
                return s;
            }
            // Only the bare name is the badge. A longer one such as "butn_close_down" goes on to
            // the general "butn_" test and becomes a round button with the "close" glyph.
            if (n == "butn_close")               return make (n, 58, 58, Kind::special, "deleteBadge");
            // Both pictures use the "star" glyph; the variant "filled" is added when the name
            // contains an active state word, as in "butn_favorite_active".
            if (n.startsWith ("butn_favorite"))  { auto s = icon (n, 46, 46); s.variant = s.state == State::active ? "filled" : ""; return s; }
            // The stretch piece shares its prefix with the bar tiles below, so it has to be tested
            // first to keep its width of 24 instead of 200.
            if (n.startsWith ("butn-style-bar-stretch")) return make (n, 24, 56, Kind::plate, "barStretch");
            if (n.startsWith ("butn-style-bar") || n.startsWith ("tab-app-name"))
            {
                auto s = make (n, 200, 56, Kind::plate, n.startsWith ("tab-app") ? "appTab" : "barTile");
                // "-l" tiles carry a divider on their right edge; the last tile has none.
                s.variant = (n.contains ("-l") || n.contains ("-l-")) ? "divider" : "";
                return s;
            }
            if (n == "shadow-preset")            return make (n, 220, 220, Kind::shadow, "square");
            if (n == "shadow-image-list")        return make (n, 110, 110, Kind::shadow, "square");
            if (n.startsWith ("tool_arrow"))     return icon (n, 60, 60, Kind::roundButton);
            if (n == "ui_butn-bar_preset" || n == "ui_butn-bar") return make (n, 216, 48, Kind::panel, "buttonBar");
            if (n.startsWith ("ui_butn-bar_shadow")) return make (n, 224, 4, Kind::shadow, n.endsWith ("top") ? "stripTop" : "stripBottom");
            if (n.startsWith ("ui_bpanel-") || n.startsWith ("ui_rpanel-"))
            {
                // Centre pieces are 118 wide and the others 52. The variant is what follows
                // "panel-", with "body-" in front for the "ui_bpanel-" set: "ui_bpanel-center"
                // gives "body-center", and "ui_rpanel-left" gives "left".
                auto s = make (n, n.endsWith ("center") ? 118 : 52, 54, Kind::panel, "frame");
                s.variant = n.fromFirstOccurrenceOf ("panel-", false, false);
                if (n.startsWith ("ui_bpanel-")) s.variant = "body-" + s.variant;
                return s;
            }
            if (n.startsWith ("ui_inset-rpanel-")) return make (n, 446, 54, Kind::panel, "inset" + n.fromLastOccurrenceOf ("-", false, false));
            if (n.startsWith ("ui_butn-line"))
            {
                // The divider is the default here, and "-r" anywhere in the name removes it.
                auto s = make (n, 60, 54, Kind::plate, "line");
                s.variant = n.contains ("-r") ? "" : "divider";
                return s;
            }
            if (n.startsWith ("ShareTableButton_")) return make (n, 516, 72, Kind::plate, "row");
            // Fillers are plain panels without a glyph, so they are taken out before the general
            // "tab-" test. "tab-app-name" has the same prefix and was already handled with the bar
            // tiles.
            if (n.startsWith ("tab-") && n.contains ("filler")) return make (n, 32, 64, Kind::panel, "tabFiller");
            if (n.startsWith ("tab-"))
            {
                // icon() is called for its state lookup and size; the kind, style and glyph are
                // then replaced.
                auto s = icon (n, 160, 64);
                s.kind = Kind::special;
                s.style = "tab";
                // "grain" contains the keyword "rain" and would get that glyph from the table, and
                // "tint" matches no keyword and would end as "plus", so both are tested before the
                // lookup.
                s.glyph = base.contains ("grain") ? "texture" : base.contains ("tint") ? "drop" : glyphFor (base);
                return s;
            }
            if (n.startsWith ("box_"))
                return make (n, n == "box_small" ? 150 : 300, n == "box_small" ? 150 : 300, Kind::special, n.contains ("drag") ? "dropBoxHint" : "dropBox");
            // Has to precede the "butn_" test below, which would make these plates round buttons.
            if (n.startsWith ("butn_tool"))
            {
                auto s = make (n, 102, 60, Kind::plate, n.contains ("clear") ? "clear" : "tool");
                return s;
            }
            if (n.startsWith ("butn_"))          return icon (n, 58, 58, Kind::roundButton);
            if (n.startsWith ("crop-circle-"))
            {
                auto s = make (n, 44, 44, Kind::special, "cropHandle");
                s.variant = n.fromFirstOccurrenceOf ("crop-circle-", false, false);
                return s;
            }
            // The lookup finds only the "ellipse" keyword in this name, so the "+add" part is set
            // by hand.
            if (n.startsWith ("Ellipse_New_Toolbar")) { auto s = icon (n, 100, 54, Kind::tabGlyph); s.glyph = "ellipse+add"; return s; }
            if (n == "eyedropper_cursor")        return make (n, 48, 48, Kind::special, "eyedropperCursor");
            if (n == "HueSelection")             return make (n, 360, 24, Kind::special, "hue");
            // The thumb shares this prefix and is excluded, as it would otherwise be drawn as a
            // piece of track.
            if (n.startsWith ("ui_slider-") && n != "ui_slider-thumb")
            {
                // "ui_slider-blue-l" gives the style "trackBlue" and the variant "Lround"; a name
                // without either ending is the centre piece.
                auto s = make (n, 12, 16, Kind::slice, n.contains ("blue") ? "trackBlue" : "trackDark");
                s.variant = n.endsWith ("-l") ? "Lround" : n.endsWith ("-r") ? "Rround" : "C";
                return s;
            }
            if (n == "ui_slider-thumb" || n == "ui_slider_thumb_phone") return make (n, 38, 38, Kind::special, "thumb");
            if (n == "ui_slider_thumb_pointer")  return make (n, 38, 44, Kind::special, "thumbPointer");
            if (n.startsWith ("tool_button-") || n.startsWith ("tool_main_button"))
                return make (n, 102, 60, Kind::plate, n.startsWith ("tool_main") ? "tool" : (n.contains ("-L") ? "toolLeft" : "toolRight"));
            if (n.startsWith ("tool_divider"))   return make (n, 4, 60, Kind::special, "divider");
            // "preset" may stand anywhere in the name, so this test also fits "shadow-preset" and
            // "ui_butn-bar_preset". They keep their own sizes only because their tests come
            // earlier.
            if (n.contains ("preset") || n.startsWith ("tool_random-style"))
            {
                auto s = icon (n, 88, 88);
                s.variant = n.endsWith ("_light") ? "light" : "";
                return s;
            }
            if (n.startsWith ("tool_light-bulb")) return icon (n, 60, 60);
            if (n.startsWith ("tool_move") || n.startsWith ("tool_brush-")) return icon (n, 48, 48);
            if (n.startsWith ("tool_pan-"))
            {
                // The "-clear" ending overrides a state word elsewhere in the name, so such a
                // picture stays in its normal state.
                auto s = icon (n, 100, 60);
                if (n.endsWith ("-clear")) s.state = State::normal;
                return s;
            }
            // Catches the tool names that no test above has taken, so a tool with a size of its
            // own needs its test before this line.
            if (n.startsWith ("tool_") || n.startsWith ("icon_tool_")) return icon (n, 100, 60);
            if (n == "ui_bar-gradient")          return make (n, 16, 60, Kind::panel, "barGradient");
            if (n.startsWith ("ui_bar-grey-"))   return make (n, 16, 60, Kind::panel, n.endsWith ("end") ? "greyEnd" : "greyCenter");
            if (n.startsWith ("ui_arrow"))
            {
                // "down" here is also a direction: "ui_arrow-down" points down, "ui_arrow-left_down" is pressed.
                auto s = make (n, 82, 60, Kind::glyph);
                s.glyph = n.contains ("left") ? "chevronLeft" : n.contains ("right") ? "chevronRight" : n.contains ("up") ? "chevronUp" : "chevronDown";
                s.state = (n.endsWith ("_down") && s.glyph != "chevronDown") ? State::down : State::normal;
                s.variant = n.contains ("grey") ? "grey" : "";
                return s;
            }
            if (n == "ui_divider-line")          return make (n, 2, 60, Kind::special, "divider");

            // Names that match no test become a 60 by 60 glyph, so a misspelt name shows up as an
            // unexpected picture and not as an error.
            return icon (n, 60, 60);
        }

        // Works like describeInterface, with first match and raw name, but its fallback is a round
        // button instead of a plain glyph.
        ImageSpec describeTextTool (const juce::String& n)
        {
            if (n.startsWith ("align_"))            return icon (n, 32, 32);
            if (n.startsWith ("butn-textured") || n.startsWith ("butn-top"))
            {
                // These are the plates that carry a glyph as well; make() does no lookup, so it is
                // chosen here from the two prefixes.
                auto s = make (n, 120, 60, Kind::plate, "tool");
                s.glyph = n.startsWith ("butn-top") ? "toFront" : "texture";
                return s;
            }
            // The ending is tested because "over" may be glued to "close", where stateOf would not
            // see it as a token. "hover" also ends in "over" and gives the same state.
            if (n.startsWith ("FunStuff-close"))    { auto s = make (n, 44, 44, Kind::roundButton); s.glyph = "close"; s.state = n.endsWith ("over") ? State::hover : State::normal; return s; }
            if (n == "funStuffrotate")              return icon (n, 44, 44, Kind::roundButton);
            if (n == "text-bar")                    return make (n, 400, 60, Kind::panel, "buttonBar");
            if (n == "text-editor_bkgnd")           return make (n, 600, 400, Kind::panel, "editor");
            if (n == "text-editor_panel")           return make (n, 600, 120, Kind::panel, "titleBar");
            if (n.startsWith ("tool_text"))         return icon (n, 100, 60);
            return icon (n, 60, 60, Kind::roundButton);
        }
    }

    // "Disabled" is tested as an ending since it may be joined to the word before it, as in
    // "BlueButtonDisabled". The test is case-sensitive, so a lower-case "disabled" is not
    // recognised.
    State stateOf (const juce::String& name)
    {
        if (name.endsWith ("Disabled"))
            return State::disabled;

        // The first state word in the name decides, whichever state it is: a name with "active"
        // before "down" is active. Names with no such word, or only "inactive", are normal.
        for (auto& t : tokensOf (name))
        {
            if (t == "down" || t == "pressed") return State::down;
            if (t == "hover" || t == "over")   return State::hover;
            if (t == "active" || t == "Active" || t == "selected") return State::active;
        }
        return State::normal;
    }

    ImageSpec describe (const juce::String& name, Group group)
    {
        // interfaceImages leaves the switch by break, so the return below serves it and also gives
        // a result for a value outside the listed cases.
        switch (group)
        {
            // Tips pages have one size whatever the name: 1360 by 954, twice the 680 by 477 at
            // which the widget draws them.
            case Group::tipsPages:       return make (name, 1360, 954, Kind::special, "tipsPage");
            case Group::textToolImages:  return describeTextTool (name);
            // The ending here is a lower-case "still", while the "Activity_Indicator" test among
            // the interface images looks for "Still".
            case Group::spinners:        return make (name, 130, 130, Kind::special, name.endsWith ("still") ? "spinnerStill" : "spinner");
            case Group::interfaceImages: break;
        }
        return describeInterface (name);
    }
}
