/*
 * Builds the settings page of a signature layer and carries changes between its controls and the
 * layer. Some controls are bound straight to the layer's fields. Others reach it through the
 * callbacks here, which store the value first and then refresh the controls, add an undo state or
 * ask for a render as the change requires. The pad mask must exist before the paint holder is
 * built, because the pad and the paint editor dialog both work on it. The font box is one object
 * shared between pages, so it has to leave a page before that page is deleted. During a placement
 * drag the tool edits a copy, which is written back at each step while a small preview stands in
 * for the full render.
 */
#include "layers/signature/SignatureLayerPanel.h"
#include "layers/stack/AdjustPage.h"
#include "layers/stack/LayerCallback.h"
#include "document/GenericAppDocument.h"
#include "document/SxCenterResizePlacementTool.h"
#include "document/SxDrawCanvasDialogComponent.h"
#include "document/SxDrawOnCanvasComponent.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/UiImageTable.h"
#include "maincomponent/GenericAppComponent.h"
#include "ui/ColorComponent.h"
#include "ui/SegmentController.h"
#include "ui/SxColorButton.h"
#include "ui/SxColorChipSelectionSlider.h"
#include "ui/SxComponentAdditions.h"
#include "ui/SxComboBox.h"
#include "ui/SxImageButton.h"
#include "ui/SxImageComponent.h"
#include "ui/SxLabelSegmentController.h"
#include "ui/SxLabelSlider.h"
#include "ui/SxLayoutController.h"
#include "ui/SxMainTabComponent.h"
#include "ui/SxThreeImageButton.h"

namespace
{
    // Holds the shared font box until the application shuts down.
    struct SharedFontBox : public juce::DeletedAtShutdown
    {
        SharedFontBox() : box ("SignatureLayerTextFontComboBox", true)
        {
            const auto& fonts = SignatureLayer::getInstalledFonts();

            // Ids start at 1 because a JUCE combo box keeps 0 for "nothing selected". Id 1 is
            // therefore fonts[0], the same offset drawText uses when it reads fonts[id - 1].
            for (int i = 0; i < fonts.size(); ++i)
                box.addItem (fonts.getReference (i).getTypefaceName(), i + 1);
        }

        ~SharedFontBox() override
        {
            // The box is a member of this object, so it is taken out of a holder that may still be
            // open at shutdown; that holder must not be left with it as a child.
            if (auto* parent = box.getParentComponent())
                parent->removeChildComponent (&box);

            // Resets the singleton's static pointer, which would otherwise keep pointing at the
            // deleted object.
            clearSingletonInstance();
        }

        // Held by value. A holder deletes its children, so the box must be removed from its holder
        // before the holder goes.
        SxComboBox box;
        // This variant creates the instance on first use without a lock, so the box may only be
        // asked for on one thread, the one that runs the user interface.
        JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (SharedFontBox)
    };

    JUCE_IMPLEMENT_SINGLETON (SharedFontBox)

    juce::Label* addCaption (juce::Component& parent, const juce::String& name, const juce::String& text,
                             juce::Rectangle<int> bounds)
    {
        auto* label = new juce::Label (name, text);
        label->setFont (juce::Font (12.0f));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        label->setJustificationType (juce::Justification::left);
        // Neither the label nor its children take the mouse, so a click on a caption reaches
        // whatever lies beneath it.
        label->setInterceptsMouseClicks (false, false);
        parent.addAndMakeVisible (label);
        label->setBounds (bounds);
        return label;
    }

    // Called once for the paint holder and once for the type holder with the same colour and
    // strength fields. Both chips edit one setting, which is why refreshControls refreshes the two
    // together.
    SxColorChipSelectionSlider* makeChip (Layer& layer, const juce::String& caption, PackedColor* colour, float* strength)
    {
        auto* chip = new SxColorChipSelectionSlider ("colorPicker", nullptr, caption, colour, false, false);
        chip->bindFloat (strength);
        chip->addSliderListener (&layer);
        chip->listener = &layer;
        chip->getSlider().setTooltip ("Change opacity of signature.");
        chip->getChip().setTooltip ("Select to change paint color.");
        return chip;
    }

