// The Signature layer's Adjust page (Type and Paint controls), its tool strip
// with the signature's placement tool, the paint editor and the drag preview.
#include "layers/signature/SignatureLayer.h"
#include "layers/stack/AdjustPage.h"
#include "layers/stack/LayerCallback.h"
#include "document/GenericAppDocument.h"
#include "document/SxCenterResizePlacementTool.h"
#include "document/SxDrawCanvasDialogComponent.h"
#include "document/SxDrawOnCanvasComponent.h"
#include "foundation/PlacementGeometry.h"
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

            for (int i = 0; i < fonts.size(); ++i)
                box.addItem (fonts.getReference (i).getTypefaceName(), i + 1);
        }

        ~SharedFontBox() override
        {
            if (auto* parent = box.getParentComponent())
                parent->removeChildComponent (&box);

            clearSingletonInstance();
        }

        SxComboBox box;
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
        label->setInterceptsMouseClicks (false, false);
        parent.addAndMakeVisible (label);
        label->setBounds (bounds);
        return label;
    }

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

SxComboBox& SignatureLayer::getSharedFontBox()
{
    return SharedFontBox::getInstance()->box;
}

juce::Font SignatureLayer::getFontForId (int id)
{
    const auto& fonts = getInstalledFonts();
    return (id >= 1 && id <= fonts.size() ? fonts.getReference (id - 1) : juce::Font()).withHeight (16.0f);
}

//==============================================================================
SxComponent* SignatureLayer::buildToolPanel()
{
    Layer::buildToolPanel();

    auto* tool = adjustpage::makePlacementTool<SxCenterResizePlacementTool>();
    adjustpage::addPlacementTool (*this, *tool, *this);
    tool->reportSteps = true;
    controls.placementTool = tool;

    {
        const juce::ScopedLock sl (contentLock);
        placement.isSelected = true;
    }

    refreshControls();
    return toolStrip.getComponent();
}

void SignatureLayer::buildAdjustPanel()
{
    if (signaturePadMask == nullptr)
    {
        signaturePadMask = new SxImageAlphaByte (padMaskWidth, padMaskHeight);

        if (signaturePadMask->hasPixels())
            std::fill (signaturePadMask->pixels, signaturePadMask->pixels + signaturePadMask->getNumBytes(), (uint8_t) 255);
    }

    Layer::buildAdjustPanel();
    auto* page = tabPages.getFirst();

    if (page == nullptr)
        return;

    adjustpage::prepare (*page);

    auto* opacitySlider = adjustpage::makeSlider (*this, "layerOpacitySlider", "Layer Opacity", &opacity,
                                      "The overall strength of the layer. Move this to the left to make this layer more "
                                      "transparent and show the layers below. Great for blending layers together.");
    page->addFullWidthControl (opacitySlider);
    page->setSpacingAfter (opacitySlider, -10);

    page->addControlPair (adjustpage::makeSlider (*this, "brushSizeSlider", "Stroke Size", &mBrushSize,
                                      "Move left for small detailed strokes and right for large thick strokes. "
                                      "The smaller the strokes the more accurate the drawing."),
                          adjustpage::makeSlider (*this, "brushThicknessSlider", "Stroke Volume", &brushThickness,
                                      "Adjusts the overall thickness of the strokes."));

    auto* container = new SxLayoutComponent (true, false);
    container->setName ("funStuffUIContainer");
    container->setSize (227, 343);
    page->addControl (container, false);

    auto* texture = new SxLabelSegmentController ("v", "Texture Size", &textureSize, false, false);
    // Segments take the row's size when they are built.
    texture->setSize (container->getWidth(), 53);
    texture->addSegments ("Large", 1);
    texture->addSegments ("Small", 1);
    texture->rebuildSegments();
    texture->listener = this;
    container->addAndMakeVisible (texture);
    texture->setBounds (0, 0, container->getWidth(), 53);
    controls.textureRow = texture;

    auto* style = new SxLabelSegmentController ("sigStyleSegmentController", "Signature Style", &sigStyle, false, false);
    style->setSize (container->getWidth(), 53);
    style->addSegments ("Type", 1);
    style->addSegments ("Paint", 1);
    style->addSegmentTooltip ("Sign using keyboard and fonts installed on your device.");
    style->addSegmentTooltip ("Manually sign using a paint editor.");
    style->rebuildSegments();
    style->listener = this;
    container->addAndMakeVisible (style);
    style->setBounds (0, 53, container->getWidth(), 53);
    controls.styleRow = style;

    buildPaintHolder (*container);
    buildTypeHolder (*container);

    adjustpage::finish (*page);
    layoutHookA();
    refreshControls();
}

