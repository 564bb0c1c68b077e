// Each drawing layer's Adjust page and brush option bar, built by the layer
// itself, next to the picture it draws over the scene.
#include "GallerySections.h"
#include "GalleryStyle.h"
#include "app/render/HeadlessRender.h"
#include "document/SxTool.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include "layerpanel/LayerKindControls.h"
#include "layers/LayerKinds.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/stack/StaticImageLayer.h"
#include "ui/SxLabelSegmentController.h"
#include "ui/SxMainTabComponent.h"

// Declared here by hand, so this signature has to agree with the function's definition.
juce::Image drawFactoryScene (int size);

namespace
{
    constexpr int columnWidth = 270;
    constexpr int pictureSize = 480;

    // Hands the scene to any layer that asks for the working image. The pointer is borrowed and
    // starts as null, so it has to be set before a layer can draw from it.
    struct SceneHost : public LayerCallback
    {
        SxImageRgbaBytes* getWorkingImage() override { return scene; }
        SxImageRgbaBytes* scene = nullptr;
    };

    // A layer with the shown layer's settings drawn over the scene, as the working-size preview.
    juce::Image renderOverScene (Layer& shown, SxImageRgbaBytes& scene)
    {
        // The layers below are given this object's address. It is declared before the manager, so
        // it is destroyed after it.
        SceneHost host;
        host.scene = &scene;

        LayerManager manager;
        // The scene is appended first, then the paper, then the demo layer, so the drawing lies on
        // paper that covers the scene.
        auto* base = new StaticImageLayer();
        base->setLayerCallback (&host);
        base->setImage (&scene);
        manager.appendLayer (base);

        // On paper, as a new picture starts.
        if (auto* paper = createLayerByClassName ("CanvasEffectV2"))
        {
            paper->setLayerCallback (&host);
            manager.appendLayer (paper);
        }

        if (auto* layer = createLayerByClassName (shown.getClassName()))
        {
            // A second layer of the same class takes the settings through a property set, because
            // the shown one stays with its panel. The override below comes after saveState, so it
            // replaces a saved value, and before loadState, so it reaches the copy and leaves the
            // shown layer as it was.
            SxPropertySet settings;
            shown.saveState (settings, {});
            // The fill brush draws only where it was painted in: show all of it.
            settings.setInt ("initialFill", 1);
            layer->setLayerCallback (&host);
            layer->loadState (settings, {});
            manager.appendLayer (layer);
        }

        // The renderer takes a written description of the stack, not the manager itself, so the
        // layers made above serve to produce that description. A null result becomes an empty
        // image.
        SxPropertySet stack;
        manager.writeLayerStack (stack, {});
        auto picture = renderStackOver (scene, stack, nullptr);
        return picture != nullptr ? picture->createJuceImage() : juce::Image();
    }

    // Searches depth first and gives the first match, testing a child's name before going into its
    // own children. The root's own name is not compared. A null root gives null, so a missing page
    // can be passed in unchecked.
    juce::Component* findChildWithName (juce::Component* root, const juce::String& name)
    {
        if (root == nullptr)
            return nullptr;

        for (auto* child : root->getChildren())
        {
            if (child->getName() == name)
                return child;

            if (auto* below = findChildWithName (child, name))
                return below;
        }

        return nullptr;
    }

    // Shows one layer's page on the left, with its tool strip and picture on the right. The
    // constructor does all the building. If no layer can be made for the class name, the panel
    // stays empty with a null page, which the other methods allow for.
    class LayerPanelDemo : public juce::Component
    {
    public:
        LayerPanelDemo (const juce::String& className, SxImageRgbaBytes& scene)
            : layer (createLayerByClassName (className))
        {
            if (layer == nullptr)
                return;

            // The callback and scene are set before the panels are built, so a layer that asks for
            // its working image while building gets the scene and not null.
            layer->setLayerCallback (&host);
            host.scene = &scene;

            layer->buildAdjustPanel();
            layer->buildToolPanel();

            title = "ADJUST : " + layer->getDisplayName();
            // The page is a plain pointer that this class does not delete.
            page = layer->getTabPages().getFirst();

            if (page != nullptr)
                addAndMakeVisible (page);

            // The brush option bar of the tool the layer selected; it fills its parent.
            addAndMakeVisible (toolStrip);

            if (auto* tool = layer->getCurrentTool())
                if (auto* options = tool->getControlHolder())
                    toolStrip.addAndMakeVisible (options);

            // White conte on white paper hardly shows: the demo draws in the dark brown.
            if (auto* colours = findChildWithName (page, "colorSegment"))
                if (auto* row = dynamic_cast<SxLabelSegmentController*> (colours))
                    row->segmentSelected (1, &row->getSegments());

            // Rendered once, here. Nothing in this class renders it again when a control on the
            // page changes.
            picture.setImage (renderOverScene (*layer, scene), juce::RectanglePlacement::centred);
            addAndMakeVisible (picture);
        }

