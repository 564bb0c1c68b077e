/*
 * Builds three gallery sections around live controls. One static model holds the values and one
 * static watcher hears about changes, so the column builders need no wiring between them. Some
 * controls are given the address of a model field; for others the watcher stores the choice
 * itself. Either way the watcher notes what was reported and calls its onChange hook, which
 * repaints the card that prints the model. That hook is installed when the card is constructed,
 * after the other columns.
 */
#include "GallerySections.h"
#include "GalleryStyle.h"
#include "ui/GenericImageListCallback.h"
#include "ui/SxLabelImageList.h"
#include "ui/SxPopoverComboBox.h"
#include "ui/SxScrollingSegmentController.h"
#include "ui/SxThreeImageButton.h"
#include "ui/SegmentController.h"
#include "ui/SxColorChipSelectionSlider.h"
#include "ui/SxComboBox.h"
#include "ui/SxLabelColorPicker.h"
#include "ui/SxLabelSegmentController.h"
#include "ui/SxLabelSlider.h"
#include "ui/SxOffsetControl.h"
#include "ui/SxPreferenceComponent.h"

namespace
{
    // What a layer's settings would hold: every control below writes one of
    // these fields and the model card reads them back.
    struct SampleModel
    {
        // These defaults are also the starting state of the controls, so a new default has to suit
        // its control: seed 42 lies inside the 0 to 100 range set on its slider, and the font is
        // one of the names the combo box offers.
        float strokeSize = 0.45f, strength = 0.7f, seed = 42.0f, detail = 0.3f;
        int paperStyle = 2, lineSpacing = 0, alignment = 1;
        PackedColor chalkColour = packed::make (0xff, 214, 120, 60);
        PackedColor paperColour = packed::make (0xff, 236, 228, 210);
        float edgeAngle = -0.9f, edgeDistance = 1.0f;
        float offsetAngle = 2.4f, offsetDistance = 0.55f;
        juce::String font = "DejaVu Serif";
        int finish = 2, aspect = 0;
        juce::String newLayer = "none yet";
        juce::String lastReport = "nothing yet";
    };

    // A function-local static is built on first use and keeps one address until the program exits.
    // The builders hand out raw pointers to its fields, so it must stay a single long-lived object
    // and be returned by reference.
    SampleModel& model()
    {
        static SampleModel sample;
        return sample;
    }

    // The owner the layers would be: told of every change, it shows it.
    class ModelWatcher : public SxControlChangedCallback,
                         public juce::Slider::Listener,
                         public SxColorPickerCallback,
                         public SegmentControllerCallback,
                         public juce::ComboBox::Listener,
                         public GenericImageListCallback,
                         public SxPopoverComboBoxCallback,
                         public juce::Button::Listener
    {
    public:
        // Holds a single function, so one readout can listen at a time. It is empty while the
        // first three columns are being built and again once the readout is gone, hence the null
        // test in report.
        std::function<void()> onChange;

        void imageChosen (GenericImageList* list, int index) override
        {
            // The image list is given no field pointer, so its choice is stored here. The store
            // comes before report so that whatever onChange runs finds the new value.
            model().finish = index;
            report ("imageChosen", list);
        }

        void popoverItemChosen (SxPopoverComboBox* box, int index) override
        {
            // Relies on buttonClicked adding the items in layerStyles() order: index 4 is "Colored
            // Pencil". A juce StringArray returns an empty string for an index out of range, so
            // such an index blanks the field.
            model().newLayer = layerStyles()[index];
            report ("popoverItemChosen", box);
        }

        void popoverDismissed (SxPopoverComboBox* box) override   { report ("popoverDismissed", box); }

        // The add-layer button: a new pop-over for every opening.
        void buttonClicked (juce::Button* button) override
        {
            // The click itself reports nothing; the card changes when the pop-over calls back.
            // Callback and items are set before opening, so the pop-over is complete by the time
            // it is shown.
            auto* box = new SxPopoverComboBox ("addLayerButtonComboBox", 125, 500, true);
            box->callback = this;

            for (auto& style : layerStyles())
                box->addItem (style);

            box->openPopover (*button);
        }

        static juce::StringArray layerStyles()
        {
            return { "Pastel", "Chalk", "Charcoal", "Conte", "Colored Pencil", "Pencil", "Crayon", "Fill Brush" };
        }

        // This handler and the next two write no field: their controls were bound to model
        // addresses when they were built, so all that is left is to report.
        void controlChanged (juce::Component* sender) override     { report ("controlChanged", sender); }
        void sliderValueChanged (juce::Slider* slider) override    { report ("sliderValueChanged", slider); }
        void colorPicked (SxColorPicker* picker, PackedColor) override   { report ("colorPicked", picker); }
        void segmentSelected (int index, SegmentController* row) override
        {
            // The sender tells the two kinds of index apart: with a row it belongs to the line
            // spacing, without one to the aspect strips. Another SegmentController reporting here
            // with itself as sender would overwrite lineSpacing.
            if (row != nullptr)
                model().lineSpacing = index;
            else
                model().aspect = index;

            report ("segmentSelected", row);
        }
        void comboBoxChanged (juce::ComboBox* box) override
        {
            // Takes the visible text rather than the item id, so the model holds a typeface name
            // that needs no lookup.
            model().font = box->getText();
            report ("comboBoxChanged", box);
        }

    private:
        void report (const juce::String& what, juce::Component* sender)
        {
            // A null sender leaves out the brackets, so an aspect choice reads just
            // "segmentSelected".
            model().lastReport = what + (sender != nullptr ? " (" + sender->getName() + ")" : juce::String());

            if (onChange != nullptr)
                onChange();
        }
    };