void SignatureLayer::buildPaintHolder (SxComponent& container)
{
    auto* holder = new ColorComponent();
    container.addAndMakeVisible (holder);
    holder->setBounds (0, 108, container.getWidth(), 230);
    controls.paintHolder = holder;

    addCaption (*holder, "paintEditorLabel", "Paint Editor", { 0, 0, 70, 17 });

    auto* pad = new SxDrawOnCanvasComponent ("signatureDrawnComponent", this);
    holder->addAndMakeVisible (pad);
    pad->setBounds (5, 20, holder->getWidth() - 10, 90);
    pad->drawingEnabled = false;
    pad->setStrokes (getDrawLists());
    pad->setTargetMask (signaturePadMask);
    pad->setBrushSize (20.0f);
    pad->redrawStrokes();
    controls.pad = pad;

    auto* padButton = new SxColorButton ("sigEditColorButton", juce::Colours::transparentBlack, juce::Colours::black, false);
    padButton->addListener (this);
    padButton->setTooltip ("Select this box to open paint editor");
    holder->addAndMakeVisible (padButton);
    padButton->setBounds (pad->getBounds());

    // Right-aligned so the button stays whole in the 227-pixel holder.
    controls.editButton = makeButton (*this, *holder, "editSigButton", "Edit",
                                      "Open paint editor to change or redo signature.",
                                      { holder->getWidth() - 75, 121, 72, 26 });
    drawDialog = std::make_unique<SxDrawCanvasDialogComponent> ("drawDialog", this);

    auto* chip = makeChip (*this, "Paint Color", &sigColor, &sigColorStrength);
    holder->addAndMakeVisible (chip);
    sx::setBounds (*chip, "0, 150, left + parent.width - 3, top + 45");
    controls.paintChip = chip;
}

