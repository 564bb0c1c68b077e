#pragma once

#include "ui/SxComponent.h"
#include "ui/SxControlChangedCallback.h"
#include "ui/SxInputCloseComponent.h"
#include "ui/SxModelInputCallback.h"
#include "SxDrawCanvasDialogCallback.h"
#include "SxDrawOnCanvasComponent.h"

class SxDrawOnCanvasComponent;
class SxImageAlphaByte;

// The signature editor: an 800 x 396 pop-up over the main window with a
// 700 x 250 drawing pad and the buttons Clear, Cancel and Apply. The dialog
// object itself is never shown; each opening builds a fresh holder that owns
// the visible widgets. The pad draws straight into the owner's mask, so a
// Cancel (or a click outside) puts back the mask the editor opened with.
class SxDrawCanvasDialogComponent : public SxComponent,
                                    public juce::Button::Listener,
                                    public SxControlChangedCallback,
                                    public SxDrawOnCanvasComponentCallback
{
public:
    SxDrawCanvasDialogComponent (const juce::String& componentName, SxDrawCanvasDialogCallback* listener);
    ~SxDrawCanvasDialogComponent() override;

    void buttonClicked (juce::Button* button) override;
    void controlChanged (juce::Component* sender) override;
    virtual void setBrushSize (float size);
    virtual void buildDialog (juce::Component* sender, const DrawnStrokes& strokes, SxImageAlphaByte* mask,
                              const juce::String& title);
    void drawingStrokeFinished (SxDrawOnCanvasComponent*, const DrawnStrokes&) override {}

    void paint (juce::Graphics& g) override   { g.fillAll (juce::Colours::white); }

    bool isOpen() const noexcept                               { return holder != nullptr; }
    SxDrawOnCanvasComponent* getPad() const noexcept            { return pad.getComponent(); }
    juce::Component* getHolder() const noexcept                 { return holder.getComponent(); }
    juce::Button* getApplyButton() const noexcept               { return applyButton.getComponent(); }
    juce::Button* getCancelButton() const noexcept              { return cancelButton.getComponent(); }
    juce::Button* getClearButton() const noexcept               { return clearButton.getComponent(); }

private:
    // Hears the holder's dismissal, whatever closed it.
    struct DismissWatcher : public SxModelInputCallback
    {
        explicit DismissWatcher (SxDrawCanvasDialogComponent& d) : dialog (d) {}
        void modelInputChanged (juce::Component*) override   { dialog.holderDismissed(); }
        SxDrawCanvasDialogComponent& dialog;
    };

    void holderDismissed();
    void restoreMask();
    void close();

    SxDrawCanvasDialogCallback* listener = nullptr;
    juce::Component::SafePointer<SxDrawOnCanvasComponent> pad;
    juce::Component::SafePointer<juce::Button> applyButton, cancelButton, clearButton;
    juce::Component::SafePointer<SxInputCloseComponent> holder;

    // The mask as the editor found it, put back unless the strokes are applied.
    SxImageAlphaByte* editedMask = nullptr;
    std::vector<uint8_t> maskAtOpening;
    bool closing = false;
    DismissWatcher dismissWatcher { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxDrawCanvasDialogComponent)
};
