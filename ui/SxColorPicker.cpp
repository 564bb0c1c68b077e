/*
 * Paints a colour chip and runs the chooser it opens, keeping chip, selector and bound word in
 * step. A press reaches buttonClicked, which puts the picker's selector into a call-out box or a
 * dialog panel. While a chooser is open, selector changes pass through changeListenerCallback to
 * the chip, then the word, then the listener. Closing ends that listening and frees the selector
 * for the next opening.
 */
#include "SxColorPicker.h"
#include "ControlCaption.h"
#include "SxCallOutBox.h"
#include "SxColorSelector.h"
#include "SxComponentAdditions.h"
#include "SxPanelComponent.h"
#include "SxSliderLookAndFeel.h"
#include "foundation/UiImageTable.h"
#include "AppComponentAccess.h"

SxColorPicker::SxColorPicker (const juce::String& componentName, juce::Colour initialColour,
                              juce::Colour initialBorderColour, bool dialog)
    : juce::Button (componentName),
      colour (initialColour),
      borderColour (initialBorderColour),
      opensInDialog (dialog),
      selector (std::make_unique<SxColorSelector> (false))
{
    selector->setLookAndFeel (&getSharedSliderLookAndFeel());
    // The chip listens to itself, so its own press and the Done button's click share
    // buttonClicked.
    addListener (this);
    repaint();
}

SxColorPicker::SxColorPicker (const juce::String& componentName, juce::Colour initialColour,
                              juce::Colour initialBorderColour, bool dialog, bool editableAlpha)
    : SxColorPicker (componentName, initialColour, initialBorderColour, dialog)
{
    setAlphaEditable (editableAlpha);
}

SxColorPicker::~SxColorPicker()
{
    removeListener (this);

    // Cleared first, so that the box cannot call controlChanged on a picker being destroyed. The
    // box goes before the panel because it may be showing it.
    if (callOut != nullptr)
        callOut->listener = nullptr;

    callOut.reset();

    if (doneButton != nullptr)
        doneButton->deleteAllChildren();

    panel.reset();
    selector->removeChangeListener (this);
    selector->setLookAndFeel (nullptr);
}

PackedColor SxColorPicker::pack (juce::Colour c) noexcept
{
    return packed::make (c.getAlpha(), c.getRed(), c.getGreen(), c.getBlue());
}

juce::Colour SxColorPicker::unpack (PackedColor word) noexcept
{
    return juce::Colour (packed::red (word), packed::green (word), packed::blue (word), packed::alpha (word));
}

void SxColorPicker::setPackedColor (PackedColor word)
{
    colour = unpack (word);
    // Silent, since a change message would come back through changeListenerCallback and write and
    // report the colour.
    selector->setCurrentColour (colour, juce::dontSendNotification);
    repaint();
}

void SxColorPicker::refreshFromModel()
{
    if (colorField != nullptr)
        setPackedColor (*colorField);
}

void SxColorPicker::setAlphaEditable (bool shouldBeEditable)
{
    alphaEditable = shouldBeEditable;

    // While the selector sits in an open chooser only the flag changes, which painting and
    // reporting follow at once; the sections stay as they are.
    if (selector->showsAlpha() == shouldBeEditable || selector->getParentComponent() != nullptr)
        return;

    // JUCE fixes a selector's sections when it is made.
    const auto current = selector->getCurrentColour();
    selector->removeChangeListener (this);
    selector->setLookAndFeel (nullptr);
    selector = std::make_unique<SxColorSelector> (shouldBeEditable);
    selector->setLookAndFeel (&getSharedSliderLookAndFeel());
    // A selector without alpha holds its colour as opaque: 0x80ff0000 became 0xffff0000 there.
    // When alpha becomes editable, the chip's own colour is the one that still has it.
    selector->setCurrentColour (shouldBeEditable ? colour : current, juce::dontSendNotification);
}

