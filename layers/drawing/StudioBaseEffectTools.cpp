/*
 * Builds the mask brush tools and turns tool, slider, button and key input into changes of the
 * layer. The brush size and opacities live in the shared settings: input writes them there, and
 * syncBrushToolSettings copies them out to the tools and sliders. The tools report their strokes
 * to the layer, which asks findMaskTool what kind of stroke a tool paints. releaseControls notes
 * which tool was active before it drops the pointers, and the next buildToolPanel reads those
 * notes to select a tool. createdTools tracks the tools until deleteCreatedTools destroys them.
 */
#include "layers/drawing/StudioBaseEffectPanel.h"
#include "layers/stack/LayerManager.h"
#include "document/SxBrushLineTool.h"
#include "foundation/FloatToInt.h"
#include "foundation/UiImageTable.h"
#include "maincomponent/GenericAppComponent.h"
#include "platform/SxResourcePack.h"
#include "ui/SxComponentAdditions.h"

// The brush tools of the tool strip, and what the layer's controls and keys do.
namespace
{
    // Whether the sender is the control: the same object, or a component (or
    // the parent of one) carrying the control's name.
    bool isControl (juce::Component* sender, const void* control, const char* name)
    {
        if (sender == nullptr)
            return false;

        if (control != nullptr && sender == control)
            return true;

        if (sender->getName() == name || sender->getComponentID() == name)
            return true;

        // A child of the control counts too, so a change reported by an inner part of a composite
        // widget is still recognised. A null control can match only by name.
        auto* parent = sender->getParentComponent();
        return parent != nullptr && (parent == control || parent->getName() == name);
    }

    bool hasName (juce::Component* sender, const char* name)
    {
        return sender != nullptr && (sender->getName() == name || sender->getComponentID() == name);
    }
}

//==============================================================================
StudioBaseEffectPanel::StudioBaseEffectPanel (StudioBaseEffect& layer)
    : LayerControlsBase (layer), medium (layer)
{
}

StudioBaseEffectPanel::~StudioBaseEffectPanel()
{
    // Done in this destructor body because the tool list and currentTool belong to the base class,
    // which still exists at this point.
    deleteCreatedTools();
}

void StudioBaseEffectPanel::deleteCreatedTools()
{
    auto* app = getAppComponent();

    for (auto& created : createdTools)
    {
        // A tool that was destroyed elsewhere reads as null here, which keeps it from being
        // deleted twice.
        auto* tool = created.getComponent();

        if (tool == nullptr)
            continue;

        // The app, currentTool and the tool list must each let go of the tool before the delete,
        // or they would keep a pointer to freed memory.
        if (app != nullptr && app->getCurrentTool() == tool)
            app->clearCurrentToolPointers();

        if (currentTool == tool)
            currentTool = nullptr;

        tools.removeAllInstancesOf (tool);
        delete tool;
    }

    createdTools.clear();
    restoreTool = eraseTool = smudgeTool = smudgeRestoreTool = nullptr;
}