void SignatureLayer::buildTypeHolder (SxComponent& container)
{
    auto* holder = new ColorComponent();
    container.addAndMakeVisible (holder);
    holder->setBounds (0, 108, container.getWidth(), 230);
    controls.typeHolder = holder;
    const int width = holder->getWidth();

    addCaption (*holder, "lineSpacingLabel", "Line Spacing", { 0, 0, 70, 17 });
    auto* spacing = new SegmentController (true);
    spacing->setName ("lineSpacingSegmentController");
    spacing->setSize (90, 27);
    spacing->addSegments ("Single", 1);
    spacing->addSegments ("Double", 1);
    spacing->defaultTooltip = "Switch between single and doubled spacing between lines of text";
    spacing->rebuildSegments();
    spacing->listener = this;
    holder->addAndMakeVisible (spacing);
    spacing->setBounds (2, 18, 90, 27);
    controls.spacingRow = spacing;

    addCaption (*holder, "textAlignLabel", "Text Align", { 105, 0, 70, 17 });
    auto* align = new SegmentController (true);
    align->setName ("componentSegController");
    align->setSize (122, 27);
    align->addSegments (" ", 3);
    align->defaultTooltip = "Aligns the on-document text to the left, center or right "
                            "(does not show change in the text editor)";
    align->rebuildSegments();
    align->listener = this;
    holder->addAndMakeVisible (align);
    align->setBounds (width - 126, 18, 122, 27);
    controls.alignRow = align;

    const char* alignImages[] = { "align_left", "align_center", "align_right" };
    const float alignCentres[] = { 0.15f, 0.49f, 0.81f };

    for (int i = 0; i < 3; ++i)
    {
        auto* icon = new SxImageComponent();
        icon->setImage (UiImageTable::getImage (alignImages[i]), juce::RectanglePlacement::stretchToFit);
        icon->setInterceptsMouseClicks (false, false);
        align->addAndMakeVisible (icon);
        icon->setBounds (juce::roundToInt ((float) align->getWidth() * alignCentres[i]) - 8, align->getHeight() / 2 - 8, 16, 16);
    }

    auto* editor = new juce::TextEditor ("SxRipTextItemTextEditor");
    editor->setTextToShowWhenEmpty ("Bubble Text....", juce::Colour (105, 105, 105));
    editor->setMultiLine (true, true);
    editor->setReturnKeyStartsNewLine (true);
    editor->setScrollBarThickness (10);
    editor->setText (getText(), false);
    editor->addListener (this);
    holder->addAndMakeVisible (editor);
    editor->setBounds (5, 53, width - 10, 86);
    controls.textEditor = editor;

    controls.applyTextButton = makeButton (*this, *holder, "ripTextItemApplyButton", "Apply Text",
                                           "Use this to update signature changes.", { width - 75, 147, 72, 26 });

    auto& fontBox = getSharedFontBox();
    fontBox.addListener (this);
    fontBox.setTooltip ("Browse through the font styles installed on your computer.");
    holder->addAndMakeVisible (fontBox);
    fontBox.setBounds (4, 147, 146, 26);
    editor->applyFontToAllText (getFontForId (fontBox.getSelectedId()));

    auto* chip = makeChip (*this, "Text Color", &sigColor, &sigColorStrength);
    holder->addAndMakeVisible (chip);
    sx::setBounds (*chip, "0, 175, left + parent.width - 3, top + 45");
    controls.textChip = chip;

    chip->refreshFromModel();

    if (auto* paintChip = controls.paintChip.getComponent())
        paintChip->refreshFromModel();

    if (auto* pad = controls.pad.getComponent())
        pad->setStrokes (getDrawLists());
}

//==============================================================================
void SignatureLayer::refreshControls()
{
    Layer::refreshControls();

    if (controls.styleRow != nullptr)
    {
        const bool paint = sigStyle != 0;
        controls.styleRow->refreshFromModel();

        for (auto* holder : { controls.typeHolder.getComponent(), controls.paintHolder.getComponent() })
        {
            if (holder == nullptr)
                continue;

            const bool shown = (holder == controls.paintHolder.getComponent()) == paint;
            holder->setAlpha (shown ? 1.0f : 0.0f);
            // Only the visible holder takes the clicks.
            holder->setInterceptsMouseClicks (shown, shown);
        }
    }

    if (controls.textureRow != nullptr)
        controls.textureRow->refreshFromModel();

    if (auto* spacing = controls.spacingRow.getComponent())
        spacing->setSelectedIndex (textSpacingMode != 0 ? 1 : 0);

    if (auto* align = controls.alignRow.getComponent())
    {
        if (auto* apply = controls.applyTextButton.getComponent())
            apply->setEnabled (textChangePending);

        align->setSelectedIndex (juce::jlimit (0, 2, alignmentMode));

        // The editor shows the stored text; only typing marks a change as pending.
        if (auto* editor = controls.textEditor.getComponent())
        {
            if (editor->getText() != getText())
                editor->setText (getText(), false);

            auto& fontBox = getSharedFontBox();
            fontBox.selectItemId (currentSelectedFont, juce::dontSendNotification);
            editor->applyFontToAllText (getFontForId (fontBox.getSelectedId()));
        }
    }

    for (auto* chip : { controls.paintChip.getComponent(), controls.textChip.getComponent() })
        if (chip != nullptr)
            chip->refreshFromModel();

    if (auto* page = tabPages.getFirst())
    {
        if (auto* controller = page->getController())
            controller->clearRegisteredControls();

        layoutHookA();
        page->relayoutAnimated (400, false);
    }
}