    // The name is more than a label: controlChanged compares the sender's name to choose what to
    // do, so a renamed button loses its special handling there.
    SxThreeImageButton* makeButton (Layer& layer, juce::Component& parent, const juce::String& name,
                                    const juce::String& text, const juce::String& tip, juce::Rectangle<int> bounds)
    {
        auto* button = new SxThreeImageButton (name, text, true);
        button->addListener (&layer);
        button->setTooltip (tip);
        parent.addAndMakeVisible (button);
        button->setBounds (bounds);
        return button;
    }
}

// The first call creates the box and with it the list of installed fonts. Adding the box to a new
// holder takes it out of the previous one, so a panel must check that the box is still in its own
// holder before removing it.
SxComboBox& SignatureLayerPanel::getSharedFontBox()
{
    return SharedFontBox::getInstance()->box;
}

//==============================================================================
SignatureLayerPanel::SignatureLayerPanel (SignatureLayer& layer)
    : LayerControlsBase (layer), signature (layer)
{
}

SignatureLayerPanel::~SignatureLayerPanel()
{
    // An open editor puts the pad mask back before the mask goes.
    drawDialog.reset();

    // Without a type holder this panel has no box to give back, and skipping the block also avoids
    // creating the shared box just to tear a panel down.
    if (auto* holder = controls.typeHolder.getComponent())
    {
        auto& fontBox = getSharedFontBox();
        fontBox.removeListener (this);

        if (fontBox.getParentComponent() == holder)
            holder->removeChildComponent (&fontBox);
    }
}

void SignatureLayerPanel::releaseControls()
{
    // The shared font box outlives this page.
    auto& fontBox = getSharedFontBox();
    // Done whichever page holds the box now, so that a font chosen on another layer's page is not
    // also stored in this layer.
    fontBox.removeListener (this);

    if (auto* holder = controls.typeHolder.getComponent())
        if (fontBox.getParentComponent() == holder)
            holder->removeChildComponent (&fontBox);

    // Cleared before the base class releases its controls, so a refreshControls call from here on
    // finds null handles and skips them.
    controls = {};
    drawDialog.reset();
    LayerControlsBase::releaseControls();
}

SxComponent* SignatureLayerPanel::buildToolPanel()
{
    LayerControlsBase::buildToolPanel();

    auto* tool = adjustpage::makePlacementTool<SxCenterResizePlacementTool>();
    adjustpage::addPlacementTool (layer, *tool, *this);
    // placementChanged needs the unfinished steps of a drag as well as its end, since it draws the
    // preview from them.
    tool->reportSteps = true;
    controls.placementTool = tool;

    {
        // Renders copy the placement on other threads, so even this one flag is written under the
        // lock. The block closes before refreshControls, which keeps the lock from being held
        // during interface work.
        const juce::ScopedLock sl (signature.contentLock);
        signature.placement.isSelected = true;
    }

    layer.refreshControls();
    return toolStrip.getComponent();
}