SxComponent* StudioBaseEffectPanel::buildToolPanel()
{
    LayerControlsBase::buildToolPanel();

    // The tools of an earlier panel: building the Adjust panel drops them
    // from the tool list without destroying them.
    deleteCreatedTools();

    // Makes one tool, with the layer as its callback, and enters it both in the tool list and in
    // createdTools; the second entry is what lets deleteCreatedTools find it after the list has
    // dropped it. The same image serves as the first two button images, and only the third
    // differs.
    auto makeTool = [this] (const char* toolName, bool erase, const char* icon, const char* activeIcon,
                            const char* bounds, const char* tooltip)
    {
        const auto normal = UiImageTable::getImage (icon);
        auto* tool = new SxBrushLineTool (toolName, erase, normal, normal, UiImageTable::getImage (activeIcon));
        tool->setSoftness (0.2f);
        tool->setCallback (&medium);
        sx::setBounds (*tool, bounds);
        tool->setTooltip (tooltip);
        addTool (tool);
        createdTools.add (tool);
        return tool;
    };

    restoreTool = makeTool ("brushOnTool", false, "tool_brush-on", "tool_brush-on-active", "0, 0, left + 50, top + 27",
                            "Paint back in areas that you have removed with the eraser tool (B)");
    eraseTool = makeTool ("brushOffTool", true, "tool_brush-off", "tool_brush-off-active", "48, 0, left + 50, top + 27",
                          "Use this tool to erase parts of the layer allowing layers below to show through (E)");
    buildBrushOptions (*restoreTool, false);
    buildBrushOptions (*eraseTool, true);

    // For other media both smudge pointers stay null, as deleteCreatedTools left them, so code
    // that uses them has to allow for null.
    if (medium.hasSmudgeMask())
    {
        smudgeTool = makeTool ("brushOnTool2", false, "icon_Mtab_smudge", "icon_Mtab_smudge-active",
                               "0, 0, left + 24, top + 24",
                               "Use this tool to smudge the media which will give it a softer look.");
        smudgeRestoreTool = makeTool ("brushOffTool2", true, "icon_Mtab_smudge-erase", "icon_Mtab_smudge-erase-active",
                                      "48, 0, left + 2, top + 24",
                                      "Use this tool to restore those areas that have been smudged.");
        buildSmudgeOptions (*smudgeTool, false);
        buildSmudgeOptions (*smudgeRestoreTool, true);
    }

    // Has to follow the building of tools and option bars, since it fills in only those that
    // exist.
    syncBrushToolSettings();

    auto* app = getAppComponent();
    // The app is first set to no tool and then to the new one. Without an app nothing is switched
    // there, but currentTool is still set below.
    auto makeCurrent = [app] (SxBrushLineTool* tool)
    {
        if (app != nullptr)
        {
            app->setCurrentTool (nullptr);
            app->setCurrentTool (tool);
        }
    };

    // The eraser is the starting choice and stays current when no remembered flag is set.
    makeCurrent (eraseTool);
    currentTool = eraseTool;

    const auto& shared = StudioBaseEffect::getSharedSettings();
    SxBrushLineTool* remembered = nullptr;

    // The main tools are asked first because a layer without a smudge mask leaves the smudge flags
    // as an earlier layer set them. If smudge was active on the last layer and this one has no
    // smudge tool, the restore tool takes its place; the eraser likewise stands in for
    // smudge-restore.
    if (shared.restoreToolRemembered)              remembered = restoreTool;
    else if (shared.eraseToolRemembered)           remembered = eraseTool;
    else if (shared.smudgeToolRemembered)          remembered = smudgeTool != nullptr ? smudgeTool : restoreTool;
    else if (shared.smudgeRestoreToolRemembered)   remembered = smudgeRestoreTool != nullptr ? smudgeRestoreTool : eraseTool;

    if (remembered != nullptr)
    {
        makeCurrent (remembered);
        remembered->updateCursor();
        currentTool = remembered;
    }

    // No component is handed back; the tools have already been passed on through addTool.
    return nullptr;
}

bool StudioBaseEffectPanel::findMaskTool (const SxBrushLineTool* tool, StudioBaseEffect::MaskTool& kind) const
{
    using MaskTool = StudioBaseEffect::MaskTool;

    // Needed because a missing smudge tool is a null pointer as well: a null tool would otherwise
    // match it and be reported as smudge. On a false return, kind is left untouched.
    if (tool == nullptr)
        return false;

    if (tool == smudgeTool.getComponent())              kind = MaskTool::smudge;
    else if (tool == smudgeRestoreTool.getComponent())  kind = MaskTool::smudgeRestore;
    else if (tool == restoreTool.getComponent())        kind = MaskTool::restore;
    else if (tool == eraseTool.getComponent())          kind = MaskTool::erase;
    else                                                return false;

    return true;
}

bool StudioBaseEffectPanel::isSmudgeToolCurrent() const
{
    auto* app = getAppComponent();
    auto* current = app != nullptr ? app->getCurrentTool() : nullptr;
    // The null check comes first for the same reason as in findMaskTool: no current tool must not
    // equal a missing smudge tool.
    return current != nullptr && (current == smudgeTool.getComponent() || current == smudgeRestoreTool.getComponent());
}

// Asked as the tool is about to become current: a smudge image left out by
// the last render is made now, so the first dab shows the smudge at once.
bool StudioBaseEffectPanel::acceptsTool (SxTool* tool)
{
    // Preparing the image does not decide the answer; the base class still accepts or refuses the
    // tool.
    if (tool != nullptr && (tool == smudgeTool.getComponent() || tool == smudgeRestoreTool.getComponent()))
        medium.prepareSmudgeImage();

    return LayerControlsBase::acceptsTool (tool);
}

void StudioBaseEffectPanel::syncBrushToolSettings()
{
    const auto& shared = StudioBaseEffect::getSharedSettings();

    for (SxBrushLineTool* tool : { restoreTool.getComponent(), eraseTool.getComponent(),
                                   smudgeTool.getComponent(), smudgeRestoreTool.getComponent() })
    {
        if (tool == nullptr)
            continue;

        tool->setBrushSize (shared.brushSize);
        // Tools that add coverage take the paint-on opacity and those that remove it the paint-off
        // one, the same pairing that finishMaskStroke records with a stroke.
        tool->setOpacity (tool == restoreTool || tool == smudgeTool ? shared.paintOnOpacity : shared.paintOffOpacity);
    }

    // Sent without notification, so that setting a slider from code does not come back through
    // controlChanged as if the user had moved it.
    for (auto* slider : { restoreSizeSlider, eraseSizeSlider, smudgeSizeSlider, smudgeRestoreSizeSlider })
        if (slider != nullptr)
            slider->setValue (shared.brushSize, juce::dontSendNotification);

    for (auto* slider : { paintOnOpacitySlider, smudgeOpacitySlider })
        if (slider != nullptr)
            slider->setValue (shared.paintOnOpacity, juce::dontSendNotification);

    for (auto* slider : { paintOffOpacitySlider, smudgeRestoreOpacitySlider })
        if (slider != nullptr)
            slider->setValue (shared.paintOffOpacity, juce::dontSendNotification);
}

