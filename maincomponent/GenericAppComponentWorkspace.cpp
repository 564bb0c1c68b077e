/*
 * Builds the main component's contents, enables and labels its controls, and opens and closes its
 * side panels. Components are mostly placed by expressions that name their siblings by component
 * ID, so a panel has to exist, with its ID set, before anything is placed against it. The layer
 * column is the exception: resized() divides it through layoutManager, using proportions kept in
 * the user settings. A slide takes the column's expression away, animates plain bounds, and
 * finishColumnSlide puts an expression back. buildWorkspace has to run before the methods that use
 * the animator.
 */
#include "GenericAppComponentLayers.h"
#include <cmath>
#include "GenericAppComponentStretchableLayoutResizerBar.h"
#include "document/GenericAppDocument.h"
#include "document/SxPanTool.h"
#include "foundation/UiImageTable.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "ui/EaseComponentAnimator.h"
#include "ui/SxColorComponent.h"
#include "ui/SxImageComponent.h"
#include "ui/SxLabel.h"
#include "ui/SxMainLookAndFeel.h"
#include "ui/SxMainMenuButton.h"
#include "ui/SxMainTabController.h"
#include "ui/SxPreferenceComponent.h"
#include "ui/SxTabSegmentController.h"
#include "document/SxToolTabController.h"
#include "ui/SxNotifyButton.h"
#include "ui/SxRoundRectangleButton.h"

namespace
{
    // One row of the tool button table. The name is also the key by which buildWorkspace picks out
    // special cases and findWorkspaceChild finds the button later, so a renamed row has to be
    // renamed there too.
    struct ToolButtonSpec
    {
        const char* name;
        const char* icon;
        const char* firstTooltip;
        // Left, top, right and bottom in the parent's coordinates; "left + 50, top + 30" therefore
        // makes a button 50 wide and 30 high.
        const char* bounds;
        const char* finalTooltip;
    };

    // The middle buttons stand 62 pixels apart. In a parent 1024 wide, (1024 - 256 - 130)/2 is
    // 319, which puts crop at 266, undo at 328 and zoom in at 390. Zoom out follows at 514,
    // because the slot at 452 is left for the pan tool that buildWorkspace adds.
    const ToolButtonSpec toolButtons[] = {
        { "getPhotoButton", "tool_get-photo", "Click to get your photo!", "16, 1, left + 50, top + 30", "Load a photo from your hard drive. " },
        { "savePhotoButton", "tool_save", "Click to save your photo!", "82, 1, left + 50, top + 30", "Save your image to your hard drive." },
        { "cropButton", "tool_crop", "Click to Crop your Image!", "(parent.width - 256 - 130)/2 - 188 + 135, 1, left + 50, top + 30", "Cut off unwanted areas around the image." },
        { "undoButton", "tool_undo", "Click to undo your last change!", "(parent.width - 256 - 130)/2 - 146 + 135 + 20, 1, left + 50, top + 30", "Undo the last edit" },
        { "zoomInButton", "tool_zoom-in", "Click to zoom in!", "(parent.width - 256 - 130)/2 - 104 + 135 + 40, 1, left + 50, top + 30", "Zoom in to examine small details." },
        { "zoomOutButton", "tool_zoom-out", "Click to zoom out!", "(parent.width - 256 - 130)/2 - 20 + 135 + 80, 1, left + 50, top + 30", "Zoom Out to view a larger proportion of your image." },
        { "redoButton", "tool_redo", "Click to redo your last change!", "(parent.width - 256 - 130)/2 + 22 + 135 + 100, 1, left + 50, top + 30", "Redo the last edit that was undone." },
        { "originalButton", "tool_original", "Click to go to the website!", "(parent.width - 256 - 130)/2 + 64 + 135 + 120, 1, left + 50, top + 30", "Hold down to view the original image for a quick comparison." },
        { "infoButton", "tool_info", "Click to go to the website!", "parent.width - 180, 1, left + 50, top + 30", "Opens the Info Page for this product. Internet connection required to view Info Page using web browser." },
        { "productsButton", "tool_products", "Click to go to the website!", "parent.width - 126, 1, left + 50, top + 30", "Takes you to our website." },
        { "randomizeButton", "tool_randomize", "Click to go to the website!", "parent.width - 68, 1, left + 50, top + 30", "Randomizes the Styles. This feature creates thousands of variations by switching 'Styles' and adjusting their settings." },
    };

