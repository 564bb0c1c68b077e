/*
 * Owns a layer's tab pages, canvas tools and tool strip, and keeps the app's current tool in step
 * with them. Pages are built from the layer's own page count, and control changes go back to the
 * layer for its attached components. releaseControls drops pages and strip but keeps the tools,
 * which deleteUiComponents destroys.
 */
#include "layers/stack/LayerControlsBase.h"
#include "layers/stack/Layer.h"
#include "document/SxTool.h"
#include "maincomponent/GenericAppComponent.h"
#include "ui/SxComponent.h"
#include "ui/SxMainTabComponent.h"

LayerControlsBase::LayerControlsBase (Layer& owner)
    : layer (owner), toolStrip (new SxComponent())
{
}

LayerControlsBase::~LayerControlsBase()
{
    LayerControlsBase::deleteUiComponents();
    deleteTabPages();
    deleteToolStripUnlessHandedOver();
}

void LayerControlsBase::deleteTabPages()
{
    for (auto* page : tabPages)
    {
        // A JUCE component's destructor only detaches its children, so they are deleted first.
        page->deleteAllChildren();
        delete page;
    }

    tabPages.clear();
}

void LayerControlsBase::deleteToolStripUnlessHandedOver()
{
    // Once placed in the main component's tool area the strip belongs there.
    if (auto* strip = toolStrip.getComponent())
        if (strip->getParentComponent() == nullptr)
            delete strip;

    toolStrip = nullptr;
}

void LayerControlsBase::deleteUiComponents()
{
    auto* app = getAppComponent();

    for (auto* tool : tools)
    {
        // The app must forget the tool before the delete below, or it would keep a dangling
        // pointer.
        if (app != nullptr && app->getCurrentTool() == tool)
            app->clearCurrentToolPointers();

        if (currentTool == tool)
            currentTool = nullptr;

        delete tool;
    }

    tools.clear();
}

void LayerControlsBase::releaseControls()
{
    if (auto* app = getAppComponent())
        if (app->usesLayerTools())
            for (auto* tool : tools)
                if (app->getCurrentTool() == tool)
                    app->setCurrentTool (nullptr);

    deleteTabPages();
    refreshList.clear();
    deleteToolStripUnlessHandedOver();
}

void LayerControlsBase::addTool (SxTool* tool)
{
    tools.add (tool);
    currentTool = tools.getFirst();
}

void LayerControlsBase::removeTool (SxTool* tool)
{
    if (tools.isEmpty())
        return;

    tools.removeAllInstancesOf (tool);
    // Falls back to the first tool whichever one was current: with A, B, C and C current, removing
    // B selects A. The removed tool is not deleted.
    currentTool = tools.isEmpty() ? nullptr : tools.getFirst();
}

void LayerControlsBase::activateTool (SxTool* tool)
{
    if (tool != nullptr && ! tool->isActive())
        if (auto* app = getAppComponent())
            app->setCurrentTool (tool);

    currentTool = tool;
}

void LayerControlsBase::buildAdjustPanel()
{
    tools.clear();
    createTabPages();
}

void LayerControlsBase::createTabPages()
{
    // A count of 0 still yields one page; a count of 3 gives "0", "1" and "2", with only "0"
    // visible.
    const int count = juce::jmax (1, layer.getTabPageCount());

    for (int i = 0; i < count; ++i)
    {
        auto* page = new SxMainTabComponent (false, layer.tabPagesScrollable());
        page->setName (juce::String (i));
        tabPages.add (page);
        page->setBounds (0, 0, 256, 1000);
        page->setVisible (i == 0);
    }
}

void LayerControlsBase::controlChanged (juce::Component* sender)
{
    layer.forwardControlChange (sender);
}

void LayerControlsBase::refreshControls()
{
    for (auto* page : tabPages)
        page->refreshFromModel();

    for (auto* control : refreshList)
        control->refreshFromModel();
}