    // Controls register this object by raw pointer. Being static, it does not depend on the
    // lifetime of any column or readout.
    ModelWatcher& watcher()
    {
        static ModelWatcher shared;
        return shared;
    }

    // A 256-wide control column as the effect controls panel shows it: a
    // header strip with the page title over the dark column.
    class ControlColumn : public juce::Component
    {
    public:
        explicit ControlColumn (const juce::String& columnTitle) : title (columnTitle) {}
        // Rows are created with new and held as child components, so the column deletes them here.
        // A row passed to add must not have another owner or live on the stack.
        ~ControlColumn() override   { deleteAllChildren(); }

        // Rows stack under the header; the row keeps its height.
        template <typename RowType>
        RowType* add (RowType* row, int height, int gapAfter = 6)
        {
            addAndMakeVisible (row);
            // Drops any positioner the row carries, so its place comes from the bounds set here.
            row->setPositioner (nullptr);
            // nextY starts at 40, ten below the header. In the chalk column the first row, 44
            // high, lands at 40 and moves nextY to 40 + 44 + 6 = 90, where the seed row goes.
            row->setBounds (0, nextY, columnWidth, height);
            nextY += height + gapAfter;
            // Callers get the row back in its own type and can go on configuring it. Those that
            // set the bounds again must reuse getY(), because the stacking position is kept
            // nowhere else.
            return row;
        }