    // The buttons placed again, centred on the bar, when the layers carry tools.
    const std::pair<const char*, const char*> centredToolButtons[] = {
        { "cropButton", "(parent.width / 2 - 25) - 320 + 70, 1, left + 50, top + 30" },
        { "zoomInButton", "(parent.width / 2 - 25) - 260 + 70, 1, left + 50, top + 30" },
        { "undoButton", "(parent.width / 2 - 25) - 200 + 70, 1, left + 50, top + 30" },
        { "redoButton", "(parent.width / 2 - 25) - 140 + 70, 1, left + 50, top + 30" },
        { "zoomOutButton", "(parent.width / 2 - 25) - 80 + 70, 1, left + 50, top + 30" },
        { "originalButton", "(parent.width / 2 - 25) - 20 + 70, 1, left + 50, top + 30" },
    };

    // Names of the controls that follow the workspace's enabled state.
    const char* const workspaceControls[] = { "getPhotoButton", "savePhotoButton", "zoomInButton", "undoButton", "cropButton",
                                              "zoomOutButton", "redoButton", "originalButton", "randomizeButton" };

    // The caller has to add the area to its parent before placing it, because the bounds
    // expressions look up "parent" and sibling names from there.
    SxColorComponent* makeColorArea (PackedColor color, const juce::String& componentID)
    {
        auto* area = new SxColorComponent();
        area->setColor (color);
        area->setComponentID (componentID);
        return area;
    }

    // An area that keeps the name and place of a panel that is not built yet,
    // so that everything placed against it finds it.
    juce::Component* makeStandIn (const juce::String& componentID)
    {
        auto* area = new SxComponent();
        area->setComponentID (componentID);
        // Clicks fall through to whatever lies underneath, so the empty area blocks nothing.
        area->setInterceptsMouseClicks (false, false);
        return area;
    }

    juce::ImageButton* makeArrowButton (const juce::String& name, const char* image, const juce::String& tooltip)
    {
        auto* button = new juce::ImageButton (name);
        const auto picture = UiImageTable::getImage (image);
        // One picture serves for normal, hover and pressed, so the arrow looks the same in each
        // state. The button takes the picture's size at first, and the bounds set by the caller
        // then replace it.
        button->setImages (true, true, true, picture, 1.0f, {}, picture, 1.0f, {}, picture, 1.0f, {});
        button->setTooltip (tooltip);
        return button;
    }
}