void StudioBaseEffectPanel::refreshControls()
{
    refreshFinishGroup();
    syncBrushToolSettings();
    LayerControlsBase::refreshControls();
}

void StudioBaseEffectPanel::releaseControls()
{
    auto& shared = StudioBaseEffect::getSharedSettings();

    // Must run before the pointers are cleared below. A tool that does not exist leaves its flag
    // as it was.
    if (restoreTool != nullptr)       shared.restoreToolRemembered = restoreTool->isActive();
    if (eraseTool != nullptr)         shared.eraseToolRemembered = eraseTool->isActive();
    if (smudgeTool != nullptr)        shared.smudgeToolRemembered = smudgeTool->isActive();
    if (smudgeRestoreTool != nullptr) shared.smudgeRestoreToolRemembered = smudgeRestoreTool->isActive();

    const bool anyMain = shared.restoreToolRemembered || shared.eraseToolRemembered;
    const bool anySmudge = shared.smudgeToolRemembered || shared.smudgeRestoreToolRemembered;

    // Makes sure there is a tool to select next time. For a layer without a smudge mask only the
    // two main flags count, so a leftover smudge flag does not stop the eraser from being chosen.
    if (medium.hasSmudgeMask() ? ! (anyMain || anySmudge) : ! anyMain)
        shared.eraseToolRemembered = true;

    // Only the pointers are dropped here. The tools themselves stay in createdTools until the next
    // buildToolPanel or the destructor.
    restoreTool = eraseTool = smudgeTool = smudgeRestoreTool = nullptr;
    restoreSizeSlider = eraseSizeSlider = paintOnOpacitySlider = paintOffOpacitySlider = nullptr;
    smudgeSizeSlider = smudgeRestoreSizeSlider = smudgeOpacitySlider = smudgeRestoreOpacitySlider = nullptr;
    colorEnhanceHolder = finishHolder = nullptr;
    colorEnhanceSlider = finishStrengthSlider = nullptr;
    colorEnhanceLinkButton = finishLinkButton = nullptr;
    overlayImageList = nullptr;

    LayerControlsBase::releaseControls();
}

//==============================================================================
void StudioBaseEffectPanel::controlChanged (juce::Component* sender)
{
    auto& shared = StudioBaseEffect::getSharedSettings();
    auto* layerManager = medium.getLayerManager();

    // The cast is unchecked, so this may be called only once the sender has been matched to one of
    // the slider pointers.
    auto valueOf = [] (juce::Component* c) { return (float) static_cast<juce::Slider*> (c)->getValue(); };

    // The brush sliders of the two tool pairs: each pair shows one size.
    if (sender != nullptr && (sender == restoreSizeSlider || sender == eraseSizeSlider
                               || sender == smudgeSizeSlider || sender == smudgeRestoreSizeSlider))
    {
        // Brush settings affect only strokes still to come, so these branches return without a
        // render or an undo state. The sync brings the other sliders of the group to the same
        // value.
        shared.brushSize = valueOf (sender);
        syncBrushToolSettings();
        return;
    }

    if (sender != nullptr && (sender == paintOnOpacitySlider || sender == smudgeOpacitySlider))
    {
        shared.paintOnOpacity = valueOf (sender);
        syncBrushToolSettings();
        return;
    }

    if (sender != nullptr && (sender == paintOffOpacitySlider || sender == smudgeRestoreOpacitySlider))
    {
        shared.paintOffOpacity = valueOf (sender);
        syncBrushToolSettings();
        return;
    }

    if (hasName (sender, "fillButton1") || hasName (sender, "fillButton2"))
    {
        // fillMask renders and adds the undo state itself; going on to finishControlChange would
        // add a second one.
        medium.fillMask (true);
        return;
    }

    if (hasName (sender, "clearButton1") || hasName (sender, "clearButton2"))
    {
        medium.fillMask (false);
        return;
    }

    if (hasName (sender, "invertButton1") || hasName (sender, "invertButton2"))
    {
        medium.invertWholeMask();
        return;
    }

    if (hasName (sender, "layerOpacitySlider"))
    {
        medium.renderAllNow (true);
        medium.addUndoState();
        return;
    }

    if (hasName (sender, "resetToolButton21") || hasName (sender, "resetToolButton22"))
    {
        medium.clearSmudgeMask();
        return;
    }

    if (isControl (sender, colorEnhanceSlider, "colorEnhanceSlider"))
    {
        // The slider's value is not read here. While linked, the setting is shared, so every layer
        // has to be redrawn; otherwise the render requested at the end is enough.
        if (shared.colorEnhanceLinked && layerManager != nullptr)
            layerManager->markAllLayersDirty();
    }
    else if (isControl (sender, colorEnhanceLinkButton, "colorEnhanceLinkButton"))
    {
        // The button toggles the link. The first argument picks the group: true for colour
        // enhance, false for the artistic finish further down.
        medium.setLinkState (true, ! shared.colorEnhanceLinked);
    }
    else if (isControl (sender, finishStrengthSlider, "artisticFinishStrengthSlider"))
    {
        if (shared.finishLinked && layerManager != nullptr)
            layerManager->markAllLayersDirty();
    }
    else if (isControl (sender, finishLinkButton, "artisticFinishLinkButton"))
    {
        medium.setLinkState (false, ! shared.finishLinked);
    }
    else
    {
        LayerControlsBase::controlChanged (sender);
    }

    // Reached by the colour and finish controls and by those passed to the base class: refreshes
    // the widgets, adds one undo state and requests a render.
    medium.finishControlChange();
}