void SignatureLayerPanel::buildAdjustPanel()
{
    // A reference to the layer's own pointer, so the mask allocated below belongs to the layer and
    // a rebuilt page finds the same one again.
    auto*& padMask = signature.signaturePadMask;

    if (padMask == nullptr)
    {
        padMask = new SxImageAlphaByte (SignatureLayer::padMaskWidth, SignatureLayer::padMaskHeight);

        // The allocation can leave the mask without pixels, in which case there is nothing to
        // fill.
        if (padMask->hasPixels())
            std::fill (padMask->pixels, padMask->pixels + padMask->getNumBytes(), (uint8_t) 255);
    }

    LayerControlsBase::buildAdjustPanel();
    auto* page = tabPages.getFirst();

    if (page == nullptr)
        return;

    adjustpage::prepare (*page);

    auto* opacitySlider = adjustpage::makeSlider (layer, "layerOpacitySlider", "Layer Opacity", &signature.opacity,
                                      "The overall strength of the layer. Move this to the left to make this layer more "
                                      "transparent and show the layers below. Great for blending layers together.");
    page->addFullWidthControl (opacitySlider);
    page->setSpacingAfter (opacitySlider, -10);

    page->addControlPair (adjustpage::makeSlider (layer, "brushSizeSlider", "Stroke Size", &signature.mBrushSize,
                                      "Move left for small detailed strokes and right for large thick strokes. "
                                      "The smaller the strokes the more accurate the drawing."),
                          adjustpage::makeSlider (layer, "brushThicknessSlider", "Stroke Volume", &signature.brushThickness,
                                      "Adjusts the overall thickness of the strokes."));

    // The height covers the rows placed by hand below: texture at 0 to 53, style at 53 to 106, and
    // the two holders at 108 to 338, inside 343.
    auto* container = new SxLayoutComponent (true, false);
    container->setName ("funStuffUIContainer");
    container->setSize (227, 343);
    page->addControl (container, false);

    auto* texture = new SxLabelSegmentController ("v", "Texture Size", &signature.textureSize, false, false);
    // Segments take the row's size when they are built.
    texture->setSize (container->getWidth(), 53);
    texture->addSegments ("Large", 1);
    texture->addSegments ("Small", 1);
    texture->rebuildSegments();
    texture->listener = &layer;
    container->addAndMakeVisible (texture);
    texture->setBounds (0, 0, container->getWidth(), 53);
    controls.textureRow = texture;

    auto* style = new SxLabelSegmentController ("sigStyleSegmentController", "Signature Style", &signature.sigStyle,
                                                false, false);
    style->setSize (container->getWidth(), 53);
    // The order of the segments sets the stored value: "Type" is index 0 and "Paint" is 1,
    // matching sigStyle, where 0 means typed text. The tooltips follow in the same order.
    style->addSegments ("Type", 1);
    style->addSegments ("Paint", 1);
    style->addSegmentTooltip ("Sign using keyboard and fonts installed on your device.");
    style->addSegmentTooltip ("Manually sign using a paint editor.");
    style->rebuildSegments();
    style->listener = &layer;
    container->addAndMakeVisible (style);
    style->setBounds (0, 53, container->getWidth(), 53);
    controls.styleRow = style;

    // Both holders get the same bounds, and the refreshControls call at the end of this method
    // decides which one shows. The paint holder comes first because buildTypeHolder also refreshes
    // the paint chip and the pad.
    buildPaintHolder (*container);
    buildTypeHolder (*container);

    adjustpage::finish (*page);
    signature.layoutHookA();
    layer.refreshControls();
}

void SignatureLayerPanel::buildPaintHolder (SxComponent& container)
{
    auto* holder = new ColorComponent();
    container.addAndMakeVisible (holder);
    holder->setBounds (0, 108, container.getWidth(), 230);
    controls.paintHolder = holder;

    addCaption (*holder, "paintEditorLabel", "Paint Editor", { 0, 0, 70, 17 });

    auto* pad = new SxDrawOnCanvasComponent ("signatureDrawnComponent", this);
    holder->addAndMakeVisible (pad);
    pad->setBounds (5, 20, holder->getWidth() - 10, 90);
    // The pad on the page only displays the signature. Drawing happens in the dialog, and the
    // result returns through drawingApplied.
    pad->drawingEnabled = false;
    pad->setStrokes (signature.getDrawLists());
    pad->setTargetMask (signature.signaturePadMask);
    pad->setBrushSize (20.0f);
    pad->redrawStrokes();
    controls.pad = pad;

    // An invisible button with the pad's bounds, added after the pad so that it lies on top and
    // gets the click. controlChanged treats it the same as the Edit button.
    auto* padButton = new SxColorButton ("sigEditColorButton", juce::Colours::transparentBlack, juce::Colours::black, false);
    padButton->addListener (&layer);
    padButton->setTooltip ("Select this box to open paint editor");
    holder->addAndMakeVisible (padButton);
    padButton->setBounds (pad->getBounds());

    // Right-aligned so the button stays whole in the 227-pixel holder.
    controls.editButton = makeButton (layer, *holder, "editSigButton", "Edit",
                                      "Open paint editor to change or redo signature.",
                                      { holder->getWidth() - 75, 121, 72, 26 });
    drawDialog = std::make_unique<SxDrawCanvasDialogComponent> ("drawDialog", this);

    auto* chip = makeChip (layer, "Paint Color", &signature.sigColor, &signature.sigColorStrength);
    holder->addAndMakeVisible (chip);
    // The last two values are the right and bottom edges: in a holder 227 wide the chip runs from
    // 0 to 224 and from 150 to 195, ending level with the Edit button (152 + 72 = 224).
    sx::setBounds (*chip, "0, 150, left + parent.width - 3, top + 45");
    controls.paintChip = chip;
}