// The order of the steps matters: the top bar's height is read as a number for later expressions,
// the column is placed against the style browser, and the document view against the sub-tool bar,
// the column and the browser.
void GenericAppComponentLayers::buildWorkspace()
{
    setSize (1024, 768);

    if (auto* userSettings = getUserSettings())
    {
        userSettings->setValue ("freshProject", true);
        userSettings->saveIfNeeded();
    }

    // Made before the tooltips are switched on, since enableTooltips hands this look to the
    // tooltip window.
    mainLookAndFeel = std::make_unique<SxMainLookAndFeel>();
    setLookAndFeel (mainLookAndFeel.get());
    linkedAnimator = std::make_unique<EaseComponentAnimatorLinkedBottomToTopComponent>();

    // Without user settings tooltips are on, the same as the default used when the setting is
    // absent.
    if (getUserSettings() == nullptr || getUserSettings()->getBoolValue ("showToolTips", true))
        enableTooltips();
    else
        disableTooltips();

    // Top bar and its shadow.
    topBar = makeColorArea (0x414141ff, "topBar");
    addAndMakeVisible (topBar);
    sx::setBounds (*topBar, "0, 0, left+parent.width, top+33");

    auto* shadow = new SxImageComponent();
    shadow->setComponentID ("topBarShadow");
    shadow->setImage (UiImageTable::getImage ("bar_top-shadow"), juce::RectanglePlacement::stretchToFit);
    addAndMakeVisible (shadow);
    // The top bar's height goes in as a number, giving "0, 33, topBar.width, top+8": a strip 8
    // pixels high directly under the bar. It would not follow a later change of the bar's height.
    sx::setBounds (*shadow, "0, " + juce::String (topBar->getHeight()) + ", topBar.width, top+8");
    shadow->toBehind (topBar);
    shadow->setEnabled (false);

    // Tool buttons.
    for (const auto& spec : toolButtons)
    {
        const juce::String name (spec.name);
        juce::Button* button = nullptr;

        // In this mode a wide Apply button takes the place of the save button. It keeps the name
        // savePhotoButton and the same listener, so lookups and click handling by name work for
        // both kinds. The continue skips the table's icon, bounds and tooltip.
        if (name == "savePhotoButton" && isHostMode (1))
        {
            const juce::String tooltip = hostMode == 2 ? "Apply your image back to Host."
                                       : hostMode == 4 ? "Apply your image back to Lightroom."
                                                       : "Apply your image back to Photos.";
            button = new SxRoundRectangleButton (name, "Apply to Photo", {}, hostMode == 2 ? 0 : 1,
                                                 0xd4c34fff, 0x818181ff, 0x272727ff, 0x313131ff);
            button->setTooltip (tooltip);
            addAndMakeVisible (button);
            sx::setBounds (*button, "15, 5, left + 130, top + 24");
            button->addListener (this);
            continue;
        }

        auto* toolButton = new SxMainMenuButton (name, UiImageTable::getImage (spec.icon), spec.firstTooltip);
        button = toolButton;
        // Added hidden, so that the rule below alone decides whether the button appears.
        addChildComponent (button);
        sx::setBounds (*button, spec.bounds);
        button->addListener (this);
        button->setTooltip (spec.finalTooltip);

        // Loading and cropping are offered only in host mode 0. The top bar's randomize button
        // appears only without layers, as the layered column has a randomize button of its own.
        // The other buttons are shown in every mode.
        const bool shown = name == "getPhotoButton" ? hostMode == 0
                         : name == "cropButton"     ? hostMode == 0
                         : name == "randomizeButton" ? ! supportsLayers()
                         : true;
        button->setVisible (shown);

        // Cropping starts out disabled; setWorkspaceControlsEnabled (true) switches it on together
        // with the other controls in its list.
        if (name == "cropButton")
            button->setEnabled (false);

        // The original image is shown while the button is held, which needs the release reported
        // as well as the press.
        if (name == "originalButton")
            toolButton->reportsPressAndRelease = true;
    }

    auto* newsButton = new SxNotifyButton ("newsButton", UiImageTable::getImage ("tool_news"), "News from Korvane");
    // Added without being made visible; nothing in this method shows it.
    addChildComponent (newsButton);
    sx::setBounds (*newsButton, "parent.width - 234, 1, left + 50, top + 30");
    newsButton->setTooltip ("Shows the Latest News.");
    newsButton->addListener (this);

    // Here the row has no gap for the pan tool and is centred on the whole bar. In a parent 1024
    // wide, crop lands at 512 - 25 - 320 + 70 = 237 and the others follow 60 pixels apart, up to
    // the original button at 537.
    if (usesLayerTools())
        for (const auto& [name, bounds] : centredToolButtons)
            if (auto* button = findWorkspaceChild (name))
                sx::setBounds (*button, bounds);

    // Style browser, below the bottom edge until opened.
    styleBrowser = createStyleBrowser();

    if (styleBrowser == nullptr)
        styleBrowser = makeStandIn ("presetControlComponent");

    styleBrowser->setComponentID ("presetControlComponent");
    addAndMakeVisible (styleBrowser);
    // With more than one category, outside host mode 2, the browser is 30 pixels taller. Its top
    // edge lies on the parent's bottom in both cases, which isStyleBrowserShowing reads as closed.
    const bool tallBrowser = styleCategories.getAll().size() > 1 && hostMode != 2;
    sx::setBounds (*styleBrowser, tallBrowser ? "0, parent.height, left + parent.width, top + 170"
                                              : "0, parent.height, left + parent.width, top + 140");

    // Effect controls column, beyond the right edge until opened.
    effectColumn = makeColorArea (0x343434ff, "effectControlComponent");
    addAndMakeVisible (effectColumn);
    // The left edge is the parent's right edge, so the column starts closed: at 1024 by 768 it
    // covers x from 1024 to 1280 and y from 33 to 768. Its lower edge follows the style browser's
    // top.
    sx::setBounds (*effectColumn, "parent.width, topBar.height, left + 256, presetControlComponent.top");
    auto* headerStrip = makeColorArea (0x4d4d4dff, {});
    effectColumn->addAndMakeVisible (headerStrip);
    sx::setBounds (*headerStrip, "0,0,parent.width, 30");

    if (supportsLayers())
    {
        // Tells componentMovedOrResized when the column's size changes, so that the parts inside
        // are divided again. Until those parts exist, resized() returns early.
        effectColumn->addComponentListener (this);

        layerPanel = createLayerPanel();

        if (layerPanel == nullptr)
            layerPanel = makeStandIn ("layerContainer");

        layerPanel->setComponentID ("layerContainer");
        effectColumn->addAndMakeVisible (layerPanel);
        // This half-and-half split is only a start: the first full pass of resized() drops the
        // expressions, and layoutManager sets the heights from then on.
        sx::setBounds (*layerPanel, "0, 0, parent.width, parent.height/2 - 4");
        rebuildLayerPanel();

        effectControlsArea = new SxComponent();
        // The same ID as the column, but one level further down. Sibling names are looked up among
        // the parent's direct children, so expressions in the main component still find the
        // column.
        effectControlsArea->setComponentID ("effectControlComponent");
        effectColumn->addAndMakeVisible (effectControlsArea);
        sx::setBounds (*effectControlsArea, "0, parent.height/2 + 4, left + parent.width, parent.height");

        auto* titleBar = makeColorArea (0x4d4d4dff, "effectTabSegmentTitleBar");
        effectControlsArea->addAndMakeVisible (titleBar);
        sx::setBounds (*titleBar, "0,0,parent.width,30");

        tabRow = new SxTabSegmentController();
        effectControlsArea->addAndMakeVisible (tabRow);
        // Starts at 62 to leave room for the ADJUST header and takes the rest of the width.
        sx::setBounds (*tabRow, "62, 0, left + parent.width - 62, 30");

        adjustHeader = new SxLabel ({}, {});
        adjustHeader->setFont (juce::Font (14.0f, juce::Font::plain));
        adjustHeader->setJustificationType (juce::Justification::centredLeft);
        adjustHeader->setColour (juce::Label::textColourId, juce::Colours::white);
        adjustHeader->setText ("ADJUST", juce::dontSendNotification);
        // The label is 300 wide and lies over the tab row, which begins at 62. Letting clicks
        // through keeps the tabs underneath usable.
        adjustHeader->setInterceptsMouseClicks (false, false);
        effectControlsArea->addAndMakeVisible (adjustHeader);
        sx::setBounds (*adjustHeader, "2,3, 300, top + 23");

        auto* randomize = new juce::ImageButton ("randomizeEffectButton");
        randomize->setImages (false, true, true,
                              UiImageTable::getImage ("tool_random-style_light"), 1.0f, {},
                              UiImageTable::getImage ("tool_random-style-hover_light"), 1.0f, {},
                              UiImageTable::getImage ("tool_random-style-hover"), 1.0f, {});
        randomize->setTooltip ("Randomizes the settings. This feature keeps the chosen 'Style' and varies the adjust settings.");
        // The button reaches from y = -7 to 37, while the tab pages added later begin at 35.
        // Staying on top keeps its lowest pixels from being covered.
        randomize->setAlwaysOnTop (true);
        randomize->addListener (this);
        effectControlsArea->addAndMakeVisible (randomize);
        sx::setBounds (*randomize, "parent.width - 50, -7, left + 44, top + 44");

        // Has to come after addAndMakeVisible, which would show the button again. A missing
        // category leaves it visible.
        if (auto* category = getCurrentCategory(); category != nullptr && category->prototypes.size() == 1)
            randomize->setVisible (false);

        randomizeEffectButton = randomize;

        tabPages = new SxMainTabController();
        effectControlsArea->addAndMakeVisible (tabPages);
        sx::setBounds (*tabPages, "0, 35, left + parent.width, parent.height");
        tabPages->tabRow = tabRow;

        // The 1 is the bar's item number in layoutManager. It has to match the layout set below
        // and the bar's place in the array in resized().
        auto* bar = new GenericAppComponentStretchableLayoutResizerBar (&layoutManager, 1, *this);
        effectColumn->addAndMakeVisible (bar);
        sx::setBounds (*bar, "0, parent.height / 2 -4, parent.width, top + 8");
        splitterBar = bar;

        auto* userSettings = getUserSettings();
        // Negative sizes are fractions of the whole height, so the defaults give the layers a
        // quarter and the controls three quarters.
        const double layerSize = userSettings != nullptr ? userSettings->getDoubleValue ("layerSplitterBarSize", -0.25) : -0.25;
        const double controlSize = userSettings != nullptr ? userSettings->getDoubleValue ("controlSplitterBarSize", -0.75) : -0.75;
        // Layers and controls may each take between 25 and 80 percent of the height; the bar
        // between them is fixed at 8 pixels.
        layoutManager.setItemLayout (0, -0.25, -0.8, layerSize);
        layoutManager.setItemLayout (1, 8, 8, 8);
        layoutManager.setItemLayout (2, -0.25, -0.8, controlSize);
    }

    // The arrows that close and open the column.
    arrowRightButton = makeArrowButton ("arrowRightButton", "ui_arrow-right", "Click to hide the Adjust Tab.");
    addAndMakeVisible (arrowRightButton);
    sx::setBounds (*arrowRightButton, "parent.width - 256 - 33, 33, left + 41, top + 30");
    // The column starts closed, so the closing arrow is transparent and the opening arrow below is
    // opaque. In a parent 1024 wide the closing arrow would stand at x = 735, reaching 8 pixels
    // over the open column's edge at 768.
    arrowRightButton->setAlpha (0.0f);
    arrowRightButton->addListener (this);

    leftArrowButton = makeArrowButton ("leftArrowButton", "ui_arrow-left", "Click to show the Adjust Tab.");
    addAndMakeVisible (leftArrowButton);
    sx::setBounds (*leftArrowButton, "parent.width - 35, 33, left + 41, top + 30");
    leftArrowButton->setAlpha (1.0f);
    leftArrowButton->addListener (this);
    styleBrowser->toFront (false);

    // Sub-tool bar and its holder.
    const juce::String topBarHeight (topBar->getHeight());
    auto* subToolBar = makeColorArea (0x4d4d4dff, "subToolBarComp");
    addAndMakeVisible (subToolBar);
    // The right edge is the column's left edge, so the bar gives up width as the column opens and
    // regains it as the column closes.
    sx::setBounds (*subToolBar, "0, " + topBarHeight + ", effectControlComponent.left, top+30");
    subToolBar->toBehind (topBar);

    subToolHolder = new SxComponent ("subToolInsideControlComponent");
    addAndMakeVisible (subToolHolder);
    // One pixel lower than the bar and one less in height, so both end at the same line, 63 with a
    // top bar of 33.
    sx::setBounds (*subToolHolder, "0, 1+" + topBarHeight + ", left + effectControlComponent.left - left, top+29");
    subToolHolder->toBehind (topBar);

    if (usesLayerTools())
    {
        sx::setBounds (*subToolBar, "0, " + topBarHeight + ", effectControlComponent.left, top+30");
        // Makes room for the tool row, which takes the full height of the bar; completeWorkspace
        // later moves the left edge from 50 to 10.
        sx::setBounds (*subToolHolder, "50, " + topBarHeight + ", left + effectControlComponent.left - left, top+30");
        toolTabs = new SxToolTabController (layerManager);
        subToolHolder->addAndMakeVisible (toolTabs);
        sx::setBounds (*toolTabs, "4, 0, left + parent.width, top + parent.height");
        // The column's arrows (41 wide) lie over the row's right end, open or closed.
        toolTabs->setCoveredRightWidth (41);
    }

    // The document view fills what the panels leave.
    documentView = createDocumentView();

    if (documentView == nullptr)
        documentView = makeStandIn ("documentView");

    addAndMakeVisible (documentView);

    // The zoom buttons talk to the view, not to this component.
    if (auto* view = getDocumentView())
    {
        for (auto* name : { "zoomInButton", "zoomOutButton" })
        {
            if (auto* button = dynamic_cast<juce::Button*> (findWorkspaceChild (name)))
            {
                button->removeListener (this);
                button->addListener (view);
            }
        }
    }
    // Reaches one pixel past the column's left edge and the browser's top, so no gap shows at the
    // seams. With everything closed at 1024 by 768 it covers x from 0 to 1025 and y from 63 to
    // 769.
    sx::setBounds (*documentView, "0, subToolBarComp.height + subToolBarComp.top, "
                                  "left + effectControlComponent.left - left + 1, top + presetControlComponent.top - top + 1");
    // The view was added later and overlaps the column by that pixel, so the column is raised
    // above it again.
    effectColumn->toFront (false);

    // The style browser's show arrow sits in the view's corner: above the view, or the view takes its clicks.
    if (auto* showBrowser = findWorkspaceChild ("upArrowButton"))
        showBrowser->toFront (false);

    // The pan tool: in the tool row when the layers carry tools, else on the top bar.
    if (usesLayerTools())
        panTool = std::make_unique<SxPanTool> ("panTool", UiImageTable::getImage ("tool_move"),
                                               UiImageTable::getImage ("tool_move_active"), UiImageTable::getImage ("tool_move_active"));
    else
        panTool = std::make_unique<SxPanTool> ("panTool", UiImageTable::getImage ("tool_pan-clear"),
                                               UiImageTable::getImage ("tool_pan-hover"), UiImageTable::getImage ("tool_pan-down"));

    if (! usesLayerTools())
    {
        addAndMakeVisible (panTool.get());
        // Fills the gap between zoom in and zoom out: x = 319 - 62 + 135 + 60 = 452 in a parent
        // 1024 wide.
        sx::setBounds (*panTool, "(parent.width - 256 - 130)/2 - 62 + 135 + 60, 1, left + 50, top + 30");
    }

    panTool->addListener (this);
    panTool->setTooltip ("Use this to move the image within the app.");
    setCurrentTool (panTool.get());

    createOnlineContent();
    disableControls();
    grabKeyboardFocus();
    startTimer (9000, 600);
}

