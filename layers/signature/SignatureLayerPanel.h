#pragma once

#include "layers/signature/SignatureLayer.h"
#include "layers/stack/LayerControlsBase.h"
#include "document/SxDrawCanvasDialogCallback.h"
#include "document/SxDrawOnCanvasComponentCallback.h"
#include "document/SxPlacementToolCallback.h"
#include "ui/SxTextEditSimpleDialogCallback.h"

class SxComboBox;
class SxColorChipSelectionSlider;
class SxDrawCanvasDialogComponent;
class SxDrawOnCanvasComponent;
class SxLabelSegmentController;
class SegmentController;
class SxThreeImageButton;

// The Signature layer's Adjust page (Type and Paint controls), its tool strip
// with the signature's placement tool, the paint editor and the drag preview.
class SignatureLayerPanel : public LayerControlsBase,
                            public SxDrawOnCanvasComponentCallback,
                            public SxDrawCanvasDialogCallback,
                            public SxPlacementToolCallback,
                            public juce::ComboBox::Listener,
                            public juce::TextEditor::Listener,
                            public SxTextEditSimpleDialogCallback
{
public:
    explicit SignatureLayerPanel (SignatureLayer& layer);
    ~SignatureLayerPanel() override;

    void releaseControls() override;
    SxComponent* buildToolPanel() override;
    void buildAdjustPanel() override;
    void controlChanged (juce::Component* sender) override;
    void segmentSelected (int index, SegmentController* row) override;
    void refreshControls() override;

    void textEdited (const juce::String& newText, SxTextEditSimpleDialog* sender) override;

    void drawingApplied (SxDrawCanvasDialogComponent* dialog, const DrawnStrokes& strokes) override;
    // finished false: the signature's silhouette as the view's overlay at a
    // quarter of the picture's size; finished true: undo state and render.
    void placementChanged (SxPlacementTool* tool, SxPlacement* changed, const SxPlacement& before,
                           bool finished) override;
    // The tool edits a copy on the message thread; every reported change is
    // written back under the lock, so a render never reads half an edit.
    juce::Array<SxPlacement*> getPlacements (SxPlacementTool* tool) override;
    void placementSelected (SxPlacementTool*, SxPlacement*) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorFocusLost (juce::TextEditor& editor) override;

    // The one font box that every Signature page borrows; made on first use.
    static SxComboBox& getSharedFontBox();

    // The controls while the page and the tool strip exist.
    struct Controls
    {
        juce::Component::SafePointer<juce::Component> placementTool;
        juce::Component::SafePointer<SxLabelSegmentController> textureRow, styleRow;
        juce::Component::SafePointer<SxComponent> paintHolder, typeHolder;
        juce::Component::SafePointer<SxDrawOnCanvasComponent> pad;
        juce::Component::SafePointer<juce::Button> editButton;
        juce::Component::SafePointer<juce::TextEditor> textEditor;
        juce::Component::SafePointer<SxColorChipSelectionSlider> paintChip, textChip;
        juce::Component::SafePointer<SegmentController> spacingRow, alignRow;
        juce::Component::SafePointer<SxThreeImageButton> applyTextButton;
    };

    const Controls& getControls() const noexcept                    { return controls; }
    SxDrawCanvasDialogComponent* getDrawDialog() const noexcept      { return drawDialog.get(); }

private:
    void buildPaintHolder (SxComponent& container);
    void buildTypeHolder (SxComponent& container);
    void applyTextFromEditor (juce::TextEditor& editor);

    SignatureLayer& signature;
    Controls controls;
    std::unique_ptr<SxDrawCanvasDialogComponent> drawDialog;
    SxPlacement editedPlacement;    // the tool's copy, message thread only

    JUCE_DECLARE_NON_COPYABLE (SignatureLayerPanel)
};