void SxColorPicker::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const auto fill = alphaEditable ? colour : colour.withAlpha ((juce::uint8) 0xff);
    const int w = getWidth(), h = getHeight();

    // Only a fully transparent colour gets the checkerboard; an alpha of 1 to 254 is blended over
    // whatever lies behind the chip.
    if (alphaEditable && colour.getAlpha() == 0)
        g.fillCheckerBoard (juce::Rectangle<float> (-1.0f, -1.0f, (float) w + 1.0f, (float) h + 1.0f),
                            2.0f, 2.0f, juce::Colour (0xffffffff), juce::Colour (0xff000000));
    else
        g.fillAll (fill);

    // Pressed is tested first because the mouse is normally over a pressed button as well. Both
    // veils have alpha 0x59, about 35 percent.
    if (isButtonDown)
        g.fillAll (juce::Colour (0x59333333));
    else if (isMouseOver)
        g.fillAll (juce::Colour (0x59ffffff));

    // The inner black line sets a coloured border off from the fill. Beside a black border it
    // would only look like a border two pixels thick.
    if (borderColour != juce::Colour (0xff000000))
    {
        g.setColour (juce::Colour (0xff000000));
        g.drawRect (1, 1, w - 2, h - 2, 1);
    }

    g.setColour (borderColour);
    g.drawRect (0, 0, w, h, 1);
}

void SxColorPicker::changeListenerCallback (juce::ChangeBroadcaster*)
{
    colour = selector->getCurrentColour();
    repaint();

    // Written before the report, so a listener that reads the bound word finds the new colour.
    if (colorField != nullptr)
        *colorField = pack (colour);

    reportCurrentColour();
}

void SxColorPicker::reportCurrentColour()
{
    // Reached on every selector change and once more from Done, so a listener can be told the same
    // colour twice.
    auto reported = selector->getCurrentColour();

    if (! alphaEditable)
        reported = reported.withAlpha ((juce::uint8) 0xff);

    if (listener != nullptr)
        listener->colorPicked (this, pack (reported));
}

juce::Rectangle<int> SxColorPicker::chipAreaIn (juce::Component& other) const
{
    // getBounds is relative to the parent, so the parent, not the chip, is the space to convert
    // from.
    return other.getLocalArea (getParentComponent(), getBounds());
}

void SxColorPicker::buttonClicked (juce::Button* button)
{
    if (button == this)
    {
        // The Done button exists just as long as the dialog chooser, hidden or not, so it marks
        // the chooser as open and further presses are ignored.
        if (doneButton != nullptr)
            return;

        if (opensInDialog)
            openInDialog();
        else
            openInCallOut();

        return;
    }

    if (button != nullptr && button == doneButton)
    {
        // The modal state has to end while callOut still holds the box; closeChooser gives that
        // pointer up.
        if (pointingLayout && callOut != nullptr)
            sx::exitModalPanel (callOut.get());

        closeChooser();
        reportCurrentColour();
    }
}

void SxColorPicker::openInCallOut()
{
    auto* window = sx::getMainWindow();

    if (window == nullptr)
        return;

    // A box left from an earlier press goes before the selector is placed in a new one.
    if (callOut != nullptr)
        callOut->listener = nullptr;

    callOut.reset();

    selector->setBounds (0, 0, 300, 300);
    selector->addChangeListener (this);

    callOut = std::make_unique<SxCallOutBox> (*selector, chipAreaIn (*window), window);
    sx::enterModalPanel (callOut.get(), false);

    // The loop below handles other events, which may delete this picker or replace its box.
    // Members are touched afterwards only if both are alive and the box is still the current one.
    juce::Component::SafePointer<SxColorPicker> self (this);
    juce::Component::SafePointer<SxCallOutBox> box (callOut.get());
    box->runModalLoop();

    // The colour was reported while it changed; only the box is left to go.
    if (self != nullptr && box != nullptr && self->callOut.get() == box.getComponent())
    {
        self->selector->removeChangeListener (self);
        self->callOut.reset();
    }
}