GenericAppDocument* GenericAppComponentLayers::getDocumentView()
{
    return dynamic_cast<GenericAppDocument*> (documentView);
}

// Runs after buildWorkspace and replaces the tooltips set there. Names without a matching child
// are passed over, so the one table serves every set of controls.
void GenericAppComponentLayers::completeWorkspace()
{
    const std::pair<const char*, const char*> tooltips[] = {
        { "getPhotoButton", "Load a photo or project from your hard drive" },
        { "savePhotoButton", "Save your image or project to your hard drive" },
        { "cropButton", "Cut out an area of your image hiding the rest" },
        { "zoomInButton", "Zoom in to examine small details : keyboard (+)" },
        { "zoomOutButton", "Zoom Out to view a larger proportion of your image : keyboard (-)" },
        { "redoButton", "Redo the last edit that was undone" },
        { "originalButton", "Hold down to view the original image for a quick comparison" },
        { "infoButton", "Opens up the Product Tips dialog" },
        { "productsButton", "Takes you to our website" },
        { "leftArrowButton", "Click to hide/show layers and settings" },
    };

    for (const auto& [name, tooltip] : tooltips)
    {
        // A host's Apply button keeps the tooltip that names the host.
        if (juce::String (name) == "savePhotoButton" && isHostMode (1))
            continue;

        if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (findWorkspaceChild (name)))
            client->setTooltip (tooltip);
    }

    if (panTool != nullptr)
        panTool->setTooltip ("Move your image within the app (spacebar)");

    // The tool row starts near the left edge, leaving its options room before the column's arrow.
    if (subToolHolder != nullptr)
        sx::setBounds (*subToolHolder, "10, " + juce::String (topBar != nullptr ? topBar->getHeight() : 33)
                                           + ", left + effectControlComponent.left - left, top+30");
}

