/*
 * Runs the pop-up in which a signature is drawn straight into the caller's mask. Opening copies
 * the mask's bytes, builds the widgets and hands strokes and mask to the pad. Apply passes the
 * strokes to the listener and keeps the mask as drawn, while Cancel or a click outside puts the
 * bytes back. A closing flag tells a dismissal started here from one that came from outside.
 */
#include "SxDrawCanvasDialogComponent.h"
#include "SxDrawOnCanvasComponent.h"
#include "foundation/SxImageAlphaByte.h"
#include "ui/AppComponentAccess.h"
#include "ui/SxInputCloseComponent.h"
#include "ui/SxRoundedComponent.h"
#include "ui/SxThreeImageButton.h"

namespace
{
    const char* const applyName = "SxDrawCanvasDialogComponentApplyButton";
    const char* const cancelName = "SxDrawCanvasDialogComponentCancelButton";
    const char* const clearName = "SxDrawCanvasDialogComponentClearButton";
    constexpr int dialogWidth = 800, dialogHeight = 396;

    // Half-way across the picture area: left of the effect controls, above the preset strip.
    juce::Point<int> dialogOrigin (juce::Component& app)
    {
        int effectLeft = app.getWidth(), presetTop = app.getHeight();

        for (auto* child : app.getChildren())
        {
            if (child->getName() == "effectControlComponent")
                effectLeft = child->getX();
            else if (child->getName() == "presetControlComponent")
                presetTop = child->getY();
        }

        // With the effect controls at x 1000 and the preset strip at y 700, the origin is (100,
        // 152). The clamp keeps the top left corner in view when the area is smaller than the
        // dialog.
        return { juce::jmax (0, effectLeft / 2 - dialogWidth / 2), juce::jmax (0, presetTop / 2 - dialogHeight / 2) };
    }
}

SxDrawCanvasDialogComponent::SxDrawCanvasDialogComponent (const juce::String& componentName,
                                                          SxDrawCanvasDialogCallback* newListener)
    : SxComponent (componentName), listener (newListener)
{
}

SxDrawCanvasDialogComponent::~SxDrawCanvasDialogComponent()
{
    if (auto* h = holder.getComponent())
    {
        // The watcher is detached first, so the dismissal cannot call back into an object being
        // destroyed. An editor still open at this point counts as cancelled.
        h->dismissListener = nullptr;
        restoreMask();
        closing = true;
        h->modalDismiss();
    }
}

void SxDrawCanvasDialogComponent::buildDialog (juce::Component*, const DrawnStrokes& strokes, SxImageAlphaByte* mask,
                                               const juce::String& title)
{
    auto* app = sx::getAppComponentAsComponent();

    if (app == nullptr)
        return;

    editedMask = mask;
    maskAtOpening.clear();

    if (mask != nullptr && mask->hasPixels())
        maskAtOpening.assign (mask->pixels, mask->pixels + mask->getNumBytes());

    // The last close left this set; a click outside would otherwise skip the restore.
    closing = false;
    auto* box = new SxInputCloseComponent ("sxDrawCanvasDialogComponent");
    holder = box;
    box->dismissListener = &dismissWatcher;
    const auto origin = dialogOrigin (*app);
    box->setBounds (origin.x, origin.y, dialogWidth, dialogHeight);
    app->addAndMakeVisible (box);

    auto* panel = new SxRoundedComponent ("sxDrawCanvasDialogComponentBoxRounded", false, false, true, false, 4.5f);
    box->addAndMakeVisible (panel);
    panel->setBounds (0, 0, dialogWidth, dialogHeight);

    auto* label = new juce::Label ("editorLabel", title);
    label->setFont (juce::Font (16.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centred);
    label->setInterceptsMouseClicks (false, false);
    panel->addAndMakeVisible (label);
    // Wide enough for the whole title in the toolkit's font.
    label->setBounds (dialogWidth / 2 - 100, 30, 200, 25);

    auto* newPad = new SxDrawOnCanvasComponent ("signatureDrawnComponent", this);
    panel->addAndMakeVisible (newPad);
    newPad->setBounds (50, 70, dialogWidth - 100, 250);
    pad = newPad;

    const auto addButton = [&] (const char* name, const juce::String& text, bool highlighted, int x)
    {
        auto* button = new SxThreeImageButton (name, text, highlighted);
        panel->addAndMakeVisible (button);
        button->setBounds (x, 330, 72, 26);
        button->setTooltip ("Updates the text on-document.");
        button->addListener (this);
        return button;
    };

    applyButton = addButton (applyName, "Apply", true, 550);
    cancelButton = addButton (cancelName, "Cancel", false, 458);
    clearButton = addButton (clearName, "Clear", false, 258);

    // The pad needs its bounds by now, as setStrokes stretches the points to them. This does not
    // stamp the strokes; the pad shows what the mask already holds.
    newPad->setStrokes (strokes);
    newPad->setTargetMask (mask);
}

// Reaches only the pad now open and is not stored here, so it has to be set again after each
// buildDialog.
void SxDrawCanvasDialogComponent::setBrushSize (float size)
{
    if (auto* p = pad.getComponent())
        p->setBrushSize (size);
}

void SxDrawCanvasDialogComponent::controlChanged (juce::Component* sender)
{
    if (auto* button = dynamic_cast<juce::Button*> (sender))
        buttonClicked (button);
}

void SxDrawCanvasDialogComponent::buttonClicked (juce::Button* button)
{
    auto* p = pad.getComponent();

    if (button == nullptr || p == nullptr)
        return;

    const auto name = button->getName();

    if (name == clearName)
    {
        // The opening copy is kept, so Cancel can still undo a Clear.
        p->clearDrawing();
    }
    else if (name == cancelName)
    {
        // Detached first, so clearDrawing drops the strokes without filling the mask with 255.
        p->setTargetMask (nullptr);
        p->clearDrawing();
        restoreMask();
        close();
    }
    else if (name == applyName)
    {
        p->setTargetMask (nullptr);
        const auto strokes = p->getStrokes();
        // Dropping the copy and the mask pointer makes the drawn mask final: a later restoreMask
        // finds nothing to put back.
        maskAtOpening.clear();
        editedMask = nullptr;

        if (listener != nullptr)
            listener->drawingApplied (this, strokes);

        close();
    }
}

void SxDrawCanvasDialogComponent::restoreMask()
{
    // A mask whose byte count changed since the opening is left alone, as the copy no longer fits
    // it.
    if (editedMask != nullptr && editedMask->hasPixels() && maskAtOpening.size() == editedMask->getNumBytes())
        std::copy (maskAtOpening.begin(), maskAtOpening.end(), editedMask->pixels);

    maskAtOpening.clear();
    editedMask = nullptr;
}

void SxDrawCanvasDialogComponent::close()
{
    // Must come before modalDismiss, or holderDismissed would take this close for a click outside.
    closing = true;

    if (auto* h = holder.getComponent())
        h->modalDismiss();

    holder = nullptr;
}

void SxDrawCanvasDialogComponent::holderDismissed()
{
    // A click outside closes the editor as Cancel would.
    if (! closing)
    {
        // Without a target the pad can no longer draw over the restored bytes.
        if (auto* p = pad.getComponent())
            p->setTargetMask (nullptr);

        restoreMask();
    }

    holder = nullptr;
}
