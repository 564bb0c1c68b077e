#pragma once

#include "GenericAppComponentLayers.h"

// The product: its names, switches and limits, its layer classes in one style
// category, the factory presets and the guard that saves only a picture with
// an effect layer.
class LumivaleAppComponent : public GenericAppComponentLayers
{
public:
    LumivaleAppComponent();
    ~LumivaleAppComponent() override;

    juce::String getProductName() const override         { return "Lumivale"; }
    juce::String getResourcePackName() const override    { return "Lumivale"; }
    juce::String getBundleIdentifier() const override    { return "com.korvane.Lumivale"; }
    bool detectsHost() const override                     { return true; }
    bool supportsLayers() const override                  { return true; }
    bool supportsStyleCategories() const override         { return true; }
    bool usesPresetCategoryFolders() const override       { return true; }
    bool supportsProjects() const override                { return true; }
    bool usesLayerTools() const override                  { return true; }
    bool offersStartupTips() const override               { return true; }
    bool offersProjectCommands() const override           { return false; }
    bool rendersPresetPreviews() const override           { return false; }
    bool usesAreaAverageResampling() const override       { return true; }
    int getMaximumLayerCount() const override             { return 10; }
    ImageRegion getWorkingImageBounds() const override    { return ImageRegion::of (0, 0, 1500, 1500); }
    int getFactoryPresetsVersion() const override         { return -1; }
    int getOldPresetsVersion() const override             { return -1; }

    void registerLayerClasses() override;
    juce::String installFactoryPresets (bool force) override;
    juce::Component* createDocumentView() override;
    juce::Component* createStyleBrowser() override;
    void resetToBaseEffect() override;
    void savePhoto() override;
    void showProductInfoPage() override;
    void postInitialise() override;
    void showStartupTipsOnRequest() override  { openStartupTips (true); }

    // Opens the start-up tips window: when forced, or once by itself.
    virtual void openStartupTips (bool force);

    // The folder the factory presets go to: <product folder>/EffectPresets.
    juce::File getEffectPresetsFolder() const;

    // Whether the stack holds a visible layer other than the base image and the paper.
    static bool hasVisibleEffectLayer (LayerManager& manager);

    void timerCallback (int timerID) override;
    // Looks whether the first start's tips may open now.
    static constexpr int startupTipsTimerId = 1002;

protected:
    void resumeWorkspace() override;
    void runPostInitialisation() override;
    // The index in the style category of the medium of that class; -1 when none.
    int findStyleMedium (const juce::String& className) const;
    // A host's run, or the photo library's hand-over about to be opened: the
    // first-start tips stay away from those (they speak of a standalone run).
    bool runsForHost() const;
    // The generic saving of the picture; the guard has let it through.
    virtual void saveGuardedPhoto()  { GenericAppComponentLayers::savePhoto(); }
    // Tells the user there is nothing to save.
    virtual void showNoLayerAlert();

private:
    // The first start's tips wait until the panels have come to rest (laid
    // out over panels still sliding in, the window would hang off the bottom)
    // and no alert is open.
    void openStartupTipsWhenSettled();

    bool postInitialised = false, startupTipsWaiting = false;
    juce::Point<int> lastPanelPlaces;
    int settleChecks = 0;
};
