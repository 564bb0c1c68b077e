/*
 * Builds the parts that layers share on their settings page and tool strip. A page is set up with
 * prepare, filled with rows by the layer and then closed with finish, which needs the rows in
 * place to lay them out. Sliders and the reset button report to the layer as their listener, while
 * a placement tool reports its moves to a separate callback.
 */
#include "layers/stack/AdjustPage.h"
#include "layers/stack/Layer.h"
#include "document/SxCenterResizePlacementTool.h"
#include "foundation/UiImageTable.h"
#include "ui/SxComponentAdditions.h"
#include "ui/SxImageButton.h"
#include "ui/SxLabelSlider.h"
#include "ui/SxLayoutController.h"
#include "ui/SxMainTabComponent.h"

namespace adjustpage
{
    void prepare (SxMainTabComponent& page)
    {
        page.rebuild (5, 3);
        page.setName ("Adjust");
        page.setHomeButtonImages (UiImageTable::getImage ("icon_Mtab_adjust"),
                                  UiImageTable::getImage ("icon_Mtab_adjust_active"),
                                  UiImageTable::getImage ("icon_Mtab_adjust_active"));
        page.rebuild (-2, 3);
    }

    void finish (SxMainTabComponent& page)
    {
        // The rows are laid out before the controller's registered controls are cleared, and the
        // page is placed last, when its contents have their sizes.
        page.layoutControls();

        if (auto* controller = page.getController())
            controller->clearRegisteredControls();

        page.relayoutAnimated (0, false);
    }

    // Returns a slider that has no owner yet; the caller must add it to a page. The listener is
    // added after the binding, so a change signalled directly while binding does not reach the
    // layer.
    SxLabelSlider* makeSlider (Layer& layer, const juce::String& name, const juce::String& caption, float* field,
                               const juce::String& help)
    {
        auto* slider = new SxLabelSlider (name, nullptr, caption, false);
        slider->bindFloat (field);
        slider->addSliderListener (&layer);
        slider->getSlider().setTooltip (help);
        return slider;
    }

    template <class ToolType>
    ToolType* makePlacementTool()
    {
        const auto normal = UiImageTable::getImage ("icon_Mtab_selection_image");
        return new ToolType ("placementTool", normal, normal, UiImageTable::getImage ("icon_Mtab_selection_image_active"));
    }

    // The template's body is visible in this source file only, so a further kind of tool needs its
    // own line here or it will not link.
    template SxPlacementTool* makePlacementTool<SxPlacementTool>();
    template SxCenterResizePlacementTool* makePlacementTool<SxCenterResizePlacementTool>();

    // The callback and the click behaviour are set before the tool joins the layer. The tool must
    // already have a control holder, since the reset button is put into it.
    void addPlacementTool (Layer& layer, SxPlacementTool& tool, SxPlacementToolCallback& callback)
    {
        sx::setBounds (tool, "0, 0, left + 50, top + 27");
        tool.setTooltip ("Use this to move around your painted edge.");
        tool.setCallback (&callback);
        tool.deselectOnEmptyClick = true;
        layer.addTool (&tool);

        auto* reset = new SxImageButton ("resetImageToolButton");
        const auto clear = juce::Colours::transparentBlack;
        const auto normal = UiImageTable::getImage ("icon_Mtab_reset");
        const auto down = UiImageTable::getImage ("icon_Mtab_reset_active");
        reset->setImages (false, true, true, normal, 1.0f, clear, normal, 1.0f, clear, down, 1.0f, clear);
        // A click arrives in Layer::buttonClicked and goes on to controlChanged, where the sender
        // can be told by its component name.
        reset->addListener (&layer);
        tool.getControlHolder()->addAndMakeVisible (reset);
        sx::setBounds (*reset, "0, 3, left + 24, top + 24");
    }
}