void SignatureLayerPanel::buildTypeHolder (SxComponent& container)
{
    auto* holder = new ColorComponent();
    container.addAndMakeVisible (holder);
    holder->setBounds (0, 108, container.getWidth(), 230);
    controls.typeHolder = holder;
    const int width = holder->getWidth();

    addCaption (*holder, "lineSpacingLabel", "Line Spacing", { 0, 0, 70, 17 });
    // Not bound to a field, unlike the style row: segmentSelected stores the choice, recognising
    // this row by its name, and refreshControls sets the index back from the layer.
    auto* spacing = new SegmentController (true);
    spacing->setName ("lineSpacingSegmentController");
    spacing->setSize (90, 27);
    spacing->addSegments ("Single", 1);
    spacing->addSegments ("Double", 1);
    spacing->defaultTooltip = "Switch between single and doubled spacing between lines of text";
    spacing->rebuildSegments();
    spacing->listener = &layer;
    holder->addAndMakeVisible (spacing);
    spacing->setBounds (2, 18, 90, 27);
    controls.spacingRow = spacing;

    addCaption (*holder, "textAlignLabel", "Text Align", { 105, 0, 70, 17 });
    auto* align = new SegmentController (true);
    align->setName ("componentSegController");
    align->setSize (122, 27);
    // Three blank segments; the icons laid over them below serve as their labels.
    align->addSegments (" ", 3);
    align->defaultTooltip = "Aligns the on-document text to the left, center or right "
                            "(does not show change in the text editor)";
    align->rebuildSegments();
    align->listener = &layer;
    holder->addAndMakeVisible (align);
    align->setBounds (width - 126, 18, 122, 27);
    controls.alignRow = align;

    const char* alignImages[] = { "align_left", "align_center", "align_right" };
    const float alignCentres[] = { 0.15f, 0.49f, 0.81f };

    // Over the row in the holder, which deletes them: the row deletes only its own segments.
    for (int i = 0; i < 3; ++i)
    {
        auto* icon = new SxImageComponent();
        icon->setImage (UiImageTable::getImage (alignImages[i]), juce::RectanglePlacement::stretchToFit);
        icon->setInterceptsMouseClicks (false, false);
        holder->addAndMakeVisible (icon);
        // Centres a 16-pixel icon on its share of the row. With the row at x 101 and 122 wide, the
        // first centre is 101 + 18, so the icons start at x 111, 153 and 192, all at y 18 + 13 - 8
        // = 23.
        icon->setBounds (align->getX() + juce::roundToInt ((float) align->getWidth() * alignCentres[i]) - 8,
                         align->getY() + align->getHeight() / 2 - 8, 16, 16);
    }

    auto* editor = new juce::TextEditor ("SxRipTextItemTextEditor");
    editor->setTextToShowWhenEmpty ("Bubble Text....", juce::Colour (105, 105, 105));
    editor->setMultiLine (true, true);
    editor->setReturnKeyStartsNewLine (true);
    editor->setScrollBarThickness (10);
    // The false keeps the editor from reporting a change. A report would run applyTextFromEditor
    // and mark the untouched text as pending.
    editor->setText (signature.getText(), false);
    editor->addListener (this);
    holder->addAndMakeVisible (editor);
    editor->setBounds (5, 53, width - 10, 86);
    controls.textEditor = editor;

    controls.applyTextButton = makeButton (layer, *holder, "ripTextItemApplyButton", "Apply Text",
                                           "Use this to update signature changes.", { width - 75, 147, 72, 26 });

    auto& fontBox = getSharedFontBox();
    fontBox.addListener (this);
    fontBox.setTooltip ("Browse through the font styles installed on your computer.");
    holder->addAndMakeVisible (fontBox);
    fontBox.setBounds (4, 147, 146, 26);
    // The shared box may still show the font of another signature at this point; refreshControls
    // later selects this layer's font and applies it to the editor again.
    editor->applyFontToAllText (SignatureLayer::getFontForId (fontBox.getSelectedId()));

    auto* chip = makeChip (layer, "Text Color", &signature.sigColor, &signature.sigColorStrength);
    holder->addAndMakeVisible (chip);
    sx::setBounds (*chip, "0, 175, left + parent.width - 3, top + 45");
    controls.textChip = chip;

    chip->refreshFromModel();

    if (auto* paintChip = controls.paintChip.getComponent())
        paintChip->refreshFromModel();

    if (auto* pad = controls.pad.getComponent())
        pad->setStrokes (signature.getDrawLists());
}

