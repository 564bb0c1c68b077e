#include "layers/drawing/StudioBaseEffect.h"
#include "layers/stack/LayerManager.h"
#include "document/SxBrushLineTool.h"
#include "foundation/FloatToInt.h"
#include "foundation/SxImageAlphaByte.h"
#include "platform/SxResourcePack.h"
#include "foundation/UiImageTable.h"
#include "maincomponent/GenericAppComponent.h"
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

        auto* parent = sender->getParentComponent();
        return parent != nullptr && (parent == control || parent->getName() == name);
    }

    bool hasName (juce::Component* sender, const char* name)
    {
        return sender != nullptr && (sender->getName() == name || sender->getComponentID() == name);
    }
}

//==============================================================================
void StudioBaseEffect::deleteCreatedTools()
{
    auto* app = getAppComponent();

    for (auto& created : createdTools)
    {
        auto* tool = created.getComponent();

        if (tool == nullptr)
            continue;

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

SxComponent* StudioBaseEffect::buildToolPanel()
{
    Layer::buildToolPanel();

    // The tools of an earlier panel: building the Adjust panel drops them
    // from the tool list without destroying them.
    deleteCreatedTools();

    auto makeTool = [this] (const char* toolName, bool erase, const char* icon, const char* activeIcon,
                            const char* bounds, const char* tooltip)
    {
        const auto normal = UiImageTable::getImage (icon);
        auto* tool = new SxBrushLineTool (toolName, erase, normal, normal, UiImageTable::getImage (activeIcon));
        tool->setSoftness (0.2f);
        tool->setCallback (this);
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

    if (hasSmudgeMask())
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

    syncBrushToolSettings();

    auto* app = getAppComponent();
    auto makeCurrent = [app] (SxBrushLineTool* tool)
    {
        if (app != nullptr)
        {
            app->setCurrentTool (nullptr);
            app->setCurrentTool (tool);
        }
    };

    makeCurrent (eraseTool);
    currentTool = eraseTool;

    const auto& shared = getSharedSettings();
    SxBrushLineTool* remembered = nullptr;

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

    return nullptr;
}

bool StudioBaseEffect::isSmudging() const
{
    const auto kind = (MaskTool) paintingTool.load();

    if (painting && (kind == MaskTool::smudge || kind == MaskTool::smudgeRestore))
        return true;

    auto* app = getAppComponent();
    auto* current = app != nullptr ? app->getCurrentTool() : nullptr;
    return current != nullptr && (current == smudgeTool.getComponent() || current == smudgeRestoreTool.getComponent());
}

// Asked as the tool is about to become current: a smudge image left out by
// the last render is made now, so the first dab shows the smudge at once.
bool StudioBaseEffect::acceptsTool (SxTool* tool)
{
    if (tool != nullptr && (tool == smudgeTool.getComponent() || tool == smudgeRestoreTool.getComponent()))
        prepareSmudgeImage();

    return Layer::acceptsTool (tool);
}

void StudioBaseEffect::prepareSmudgeImage() {}

void StudioBaseEffect::syncBrushToolSettings()
{
    const auto& shared = getSharedSettings();

    for (SxBrushLineTool* tool : { restoreTool.getComponent(), eraseTool.getComponent(),
                                   smudgeTool.getComponent(), smudgeRestoreTool.getComponent() })
    {
        if (tool == nullptr)
            continue;

        tool->setBrushSize (shared.brushSize);
        tool->setOpacity (tool == restoreTool || tool == smudgeTool ? shared.paintOnOpacity : shared.paintOffOpacity);
    }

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

void StudioBaseEffect::refreshControls()
{
    refreshFinishGroup();
    syncBrushToolSettings();
    Layer::refreshControls();
}

void StudioBaseEffect::releaseControls()
{
    auto& shared = getSharedSettings();

    if (restoreTool != nullptr)       shared.restoreToolRemembered = restoreTool->isActive();
    if (eraseTool != nullptr)         shared.eraseToolRemembered = eraseTool->isActive();
    if (smudgeTool != nullptr)        shared.smudgeToolRemembered = smudgeTool->isActive();
    if (smudgeRestoreTool != nullptr) shared.smudgeRestoreToolRemembered = smudgeRestoreTool->isActive();

    const bool anyMain = shared.restoreToolRemembered || shared.eraseToolRemembered;
    const bool anySmudge = shared.smudgeToolRemembered || shared.smudgeRestoreToolRemembered;

    if (hasSmudgeMask() ? ! (anyMain || anySmudge) : ! anyMain)
        shared.eraseToolRemembered = true;

    restoreTool = eraseTool = smudgeTool = smudgeRestoreTool = nullptr;
    restoreSizeSlider = eraseSizeSlider = paintOnOpacitySlider = paintOffOpacitySlider = nullptr;
    smudgeSizeSlider = smudgeRestoreSizeSlider = smudgeOpacitySlider = smudgeRestoreOpacitySlider = nullptr;
    colorEnhanceHolder = finishHolder = nullptr;
    colorEnhanceSlider = finishStrengthSlider = nullptr;
    colorEnhanceLinkButton = finishLinkButton = nullptr;
    overlayImageList = nullptr;

    Layer::releaseControls();
}

//==============================================================================
void StudioBaseEffect::finishControlChange()
{
    refreshControls();
    addUndoState();
    requestRender (nullptr);
}

void StudioBaseEffect::setLinkState (bool colourEnhanceLink, bool linked)
{
    auto& shared = getSharedSettings();

    if (colourEnhanceLink)
    {
        shared.colorEnhanceLinked = linked;

        if (linked)
            shared.colorEnhance = colorEnhance;
    }
    else
    {
        shared.finishLinked = linked;

        if (linked)
        {
            shared.finishStrength = overlayStrength;
            setSharedOverlayName (getOverlayTextureFileName());
        }
    }

    if (layerManager != nullptr)
        layerManager->markAllLayersDirty();
}

void StudioBaseEffect::controlChanged (juce::Component* sender)
{
    auto& shared = getSharedSettings();

    auto valueOf = [] (juce::Component* c) { return (float) static_cast<juce::Slider*> (c)->getValue(); };

    // The brush sliders of the two tool pairs: each pair shows one size.
    if (sender != nullptr && (sender == restoreSizeSlider || sender == eraseSizeSlider
                               || sender == smudgeSizeSlider || sender == smudgeRestoreSizeSlider))
    {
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
        fillMask (true);
        return;
    }

    if (hasName (sender, "clearButton1") || hasName (sender, "clearButton2"))
    {
        fillMask (false);
        return;
    }

    if (hasName (sender, "invertButton1") || hasName (sender, "invertButton2"))
    {
        {
            const std::lock_guard<std::recursive_mutex> lock (maskLock);

            if (mask != nullptr)
                mask->invert();

            invertMask();
        }

        renderAllNow (true);
        addUndoState();
        return;
    }

    if (hasName (sender, "layerOpacitySlider"))
    {
        renderAllNow (true);
        addUndoState();
        return;
    }

    if (hasName (sender, "resetToolButton21") || hasName (sender, "resetToolButton22"))
    {
        clearSmudgeMask();
        return;
    }

    if (isControl (sender, colorEnhanceSlider, "colorEnhanceSlider"))
    {
        if (shared.colorEnhanceLinked && layerManager != nullptr)
            layerManager->markAllLayersDirty();
    }
    else if (isControl (sender, colorEnhanceLinkButton, "colorEnhanceLinkButton"))
    {
        setLinkState (true, ! shared.colorEnhanceLinked);
    }
    else if (isControl (sender, finishStrengthSlider, "artisticFinishStrengthSlider"))
    {
        if (shared.finishLinked && layerManager != nullptr)
            layerManager->markAllLayersDirty();
    }
    else if (isControl (sender, finishLinkButton, "artisticFinishLinkButton"))
    {
        setLinkState (false, ! shared.finishLinked);
    }
    else
    {
        Layer::controlChanged (sender);
    }

    finishControlChange();
}

void StudioBaseEffect::imageChosen (GenericImageList* list, int index)
{
    if (list != nullptr && list == overlayImageList)
    {
        const auto names = resourceEntryNames ("Artistic_Overlay", false);

        if (juce::isPositiveAndBelow (index, names.size()))
        {
            if (getSharedSettings().finishLinked)
            {
                setSharedOverlayName (names[index]);

                if (layerManager != nullptr)
                    layerManager->markAllLayersDirty();
            }
            else
            {
                setOverlayTextureFileName (names[index]);
            }
        }
    }

    addUndoState();
    requestRender (nullptr);
}

void StudioBaseEffect::applyBrushKeyChange (float newSize)
{
    getSharedSettings().brushSize = newSize;
    syncBrushToolSettings();
    addUndoState();
}

bool StudioBaseEffect::keyPressed (const juce::KeyPress& key)
{
    if (painting || restoreTool == nullptr || eraseTool == nullptr)
        return false;

    const auto character = juce::CharacterFunctions::toLowerCase (key.getTextCharacter());

    if (character == 'b' || character == 'e')
    {
        SxBrushLineTool* tool = character == 'b' ? restoreTool.getComponent() : eraseTool.getComponent();

        if (! tool->isActive())
            activateTool (tool);

        return false;
    }

    if (character != ']' && character != '[')
        return false;

    const float lowest = restoreSizeSlider != nullptr ? (float) restoreSizeSlider->getMinimum() : minimumBrushSize;
    const float highest = restoreSizeSlider != nullptr ? (float) restoreSizeSlider->getMaximum() : maximumBrushSize;
    const float step = (float) truncToInt (highest * 0.05f);
    const float size = getSharedSettings().brushSize;

    if (character == ']')
    {
        if (size >= highest)
            return false;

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