        juce::Label* addCaption (const juce::String& text)
        {
            auto* label = new juce::Label ({}, text);
            label->setFont (juce::Font (12.0f));
            label->setColour (juce::Label::textColourId, juce::Colour (0xfffafafa));
            label->setInterceptsMouseClicks (false, false);
            // No gap follows a caption, so it sits directly on the row it names.
            return add (label, 20, 0);
        }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xff343434));
            g.setColour (juce::Colour (0xff4d4d4d));
            g.fillRect (0, 0, getWidth(), headerHeight);
            g.setColour (juce::Colour (0xfffafafa));
            g.setFont (juce::Font (13.0f));
            g.drawText (title, 0, 0, getWidth(), headerHeight, juce::Justification::centred);
        }

        static constexpr int columnWidth = 256, headerHeight = 30;

    private:
        juce::String title;
        int nextY = headerHeight + 10;
    };

    // Reads the model back, so the binding can be seen at work.
    class ModelReadout : public juce::Component
    {
    public:
        // The lambda captures this, so the destructor has to clear the hook: the watcher lives on
        // and would otherwise repaint a deleted component at the next report.
        ModelReadout()   { watcher().onChange = [this] { repaint(); }; }
        ~ModelReadout() override   { watcher().onChange = nullptr; }

        void paint (juce::Graphics& g) override
        {
            auto& m = model();
            auto hex = [] (PackedColor c)
            {
                // Each channel is padded to two digits, so 7 becomes 07 and the string keeps its
                // length. Channels 214, 120 and 60 with alpha 255 give "#d6783c a255".
                return "#" + juce::String::toHexString ((int) packed::red (c)).paddedLeft ('0', 2)
                           + juce::String::toHexString ((int) packed::green (c)).paddedLeft ('0', 2)
                           + juce::String::toHexString ((int) packed::blue (c)).paddedLeft ('0', 2)
                           + " a" + juce::String ((int) packed::alpha (c));
            };

            const juce::StringPairArray rows = [&]
            {
                // The array keeps keys in the order they were added, which becomes the order on
                // the card. Setting a key again replaces its value instead of adding a line, and
                // by default keys that differ only in case count as the same.
                juce::StringPairArray r;
                r.set ("strokeSize", juce::String (m.strokeSize, 2));
                // The seed slider has no step, so the value can be fractional. Only the printed
                // text is rounded; the model keeps the fraction.
                r.set ("seed", juce::String (juce::roundToInt (m.seed)));
                r.set ("strength", juce::String (m.strength, 2));
                r.set ("chalkColour", hex (m.chalkColour));
                r.set ("paperStyle", juce::String (m.paperStyle));
                r.set ("lineSpacing", juce::String (m.lineSpacing));
                r.set ("alignment", juce::String (m.alignment));
                r.set ("paperColour", hex (m.paperColour));
                r.set ("edgeAngle", juce::String (m.edgeAngle, 3) + " rad");
                r.set ("offset", juce::String (m.offsetAngle, 2) + " rad, " + juce::String (m.offsetDistance, 2));
                r.set ("font", m.font);
                r.set ("finish", juce::String (m.finish));
                r.set ("aspect", juce::String (m.aspect));
                r.set ("newLayer", m.newLayer);
                return r;
            }();

            g.fillAll (juce::Colour (0xff1e1e1e));
            g.setColour (juce::Colour (0xff303030));
            g.drawRect (getLocalBounds());

            // Fourteen rows, 21 apart, run from 12 to 303. In the 370-high card the report block
            // starts at 326, so one more row fits and a second would run into it.
            int y = 12;
            for (auto& key : rows.getAllKeys())
            {
                g.setFont (gallery::captionFont());
                g.setColour (gallery::captionColour);
                g.drawText (key, 14, y, 100, 18, juce::Justification::centredLeft);
                g.setColour (juce::Colour (0xffe0e0e0));
                g.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 12.0f, juce::Font::plain));
                g.drawText (rows[key], 114, y, getWidth() - 124, 18, juce::Justification::centredLeft);
                y += 21;
            }

            g.setColour (gallery::accentColour);
            g.setFont (gallery::captionFont());
            g.drawText ("last report", 14, getHeight() - 44, getWidth() - 28, 16, juce::Justification::centredLeft);
            g.setColour (juce::Colour (0xffe0e0e0));
            g.drawFittedText (model().lastReport, 14, getHeight() - 26, getWidth() - 28, 16, juce::Justification::centredLeft, 1);
        }
    };

    // Columns side by side, each the width of the effect controls panel.
    class ColumnRow : public juce::Component
    {
    public:
        ~ColumnRow() override   { deleteAllChildren(); }

        void resized() override
        {
            const int count = getNumChildComponents();
            // Spreads the spare width between the columns: four columns take 1024, so a width of
            // 1120 leaves 96, or 32 for each of the three gaps. A lone column gets no gap, which
            // also avoids dividing by zero. Below 1024 the gap turns negative and the four columns
            // overlap.
            const int gap = count > 1 ? (getWidth() - count * ControlColumn::columnWidth) / (count - 1) : 0;

            for (int i = 0; i < count; ++i)
                getChildComponent (i)->setBounds (i * (ControlColumn::columnWidth + gap), 0,
                                                  ControlColumn::columnWidth, getHeight());
        }
    };

    ControlColumn* chalkColumn()
    {
        auto& m = model();
        auto* column = new ControlColumn ("Chalk");

        auto* size = column->add (new SxLabelSlider ("brushSizeSlider", nullptr, "Stroke Size", false), 44);
        size->bindFloat (&m.strokeSize);
        size->addSliderListener (&watcher());
        size->getSlider().setTooltip ("The length of the strokes.");

        auto* seed = column->add (new SxLabelSlider ("seedSlider", nullptr, "Seed", true), 34);
        // An interval of 0 means no snapping. A juce slider clips values to its range, so the
        // range has to be in place before the refresh at the end of this function.
        seed->getSlider().setRange (0.0, 100.0, 0.0);
        seed->bindFloat (&m.seed);
        seed->addSliderListener (&watcher());

        // One row carries two values: it is given the address of chalkColour and its slider is
        // bound to strength. The watcher is therefore registered twice, as listener and as slider
        // listener.
        auto* colour = column->add (new SxColorChipSelectionSlider ("chalkColorSlider", nullptr, "Chalk Color",
                                                                    &m.chalkColour, false, false), 44);
        colour->bindFloat (&m.strength);
        colour->listener = &watcher();
        colour->addSliderListener (&watcher());

        auto* detail = column->add (new SxLabelSlider ("detailSlider", nullptr, "Detail (disabled)", false), 44);
        detail->bindFloat (&m.detail);
        // No listener is added for this row, and the card has no line for detail.
        detail->setSliderEnabled (false);

        // Runs after every row is bound, so one pass can bring them all in line with the model.
        // The cast skips rows that have no such refresh, as a plain caption would be.
        for (auto* row : column->getChildren())
            if (auto* control = dynamic_cast<SxUpdateComponent*> (row))
                control->refreshFromModel();

        return column;
    }

    ControlColumn* paperColumn()
    {
        auto& m = model();
        auto* column = new ControlColumn ("Paper");

        auto* style = column->add (new SxLabelSegmentController ("canvasStyleSegment", "Paper Style", &m.paperStyle, false, false), 53);
        style->listener = &watcher();
        // Five unnamed segments, matched by the five tooltips below; the two counts have to change
        // together.
        style->addSegments ("", 5);

        for (auto* tip : { "Canvas", "Sketch", "Charcoal", "Chalk", "Smooth Canvas" })
            style->addSegmentTooltip (tip);

        style->rebuildSegments();
        style->refreshFromModel();

        column->addCaption ("Line Spacing");
        // This row is given no field pointer. Its starting index is pushed in by hand below, and
        // later choices reach the model through segmentSelected.
        auto* spacing = column->add (new SegmentController (true), 27, 10);
        // Insets the row by 8 on both sides, to 240 wide, keeping the y that add chose.
        spacing->setBounds (8, spacing->getY(), ControlColumn::columnWidth - 16, 27);
        spacing->defaultTooltip = "The space between the lines of the signature.";
        spacing->addSegments ("Single", 1);
        spacing->addSegments ("Double", 1);
        spacing->rebuildSegments();
        spacing->listener = &watcher();
        spacing->setSelectedIndex (m.lineSpacing);

        auto* align = column->add (new SxLabelSegmentController ("alignSegment", "Align", &m.alignment, true, true), 26);
        align->listener = &watcher();
        align->addSegments ("Left", 1);
        align->addSegments ("Center", 1);
        align->addSegments ("Right", 1);
        align->rebuildSegments();
        align->refreshFromModel();

        auto* paper = column->add (new SxLabelColorPicker ("paperColorChip", "Paper Color", &m.paperColour, true, true), 60);
        paper->listener = &watcher();
        paper->refreshFromModel();
        return column;
    }

    ControlColumn* edgeColumn()
    {
        auto& m = model();
        auto* column = new ControlColumn ("Edges & Text");

        column->addCaption ("Edge Direction, Stroke Offset");
        auto* holder = column->add (new juce::Component(), 60);

        // Captures by reference, which is fine because it is called only while this function runs.
        // Knobs go into the holder rather than the column, so two can share a row: they span 40 to
        // 94 and 150 to 204. Pointers are bound before the refresh that reads through them.
        auto addKnob = [&] (int x, float* angle, float* distance, bool angleOnly, const juce::String& tip)
        {
            auto* knob = new SxOffsetControl();
            knob->bindAngle (angle);
            knob->bindDistance (distance);
            knob->angleOnly = angleOnly;
            knob->showsPopup = true;
            knob->listener = &watcher();
            knob->setTooltip (tip);
            holder->addAndMakeVisible (knob);
            knob->setBounds (x, 3, 54, 54);
            knob->refreshFromModel();
        };

        addKnob (40, &m.edgeAngle, &m.edgeDistance, true, "Controls the overall direction of the strokes on the edge.");
        addKnob (150, &m.offsetAngle, &m.offsetDistance, false, "Drag inside the circle for direction and distance.");

        column->addCaption ("Signature Font");
        auto* fonts = column->add (new SxComboBox ("SignatureLayerTextFontComboBox", true), 26, 12);
        fonts->setBounds (8, fonts->getY(), ControlColumn::columnWidth - 16, 26);
        // Ids start at 1 because juce reserves 0 for "nothing selected".
        int id = 1;

        for (auto* name : { "DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono" })
            fonts->addItem (name, id++);

        // Id 2 is "DejaVu Serif", the model's default font; the two are matched by hand, so
        // reordering the names means changing this number. The call sends no notification, so
        // building the page does not count as a choice.
        fonts->setSelectedId (2, juce::dontSendNotification);
        fonts->addListener (&watcher());
        fonts->setTooltip ("The typeface of the typed signature.");

        auto* finish = column->add (new SxLabelImageList ("artisticFinishImageList", "Artistic Finish",
                                                          "Thumbnail_Artistic_Overlay", "Artistic Finish", false, false,
                                                          "0, 0, left + parent.width, top + parent.height", true, true), 60, 10);
        finish->getPicker().callback = &watcher();
        finish->getPicker().openerButton->setTooltip ("Choose an image for the mottle light and color.");
        // Pushes the starting index in by hand; imageChosen carries later choices back to the
        // model.
        finish->selectImageIndex (m.finish);

        auto* addLayer = column->add (new SxThreeImageButton ("addLayerButton", "Add Layer...", false), 27);
        // Centres the 120-wide button: 128 - 60 puts its left edge at 68, with 68 left on the
        // other side.
        addLayer->setBounds (ControlColumn::columnWidth / 2 - 60, addLayer->getY(), 120, 27);
        addLayer->addListener (&watcher());
        return column;
    }

    juce::Component* boundControls()
    {
        auto* row = new ColumnRow();
        row->addAndMakeVisible (chalkColumn());
        row->addAndMakeVisible (paperColumn());
        row->addAndMakeVisible (edgeColumn());

        auto* readout = new ControlColumn ("Sample Model");
        // The card starts at 40 and is 370 high, so it ends at 410, inside the 420 given to the
        // section.
        readout->add (new ModelReadout(), 370);
        row->addAndMakeVisible (readout);
        return row;
    }

    // The crop panel's aspect choice: fixed-width segments in a strip.
    class AspectHolder : public juce::Component
    {
    public:
        AspectHolder()
        {
            addAndMakeVisible (wide);
            addAndMakeVisible (narrow);

            for (auto* row : { &wide, &narrow })
            {
                // Seven segments of 100 need 700. The 400-wide row below can't hold them and has
                // to scroll, while the full-width row fits them once the page is at least that
                // wide.
                row->segmentWidth = 100;
                row->listener = &watcher();

                for (auto* name : { "Custom", "Square", "4 : 3", "3 : 2", "16 : 9", "5 : 4", "2 : 3" })
                    row->addSegmentName (name);
            }
        }

        void resized() override
        {
            wide.setBounds (0, 4, getWidth(), 27);
            narrow.setBounds (getWidth() / 2 - 200, 46, 400, 27);

            // Segments are built once, at the first layout, when both rows already have their
            // bounds. Later layouts only reposition what exists.
            if (! built)
            {
                built = true;
                wide.rebuildSegments();
                narrow.rebuildSegments();
            }

            // setBounds calls resized only when the size changes, and here it ran before the
            // segments were built. The explicit calls lay them out in either case.
            wide.resized();
            narrow.resized();
        }

    private:
        SxScrollingSegmentController wide { true }, narrow { false };
        bool built = false;
    };

    class PreferencesHolder : public juce::Component
    {
    public:
        PreferencesHolder()   { addAndMakeVisible (panel); }

        void resized() override
        {
            // Keeps the panel at 450 by 235, centred; the height matches the one passed to
            // addSection.
            panel.setBounds (getWidth() / 2 - 225, 0, 450, 235);
        }

    private:
        SxPreferenceComponent panel;
    };
}

void addControlsSections (GalleryPage& page)
{
    page.addSection ("Bound controls", "each writes its field, then reports; the model card reads the fields back",
                     boundControls(), 420);
    page.addSection ("Scrolling segment row", "SxScrollingSegmentController: centred when it fits, arrows and dragging when not",
                     new AspectHolder(), 78);
    page.addSection ("Preferences", "SxPreferenceComponent", new PreferencesHolder(), 235);
}