//==============================================================================
void SignatureLayerPanel::refreshControls()
{
    // Can run before the page is built, as buildToolPanel does, or after it was released, so each
    // control below is checked before use.
    LayerControlsBase::refreshControls();

    if (controls.styleRow != nullptr)
    {
        const bool paint = signature.sigStyle != 0;
        controls.styleRow->refreshFromModel();

        for (auto* holder : { controls.typeHolder.getComponent(), controls.paintHolder.getComponent() })
        {
            if (holder == nullptr)
                continue;

            // True when the holder's kind matches the style. With paint set, the paint holder
            // gives true == true and shows, and the type holder gives false == true and hides;
            // without it the two results swap.
            const bool shown = (holder == controls.paintHolder.getComponent()) == paint;
            holder->setAlpha (shown ? 1.0f : 0.0f);
            // Only the visible holder takes the clicks.
            holder->setInterceptsMouseClicks (shown, shown);
        }
    }

    if (controls.textureRow != nullptr)
        controls.textureRow->refreshFromModel();

    // Any value but 0 shows as double, the same reading drawText gives it when it picks the line
    // advance.
    if (auto* spacing = controls.spacingRow.getComponent())
        spacing->setSelectedIndex (signature.textSpacingMode != 0 ? 1 : 0);

    if (auto* align = controls.alignRow.getComponent())
    {
        if (auto* apply = controls.applyTextButton.getComponent())
            apply->setEnabled (signature.textChangePending);

        align->setSelectedIndex (juce::jlimit (0, 2, signature.alignmentMode));

        // The editor shows the stored text; only typing marks a change as pending.
        if (auto* editor = controls.textEditor.getComponent())
        {
            // While the user types, the stored text already equals the editor's, so the editor is
            // left alone. A text over the maximum length is stored cut, so the two differ and the
            // editor gets the cut text back.
            if (editor->getText() != signature.getText())
                editor->setText (signature.getText(), false);

            // The box shows the pick as the layer's font: choosing the font
            // it shows sends no change, and must find it already set.
            signature.currentSelectedFont = signature.selectedFont();
            auto& fontBox = getSharedFontBox();
            // Selecting without a notification matters: comboBoxChanged would otherwise mark a
            // change as pending and ask for a render on every refresh.
            fontBox.selectItemId (signature.currentSelectedFont, juce::dontSendNotification);
            editor->applyFontToAllText (SignatureLayer::getFontForId (fontBox.getSelectedId()));
        }
    }

    for (auto* chip : { controls.paintChip.getComponent(), controls.textChip.getComponent() })
        if (chip != nullptr)
            chip->refreshFromModel();

    if (auto* page = tabPages.getFirst())
    {
        if (auto* controller = page->getController())
            controller->clearRegisteredControls();

        signature.layoutHookA();
        page->relayoutAnimated (400, false);
    }
}

void SignatureLayerPanel::controlChanged (juce::Component* sender)
{
    LayerControlsBase::controlChanged (sender);
    // A null sender is allowed and gives an empty name, which matches none of the buttons below
    // and goes on to the general update.
    const auto name = sender != nullptr ? sender->getName() : juce::String();

    if (name == "editSigButton" || name == "sigEditColorButton")
    {
        // Opening the editor changes nothing in the layer, so this branch returns without an undo
        // state or a render. The dialog gets a copy of the strokes but the same mask the pad uses.
        if (drawDialog != nullptr)
        {
            drawDialog->buildDialog (controls.editButton.getComponent(), signature.getDrawLists(),
                                     signature.signaturePadMask, "Signature Editor");
            drawDialog->setBrushSize (20.0f);
        }
        return;
    }

    // There is no return here: the reset placement needs the refresh, undo state and render below,
    // like any other change.
    if (name == "resetImageToolButton")
        if (auto* host = signature.getLayerCallback())
            signature.placeDefault (host->getWorkingImage());

    // Cleared before refreshControls, which enables the Apply button from this flag. Apply needs
    // no branch of its own, because typing has already stored the text and only the undo state and
    // render remain.
    signature.textChangePending = false;
    signature.refreshControls();
    signature.addUndoState();
    signature.requestRender (nullptr);
}

void SignatureLayerPanel::segmentSelected (int index, SegmentController* row)
{
    if (row == nullptr)
        return;

    if (row == controls.alignRow.getComponent())
        signature.alignmentMode = index;
    else if (row->getName() == "lineSpacingSegmentController")
        signature.textSpacingMode = index;

    // Must follow the assignments above, so that whatever the change sets off sees the new value.
    // The rows bound to a field match neither case and only pass through here.
    signature.controlChanged (row);
}

