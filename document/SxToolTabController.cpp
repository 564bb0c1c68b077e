/*
 * Lays out a row of tool buttons, then a divider and an area for option controls, and keeps that
 * area in step with the tool in use. buildToolRow makes the row anew and registers it as listener
 * of the tools it shows; their toolActiveChanged reports then arrive in selectTool, which swaps
 * the controls. Buttons and option holders are borrowed, so they are detached and not deleted,
 * while the divider, options container and cover are owned here.
 */
#include "SxToolTabController.h"
#include "SxTool.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "maincomponent/GenericAppComponent.h"
#include "foundation/UiImageTable.h"
#include "ui/SxComponentAdditions.h"
#include "ui/SxImageComponent.h"

namespace
{
    constexpr int toolPitch = 39;
}

SxToolTabController::SxToolTabController (LayerManager* manager)
    : SxComponent(), layerManager (manager)
{
}

SxToolTabController::~SxToolTabController()
{
    // A tool may be gone by now, which empties its SafePointer, or may report to another listener,
    // whose registration must stay.
    for (auto& tool : listenedTools)
        if (tool != nullptr && tool->getListener() == this)
            tool->setListener (nullptr);

    // The tools belong to the main component and the layers: only our own
    // children go down with the row.
    if (optionsContainer != nullptr)
        optionsContainer->removeAllChildren();

    delete optionsContainer;
    delete divider;
    delete blockingComponent;
    removeAllChildren();
}

void SxToolTabController::buildToolRow (bool withLayerTools, bool showOptions)
{
    removeAllChildren();
    delete divider;
    divider = nullptr;

    auto* app = getAppComponent();
    juce::Array<SxTool*> mainTools;

    if (app != nullptr)
        mainTools = app->getTools();

    Layer* layer = nullptr;

    if (layerManager != nullptr && layerManager->getSelectedLayers().size() == 1)
        layer = layerManager->getSelectedLayer();

    juce::Array<SxTool*> layerTools;

    if (layer != nullptr)
        layerTools = layer->getTools();

    if (mainTools.isEmpty() && layerTools.isEmpty())
        return;

    // The kept pointer may belong to a layer that is no longer selected, so it is only compared
    // here, and dropped before isActive is called on it below.
    if (currentTool != nullptr && ! mainTools.contains (currentTool) && ! layerTools.contains (currentTool))
        currentTool = nullptr;

    // The layer's own current tool takes over only from a missing or inactive one; an active tool
    // keeps its place.
    if (layer != nullptr)
        if (auto* layersTool = layer->getCurrentTool())
            if (currentTool == nullptr || ! currentTool->isActive())
                currentTool = layersTool;

    if (currentTool == nullptr && app != nullptr)
        currentTool = app->getPanTool();

    if (currentTool == nullptr && ! layerTools.isEmpty())
        currentTool = layerTools.getFirst();

    // With three tools x runs 0, 39, 78 and ends at 117, which puts the divider at 120 and the
    // options at 140.
    int x = 0;

    auto addToolButton = [this, &x] (SxTool* tool)
    {
        SxComponent::addAndMakeVisible (tool);
        tool->setListener (this);
        listenedTools.addIfNotAlreadyThere (tool);
        sx::setBounds (*tool, juce::String::formatted ("%d, 3, left + 24, top + 24", x));
        x += toolPitch;
    };

    for (auto* tool : mainTools)
        addToolButton (tool);

    if (withLayerTools)
        for (auto* tool : layerTools)
            addToolButton (tool);

    divider = new SxImageComponent();
    divider->setImage (UiImageTable::getImage ("icon_vert_divider"), juce::RectanglePlacement::stretchToFit);
    SxComponent::addAndMakeVisible (divider);
    sx::setBounds (*divider, juce::String::formatted ("%d, 3, left + 2, top + 23", x + 3));

    if (optionsContainer != nullptr)
        optionsContainer->removeAllChildren();

    delete optionsContainer;
    optionsContainer = new SxComponent ("toolInsideUIComponent");
    SxComponent::addAndMakeVisible (optionsContainer);
    sx::setBounds (*optionsContainer, juce::String::formatted ("%d, 0, left + parent.width, top + 24 + 3", x + 23));
    optionsContainer->setVisible (showOptions);

    if (currentTool != nullptr)
    {
        // The options container has to be in place before this call, because a tool that reports
        // itself active leads to selectTool, which fills it.
        if (app != nullptr)
            app->setCurrentTool (currentTool);

        if (auto* options = currentTool->getControlHolder())
            optionsContainer->addAndMakeVisible (options);
    }

    fitOptionsIntoRow();

    // A row rebuilt while disabled stays covered.
    if (blockingComponent != nullptr)
        SxComponent::addAndMakeVisible (blockingComponent);
}

void SxToolTabController::selectTool (SxTool* tool, bool active)
{
    // A report of a tool being switched off empties the area too, so when tools change, the old
    // one has to report before the new one.
    if (optionsContainer != nullptr)
        optionsContainer->removeAllChildren();

    if (tool == nullptr || ! active)
        return;

    auto* app = getAppComponent();

    // A layer's tool gets its options shown but is not remembered as currentTool.
    if (app != nullptr && app->getTools().contains (tool))
        currentTool = tool;

    if (optionsContainer != nullptr)
        if (auto* options = tool->getControlHolder())
            optionsContainer->addAndMakeVisible (options);

    fitOptionsIntoRow();
}

void SxToolTabController::resized()
{
    SxComponent::resized();
    fitOptionsIntoRow();
}

void SxToolTabController::setCoveredRightWidth (int pixels)
{
    coveredRightWidth = juce::jmax (0, pixels);
    fitOptionsIntoRow();
}

// Compares the right edge of the furthest visible widget with the room left in the row. A parent
// 800 wide, the row at 0, 20 pixels covered and the container at 140 leave 640, so options 800
// wide are drawn at 0.8.
void SxToolTabController::fitOptionsIntoRow()
{
    if (optionsContainer == nullptr)
        return;

    // The option widgets have fixed places; the row's room shrinks with the
    // window and with the number of tools before them.
    int optionsWidth = 0;

    for (auto* holder : optionsContainer->getChildren())
        for (auto* widget : holder->getChildren())
            if (widget->isVisible())
                optionsWidth = juce::jmax (optionsWidth, holder->getX() + widget->getRight());

    // The row itself may reach past its parent's edge, which clips it there.
    const int visibleWidth = getParentComponent() != nullptr ? getParentWidth() - getX() : getWidth();
    const int room = visibleWidth - coveredRightWidth - optionsContainer->getX();

    // The reset undoes an earlier shrink once there is room again; a room of zero or less would
    // give an empty or mirrored scale.
    if (optionsWidth <= room || room <= 0)
    {
        optionsContainer->setTransform ({});
        return;
    }

    const float scale = (float) room / (float) optionsWidth;
    optionsContainer->setTransform (juce::AffineTransform::scale (scale, scale, (float) optionsContainer->getX(),
                                                                  (float) optionsContainer->getHeight() * 0.5f));
}

void SxToolTabController::setEnabled (bool shouldBeEnabled)
{
    // The old cover goes first, so repeated calls leave at most one. Being added last, the new one
    // lies in front of the buttons.
    delete blockingComponent;
    blockingComponent = nullptr;

    if (! shouldBeEnabled)
    {
        blockingComponent = new SxComponent ("blockingComponent");
        SxComponent::addAndMakeVisible (blockingComponent);
        sx::setBounds (*blockingComponent, "0, 0, left + parent.width, top + parent.height");
    }

    SxComponent::setEnabled (shouldBeEnabled);
}