        ~LayerPanelDemo() override
        {
            // Detaches the children without deleting them, so the page no longer hangs from this
            // component when the layer releases its controls.
            removeAllChildren();

            if (layer != nullptr)
                layer->releaseControls();
        }

        void paint (juce::Graphics& g) override
        {
            g.setColour (juce::Colour (0xff232323));
            g.fillRoundedRectangle (juce::Rectangle<int> (0, 0, columnWidth, getHeight()).toFloat(), 4.0f);
            g.setColour (gallery::headingColour);
            g.setFont (juce::Font (12.0f, juce::Font::bold));
            g.drawText (title, 12, 0, columnWidth - 24, 30, juce::Justification::centredLeft);

            g.setColour (juce::Colour (0xff2b2b2b));
            g.fillRoundedRectangle (toolStrip.getBounds().toFloat(), 3.0f);
            g.fillRect (picture.getBounds());
        }

        void resized() override
        {
            // The title takes the top 30 pixels. The page starts at 34 and ends 4 above the
            // bottom, as 34 + (height - 38) = height - 4.
            if (page != nullptr)
                page->setBounds (7, 34, 256, getHeight() - 38);

            toolStrip.setBounds (columnWidth + 20, 2, 640, 30);
            picture.setBounds (columnWidth + 20, 40, pictureSize, pictureSize);
        }

        // The page's rows and the title above them, or the picture when taller.
        int getPreferredHeight() const
        {
            // The page gets the height less 38, so adding 50 leaves 12 pixels spare under its
            // rows. The picture ends at 40 + 480 = 520, so 530 leaves 10 below it.
            const int rows = page != nullptr ? page->getController()->getContentHeight() + 50 : 0;
            return juce::jmax (rows, pictureSize + 50);
        }

    private:
        SceneHost host;
        std::unique_ptr<Layer> layer;
        SxMainTabComponent* page = nullptr;
        juce::Component toolStrip;
        juce::ImageComponent picture;
        juce::String title;
    };
}

void addDrawingLayersSections (GalleryPage& page)
{
    static bool kindsRegistered = false;

    // The kinds must be registered before the loop below makes layers by class name. The flag
    // keeps a second call from registering them again.
    if (! kindsRegistered)
    {
        registerLayerKinds();
        installLayerKindControls();
        kindsRegistered = true;
    }

    // Static because each demo keeps a pointer to it for as long as it lives. It is drawn once, at
    // the size the pictures are shown.
    static SxImageRgbaBytes scene (drawFactoryScene (pictureSize));

    const std::pair<const char*, const char*> kinds[] = {
        { "ChalkEffect", "fill strokes: the outline row is hidden until Detail is chosen" },
        { "CharcoalEffect", "the media colour beside the style row" },
        { "ChalkSmudgeEffect", "fill brush, drawn here with its whole mask painted in" },
        { "ColoredPencilEffect", "the pencil style comes with Detail strokes" },
        { "GraphitePencilEffect", "coloured pencil in the media colour" },
        { "CrayonEffect", "the chalk page" },
        { "ConteEffect", "palette swatches over the colour row (the dark brown chosen); shade direction for every style but Fill" },
        { "PastelEffect", "strokes and finish only" },
    };

    for (auto [className, note] : kinds)
    {
        // The page takes ownership of the demo. Its height is asked for once, here, so the card
        // does not follow later changes in the rows.
        auto* demo = new LayerPanelDemo (className, scene);
        page.addSection (className, note, demo, demo->getPreferredHeight());
    }
}