void SignatureLayer::controlChanged (juce::Component* sender)
{
    Layer::controlChanged (sender);
    const auto name = sender != nullptr ? sender->getName() : juce::String();

    if (name == "editSigButton" || name == "sigEditColorButton")
    {
        if (drawDialog != nullptr)
        {
            drawDialog->buildDialog (controls.editButton.getComponent(), getDrawLists(), signaturePadMask, "Signature Editor");
            drawDialog->setBrushSize (20.0f);
        }
        return;
    }

    if (name == "resetImageToolButton" && layerCallback != nullptr)
        placeDefault (layerCallback->getWorkingImage());

    textChangePending = false;
    refreshControls();
    addUndoState();
    requestRender (nullptr);
}

void SignatureLayer::segmentSelected (int index, SegmentController* row)
{
    if (row == nullptr)
        return;

    if (row == controls.alignRow.getComponent())
        alignmentMode = index;
    else if (row->getName() == "lineSpacingSegmentController")
        textSpacingMode = index;

    controlChanged (row);
}

//==============================================================================
void SignatureLayer::applyTextFromEditor (juce::TextEditor& editor)
{
    setText (editor.getText().substring (0, maximumTextLength));
    textChangePending = true;
    refreshControls();
}

void SignatureLayer::textEditorTextChanged (juce::TextEditor& editor)        { applyTextFromEditor (editor); }
void SignatureLayer::textEditorReturnKeyPressed (juce::TextEditor& editor)   { applyTextFromEditor (editor); }
void SignatureLayer::textEditorFocusLost (juce::TextEditor& editor)          { applyTextFromEditor (editor); }

void SignatureLayer::comboBoxChanged (juce::ComboBox* box)
{
    if (box == nullptr)
        return;

    currentSelectedFont = box->getSelectedId();

    if (auto* editor = controls.textEditor.getComponent())
    {
        editor->setFont (getFontForId (currentSelectedFont));
        editor->applyFontToAllText (getFontForId (currentSelectedFont));
    }

    // The box keeps the keys after its menu closes: handing them back lets
    // the arrows nudge the placement again.
    sx::giveAwayFocus();

    if (auto* app = getAppComponent())
        app->grabKeyboardFocusFromLayer();

    textChangePending = true;
    requestRender (nullptr);
}

void SignatureLayer::drawingApplied (SxDrawCanvasDialogComponent* dialog, const DrawnStrokes& strokes)
{
    auto* pad = controls.pad.getComponent();

    if (pad == nullptr)
        return;

    setDrawLists (strokes);
    pad->setStrokes (strokes);
    pad->refreshFromMask();
    controlChanged (dialog);
}

//==============================================================================
juce::Array<SxPlacement*> SignatureLayer::getPlacements (SxPlacementTool*)
{
    editedPlacement = getPlacement();
    return { &editedPlacement };
}

void SignatureLayer::placementSelected (SxPlacementTool*, SxPlacement*)
{
    setPlacement (editedPlacement);
}

void SignatureLayer::placementChanged (SxPlacementTool* tool, SxPlacement* changed, const SxPlacement&, bool finished)
{
    if (changed == &editedPlacement)
        setPlacement (editedPlacement);

    auto* view = tool != nullptr ? tool->getDocumentView() : nullptr;

    if (finished)
    {
        if (view != nullptr)
            view->setOverlayImage (nullptr);

        releaseAndClear (dragPreview);
        refreshControls();
        addUndoState();
        requestRender (nullptr);
        return;
    }

    if (dragPreview == nullptr && outputImage != nullptr)
        dragPreview = new SxImageRgbaBytes ((int) ((float) outputImage->width * 0.25f),
                                            (int) ((float) outputImage->height * 0.25f));

    if (placementSizeMask == nullptr || tool != controls.placementTool.getComponent())
        return;

    updateDragPreview();

    if (view != nullptr && dragPreview != nullptr && dragPreview->hasPixels())
        view->setOverlayImage (dragPreview);
}

void SignatureLayer::updateDragPreview()
{
    if (dragPreview != nullptr && placementSizeMask != nullptr)
        drawPlacedSilhouette (*dragPreview, getPlacement(), 0.25f, *placementSizeMask, 155);
}