// Searches direct children only. A child's name counts only when its component ID is empty, so one
// that has an ID cannot be found by its name. The result is null when nothing matches.
juce::Component* GenericAppComponentLayers::findWorkspaceChild (const juce::String& componentID) const
{
    for (auto* child : getChildren())
        if (child->getComponentID() == componentID || (child->getComponentID().isEmpty() && child->getName() == componentID))
            return child;

    return nullptr;
}

// Switches the controls that depend on the workspace being usable. It enables getPhotoButton but
// never disables it, so this method cannot take away the way to load a photo.
void GenericAppComponentLayers::setWorkspaceControlsEnabled (bool enabled)
{
    for (const char* name : workspaceControls)
        if (auto* control = findWorkspaceChild (name))
            if (enabled || juce::String (name) != "getPhotoButton")
                sx::setEnabled (*control, enabled);

    // Some of these exist only in certain setups, the tool tabs for example only when the layers
    // carry tools, hence the null test.
    for (auto* control : std::initializer_list<juce::Component*> { randomizeEffectButton, styleBrowser, toolTabs, photosSaveButton })
        if (control != nullptr)
            sx::setEnabled (*control, enabled);

    // Makes the menu bar ask for its items again, so their state can follow the controls.
    menuItemsChanged();
}

//==============================================================================
void GenericAppComponentLayers::enableTooltips()
{
    if (tooltipWindow != nullptr)
        return;

    tooltipWindow = std::make_unique<SxTooltipWindow> (800);
    // The window is not a child of this component and so would not inherit its look and feel.
    tooltipWindow->setLookAndFeel (mainLookAndFeel.get());
}