void SignatureLayerPanel::textEdited (const juce::String& newText, SxTextEditSimpleDialog*)
{
    signature.setText (newText);

    if (auto* editor = controls.textEditor.getComponent())
        editor->setText (newText, true);

    signature.controlChanged (nullptr);
}

//==============================================================================
void SignatureLayerPanel::applyTextFromEditor (juce::TextEditor& editor)
{
    // Runs on each edit and also when the editor loses focus. It stores the text and sets the flag
    // before the refresh that enables the Apply button, but asks for no render, because fitting a
    // text lays it out at many sizes.
    signature.setText (editor.getText().substring (0, SignatureLayer::maximumTextLength));
    signature.textChangePending = true;
    signature.refreshControls();
}

void SignatureLayerPanel::textEditorTextChanged (juce::TextEditor& editor)        { applyTextFromEditor (editor); }
void SignatureLayerPanel::textEditorReturnKeyPressed (juce::TextEditor& editor)   { applyTextFromEditor (editor); }
void SignatureLayerPanel::textEditorFocusLost (juce::TextEditor& editor)          { applyTextFromEditor (editor); }

void SignatureLayerPanel::comboBoxChanged (juce::ComboBox* box)
{
    if (box == nullptr)
        return;

    // The box's ids are the layer's font ids, so the value is stored unchanged.
    signature.currentSelectedFont = box->getSelectedId();

    if (auto* editor = controls.textEditor.getComponent())
    {
        // setFont applies to text typed from now on, and the next call changes the text already in
        // the editor; both are needed for a uniform look.
        editor->setFont (SignatureLayer::getFontForId (signature.currentSelectedFont));
        editor->applyFontToAllText (SignatureLayer::getFontForId (signature.currentSelectedFont));
    }

    // The box keeps the keys after its menu closes: handing them back lets
    // the arrows nudge the placement again.
    sx::giveAwayFocus();

    if (auto* app = getAppComponent())
        app->grabKeyboardFocusFromLayer();

    // The new font is rendered at once, but no undo state is added here. That happens when a later
    // change, such as Apply Text, goes through controlChanged.
    signature.textChangePending = true;
    signature.requestRender (nullptr);
}

void SignatureLayerPanel::drawingApplied (SxDrawCanvasDialogComponent* dialog, const DrawnStrokes& strokes)
{
    auto* pad = controls.pad.getComponent();

    // Without a pad the page is gone, and the drawn strokes are dropped with the layer left as it
    // was.
    if (pad == nullptr)
        return;

    signature.setDrawLists (strokes);
    pad->setStrokes (strokes);
    // The dialog was opened on the same mask the pad shows, so the pad can take its picture from
    // there.
    pad->refreshFromMask();
    signature.controlChanged (dialog);
}

//==============================================================================
juce::Array<SxPlacement*> SignatureLayerPanel::getPlacements (SxPlacementTool*)
{
    // The tool works on this copy, so no lock is held while the user drags. The copy is a member
    // because the tool keeps using its address between calls; setPlacement carries the result back
    // to the layer.
    editedPlacement = signature.getPlacement();
    return { &editedPlacement };
}

void SignatureLayerPanel::placementSelected (SxPlacementTool*, SxPlacement*)
{
    signature.setPlacement (editedPlacement);
}

void SignatureLayerPanel::placementChanged (SxPlacementTool* tool, SxPlacement* changed, const SxPlacement&,
                                            bool finished)
{
    if (changed == &editedPlacement)
        signature.setPlacement (editedPlacement);

    auto* view = tool != nullptr ? tool->getDocumentView() : nullptr;

    if (finished)
    {
        // The view lets go of the preview before the layer releases it; in the other order it
        // could still be showing a released image.
        if (view != nullptr)
            view->setOverlayImage (nullptr);

        signature.releaseDragPreview();
        signature.refreshControls();
        // One undo state and one full render for the whole drag; the steps before it only move the
        // preview.
        signature.addUndoState();
        signature.requestRender (nullptr);
        return;
    }

    // The silhouette is redrawn only for steps from this panel's own placement tool. A null
    // preview leaves the view's overlay as it is.
    auto* preview = signature.stepDragPreview (tool == controls.placementTool.getComponent());

    if (view != nullptr && preview != nullptr)
        view->setOverlayImage (preview);
}