void StudioBaseEffectPanel::imageChosen (GenericImageList* list, int index)
{
    if (list != nullptr && list == overlayImageList)
    {
        const auto names = resourceEntryNames ("Artistic_Overlay", false);

        // The index counts into the resource names, so one outside them changes no overlay.
        if (juce::isPositiveAndBelow (index, names.size()))
        {
            if (StudioBaseEffect::getSharedSettings().finishLinked)
            {
                StudioBaseEffect::setSharedOverlayName (names[index]);

                if (auto* layerManager = medium.getLayerManager())
                    layerManager->markAllLayersDirty();
            }
            else
            {
                // Unlinked, the name belongs to this layer alone and the others need no redraw.
                medium.setOverlayTextureFileName (names[index]);
            }
        }
    }

    // Runs for whichever list was chosen from, not just for the overlay list.
    medium.addUndoState();
    medium.requestRender (nullptr);
}

// Shared by both bracket keys. Unlike a move of the size slider in controlChanged, it also adds an
// undo state.
void StudioBaseEffectPanel::applyBrushKeyChange (float newSize)
{
    StudioBaseEffect::getSharedSettings().brushSize = newSize;
    syncBrushToolSettings();
    medium.addUndoState();
}

bool StudioBaseEffectPanel::keyPressed (const juce::KeyPress& key)
{
    // Keys are ignored in the middle of a stroke and while the tools do not exist; the code below
    // uses both main tools without checking them again.
    if (medium.isPainting() || restoreTool == nullptr || eraseTool == nullptr)
        return false;

    // Lower-cased so that B and E work with shift or caps lock as well.
    const auto character = juce::CharacterFunctions::toLowerCase (key.getTextCharacter());

    if (character == 'b' || character == 'e')
    {
        SxBrushLineTool* tool = character == 'b' ? restoreTool.getComponent() : eraseTool.getComponent();

        if (! tool->isActive())
            activateTool (tool);

        // The key is reported as not handled even after a tool switch, so it travels on to other
        // key handlers.
        return false;
    }

    if (character != ']' && character != '[')
        return false;

    // The slider's own range wins when there is a slider; the layer's constants stand in until
    // then.
    const float lowest = restoreSizeSlider != nullptr ? (float) restoreSizeSlider->getMinimum()
                                                      : StudioBaseEffect::minimumBrushSize;
    const float highest = restoreSizeSlider != nullptr ? (float) restoreSizeSlider->getMaximum()
                                                       : StudioBaseEffect::maximumBrushSize;
    // A twentieth of the largest size, cut to a whole number: a maximum of 150 gives 7.5 and so a
    // step of 7.
    const float step = (float) truncToInt (highest * 0.05f);
    const float size = StudioBaseEffect::getSharedSettings().brushSize;

    if (character == ']')
    {
        // At the limit nothing changes, so no undo state is added and the key is passed on.
        if (size >= highest)
            return false;

        // The last step is shortened to end on the limit: with a maximum of 150 and a step of 7,
        // size 148 goes to 150 and not to 155.
        applyBrushKeyChange (juce::jmin (size + step, highest));
    }
    else
    {
        if (size <= lowest)
            return false;

        applyBrushKeyChange (juce::jmax (size - step, lowest));
    }

    return true;
}