void GenericAppComponentLayers::disableTooltips()
{
    tooltipWindow.reset();
}

// Opens a single panel: while preferencesPanel is set, further calls do nothing. It needs the
// animator made in buildWorkspace.
void GenericAppComponentLayers::showPreferences()
{
    if (preferencesPanel != nullptr)
        return;

    auto* panel = new SxPreferenceComponent();
    panel->setName ("preferenceDialog");
    preferencesPanel = panel;
    addAndMakeVisible (panel);
    // Centred and just out of sight above the top edge: 450 by 235, from y = -236 to -1. In a
    // parent 1024 wide it starts at x = 287.
    sx::setBounds (*panel, "(parent.width / 2) - (width / 2), -236, left+450, top+235");
    // The expression has done its work; left in place, it could pull the panel back to its hidden
    // spot.
    panel->setPositioner (nullptr);
    // Slides down by 235 - 25 = 210 pixels to y = -26, so the top 26 pixels of the panel stay
    // above the edge.
    linkedAnimator->animateComponent (panel, panel->getBounds().translated (0, panel->getHeight() - 25), 1.0f, 300,
                                      false, 10, 0.5, 0.5);
    enterModalPanel (panel, true);
}

void GenericAppComponentLayers::grabKeyboardFocusFromLayer()
{
    // The font box reports its choice as its menu closes.
    if (isShowing())
        sx::grabKeyboardFocusAfterMenu (*this);
}