void SxColorPicker::openInDialog()
{
    auto* main = sx::getAppComponentAsComponent();

    if (main == nullptr)
        return;

    selector->addChangeListener (this);

    const int W = main->getWidth(), H = main->getHeight();
    // Above 320 pixels wide, a 320 by 405 panel sits in a box pointing at the chip; at 320 or less
    // the panel covers the whole app component.
    pointingLayout = W > 320;

    panel = std::make_unique<SxDialogPanelComponent>();
    panel->setTitle ("Select Color");

    // Either branch gives the panel its size before the frame and the position expressions below
    // are worked out from it.
    if (pointingLayout)
    {
        panel->setSize (320, 405);
    }
    else
    {
        panel->setBounds (0, 0, W, H);
        main->addAndMakeVisible (*panel);
    }

    panel->buildFrame();
    panel->addAndMakeVisible (*selector);
    // The last two terms are the right and bottom edges. In the 320 by 405 panel they are 15 + 320
    // - 30 = 305 and 45 + 405 - 85 = 365, so the selector is 290 by 320. The other layout leaves
    // 55 pixels more below for Done.
    sx::setBounds (*selector, pointingLayout ? "15, 45, left + parent.width - 30, top + parent.height - 85"
                                             : "15, 45, left + parent.width - 30, top + parent.height - 140");

    const auto normal = UiImageTable::getImage ("butn_blu-dialog-r");
    const auto down = UiImageTable::getImage ("butn_blu-dialog-r-down");
    // The button is half the image's pixel size, so a 194 by 62 image gives 97 by 31, which is
    // also the size used when the image is missing.
    const int halfWidth = normal.isValid() ? normal.getWidth() / 2 : 97;
    const int halfHeight = normal.isValid() ? normal.getHeight() / 2 : 31;

    auto* done = new juce::ImageButton ("sxAlertDoneButton");
    done->setImages (false, true, true,
                     normal, 0.9f, juce::Colour (0x00000000),
                     normal, 1.0f, juce::Colour (0x00000000),
                     down, 1.0f, juce::Colour (0x00000000));
    panel->addAndMakeVisible (done);
    // The size comes first because the expression below centres the button by its own width. Its
    // bottom edge ends 36 pixels above the panel's.
    done->setSize (halfWidth, halfHeight);
    sx::setBounds (*done, "(parent.width / 2) - (width / 2), parent.height - " + juce::String (halfHeight)
                              + " - 36, left + " + juce::String (halfWidth) + ", top + " + juce::String (halfHeight));
    done->addListener (this);
    // A borrowed pointer, valid until closeChooser or the destructor lets the panel go.
    doneButton = done;

    auto* label = new juce::Label ("doneLabel", "Done");
    styleCaption (*label, 12.0f, juce::Justification::centred);
    done->addAndMakeVisible (label);
    label->setSize (190, 23);
    label->setCentreRelative (0.5f, 0.47f);

    if (pointingLayout)
    {
        label->setVisible (false);
        done->setVisible (false);

        callOut = std::make_unique<SxCallOutBox> (*panel, chipAreaIn (*main), main);
        // Set before the loop starts, so that the box can report to controlChanged, which closes
        // the chooser.
        callOut->listener = this;
        sx::enterModalPanel (callOut.get(), false);
        // Nothing follows the loop but the return, as the picker may have been deleted meanwhile.
        callOut->runModalLoop();
        return;
    }

    // Only the covering panel gets the key listener; it needs the focus for Escape to arrive.
    panel->addKeyListener (this);
    panel->setWantsKeyboardFocus (true);
    panel->grabKeyboardFocus();
}

void SxColorPicker::closeChooser()
{
    selector->removeChangeListener (this);

    // The selector belongs to the picker, not to its holder, and setAlphaEditable replaces it only
    // while it has no parent.
    if (auto* holder = selector->getParentComponent())
        holder->removeChildComponent (selector.get());

    // The box or the panel may be the one whose callback runs now: they go
    // once it has returned.
    juce::Component::SafePointer<juce::Component> box (callOut.release());
    // Releasing empties both members at once, so a repeated controlChanged no longer matches and
    // does nothing.
    juce::Component::SafePointer<juce::Component> oldPanel (panel.release());

    // The panel deletes the Done button, a plain button, but not its caption.
    if (doneButton != nullptr)
        doneButton->deleteAllChildren();

    doneButton = nullptr;

    // Box and panel live on until the message below and may outlast the picker, so their links
    // back to it are cut here.
    if (auto* b = dynamic_cast<SxCallOutBox*> (box.getComponent()))
    {
        b->listener = nullptr;
        b->setVisible (false);
    }

    if (oldPanel != nullptr)
    {
        oldPanel->removeKeyListener (this);
        oldPanel->setVisible (false);
    }

    // The lambda captures no picker. The box is deleted before the panel it may be showing, and a
    // pointer whose component has already gone reads as null.
    juce::MessageManager::callAsync ([box, oldPanel]
    {
        delete box.getComponent();
        delete oldPanel.getComponent();
    });
}

void SxColorPicker::controlChanged (juce::Component* sender)
{
    // Nothing is reported here, since each change was reported as it happened. The null test
    // matters because callOut may be empty too.
    if (sender != nullptr && sender == callOut.get())
        closeChooser();
}

bool SxColorPicker::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Escape acts as Done: the colour is kept and reported, not undone.
    if (key == juce::KeyPress (juce::KeyPress::escapeKey) && doneButton != nullptr)
    {
        buttonClicked (doneButton);
        return true;
    }

    return false;
}