std::unique_ptr<juce::ComponentTraverser> GenericAppComponentLayers::createKeyboardFocusTraverser()
{
    return sx::keepingSiblingFocus (juce::Component::createKeyboardFocusTraverser());
}

void GenericAppComponentLayers::focusDocumentView()
{
    // JUCE expects a component to be on screen when it asks for the keyboard focus.
    if (documentView != nullptr && documentView->isShowing())
        documentView->grabKeyboardFocus();
}

void GenericAppComponentLayers::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff787878));
}

// Lays out only the inside of the layered column; everything else follows its own expression.
// Besides this component's own size changes, the splitter bar calls it after a move and
// componentMovedOrResized when the column changes size.
void GenericAppComponentLayers::resized()
{
    if (! supportsLayers() || layerPanel == nullptr || effectControlsArea == nullptr || splitterBar == nullptr
         || effectColumn == nullptr)
        return;

    // With their expressions still attached, the parts would return to the half-and-half split
    // whenever the column's size changed.
    for (auto* part : std::initializer_list<juce::Component*> { splitterBar, effectControlsArea, layerPanel })
        part->setPositioner (nullptr);

    // The order gives the item numbers 0, 1 and 2 used by setItemLayout in buildWorkspace.
    juce::Component* parts[] = { layerPanel, splitterBar, effectControlsArea };
    // The parts are stacked from top to bottom. The last argument leaves their widths alone, which
    // fits a column that is 256 wide both open and closed.
    layoutManager.layOutComponents (parts, 3, 0, 0, effectColumn->getWidth(), effectColumn->getHeight(), true, false);

    // A column without a height yet has no proportions to keep (they come out as NaN).
    const double layerSize = layoutManager.getItemCurrentRelativeSize (0);
    // Relative sizes come back as negative fractions, the same form setItemLayout takes, so the
    // stored values can be used unchanged at the next start.
    const double controlSize = layoutManager.getItemCurrentRelativeSize (2);

    if (auto* userSettings = getUserSettings(); userSettings != nullptr && std::isfinite (layerSize) && std::isfinite (controlSize))
    {
        userSettings->setValue ("layerSplitterBarSize", layerSize);
        userSettings->setValue ("controlSplitterBarSize", controlSize);
    }
}

// Only a change of size matters here: a slide that merely moves the column keeps the split as it
// is.
void GenericAppComponentLayers::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    if (wasResized && component.getComponentID() == "effectControlComponent")
        resized();
}

//==============================================================================
bool GenericAppComponentLayers::isEffectColumnShowing() const
{
    // A closed column has its left edge exactly at this component's width. One that is still
    // sliding out counts as showing until it gets there.
    return effectColumn != nullptr && effectColumn->getX() < getWidth();
}

bool GenericAppComponentLayers::isStyleBrowserShowing() const
{
    return styleBrowser != nullptr && styleBrowser->getY() < getHeight();
}

void GenericAppComponentLayers::pressStyleBrowserButton (const juce::String& buttonName)
{
    // The strip reacts to its header buttons by name, whoever presses them.
    if (auto* strip = dynamic_cast<juce::Button::Listener*> (styleBrowser))
    {
        juce::ImageButton button (buttonName);
        strip->buttonClicked (&button);
    }
}

void GenericAppComponentLayers::togglePanels()
{
    // If either panel is open, whatever is open gets closed; only when both are closed do both
    // open. With just the column open, for example, the call closes it and leaves the browser
    // down.
    if (isStyleBrowserShowing() || isEffectColumnShowing())
    {
        if (isStyleBrowserShowing())
            pressStyleBrowserButton ("presetArrowDownButton");

        if (isEffectColumnShowing())
            pressPanelButton (arrowRightButton);
    }
    else
    {
        pressStyleBrowserButton ("upArrowButton");
        pressPanelButton (leftArrowButton);
    }
}

void GenericAppComponentLayers::pressPanelButton (juce::Component* arrowButton)
{
    // Takes the same route as buttonClicked, so a press from code and a real click have the same
    // effect.
    controlChanged (arrowButton);
}

void GenericAppComponentLayers::buttonClicked (juce::Button* button)
{
    controlChanged (button);
}

// Starts opening or closing the column and returns whether a slide began. It refuses when there is
// no column, when one is already sliding, or when the column is already in the wanted state.
bool GenericAppComponentLayers::slideEffectColumn (bool closing)
{
    if (effectColumn == nullptr || linkedAnimator->isAnimating (effectColumn) || closing != isEffectColumnShowing())
        return false;

    // The column slides; at its end its bounds expression takes over again.
    // Its bottom stays on the style browser's top, which may be sliding too.
    effectColumn->setPositioner (nullptr);
    // Moves by the column's own width: in a parent 1024 wide, closing goes from x = 768 to 1024
    // and opening goes back.
    const auto target = effectColumn->getBounds().translated (closing ? effectColumn->getWidth() : -effectColumn->getWidth(), 0);
    linkedAnimator->animateLinkedComponent (effectColumn, target, 1.0f, 150, false, closing ? 0 : 1, 0.5, 0.5, styleBrowser);

    if (closing)
        linkedAnimator->fadeOut (arrowRightButton, 150);
    else
        linkedAnimator->fadeIn (arrowRightButton, 150);

    sx::setBounds (*arrowRightButton, "parent.width - 256 - 33, 33, left + 41, top + 30");
    // The closing arrow is usable as soon as the column begins to open and dead as soon as it
    // begins to close, so it cannot be pressed while it fades out.
    arrowRightButton->setEnabled (! closing);

    // On opening, the other arrow vanishes at once. On closing it stays hidden until
    // finishColumnSlide fades it in, so both are not offered together.
    if (! closing)
    {
        leftArrowButton->setAlpha (0.0f);
        leftArrowButton->setEnabled (false);
        sx::setBounds (*leftArrowButton, "parent.width - 35, 33, left + 41, top + 30");
    }

    if (auto* userSettings = getUserSettings())
    {
        // Stores the state the column is heading for, not the one it is in while sliding.
        userSettings->setValue ("effectControlComponentOpened", ! closing);
        userSettings->saveIfNeeded();
    }

    // The timer's number tells the direction, 100 for closing and 101 for opening, and its 150 ms
    // match the length of the slide.
    startTimer (closing ? 100 : 101, 150);
    return true;
}

// Ends a slide by tying the column to an expression again. Without this it would keep its fixed
// pixel position and no longer follow the window's size or the style browser.
void GenericAppComponentLayers::finishColumnSlide (bool closed)
{
    if (effectColumn == nullptr)
        return;

    if (closed)
    {
        // The same closed position as in buildWorkspace, with the left edge on the parent's right
        // edge.
        sx::setBounds (*effectColumn, "parent.width, topBar.height, left + 256, presetControlComponent.top");
        linkedAnimator->fadeIn (leftArrowButton, 300);
        leftArrowButton->setEnabled (true);
        sx::setBounds (*leftArrowButton, "parent.width - 35, 33, left + 41, top + 30");
    }
    else
    {
        // Open, the column takes the rightmost 256 pixels: x = 768 in a parent 1024 wide.
        sx::setBounds (*effectColumn, "parent.width - 256, topBar.height, left + 256, presetControlComponent.top");
        // Leaves the arrow fully opaque, however far its fade has come.
        arrowRightButton->setAlpha (1.0f);
    }
}
