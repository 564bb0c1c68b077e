#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "SxComponentAdditions.h"
#include "SxModalDismiss.h"
#include "SxModelInputCallback.h"
#include "SxUpdateComponent.h"

// The base of the system's widgets and panels. It owns its children: the
// destructor deletes every child still attached (the last one first), so
// whoever keeps pointers to them must not delete them as well.
class SxComponent : public juce::Component,
                    public SxUpdateComponent,
                    public SxModelInputCallback,
                    public SxModalDismissable,
                    public SxEnableOverride
{
public:
    explicit SxComponent (const juce::String& componentName = {});
    ~SxComponent() override;

    using juce::Component::setBounds;
    void setBounds (const juce::String& expression)   { sx::setBounds (*this, expression); }
    juce::String getBoundsExpression() const          { return sx::getBoundsExpression (*this); }
    void setWidth (int newWidth)                      { sx::setWidth (*this, newWidth); }

    // Hide JUCE's non-virtual forms, so that containers can hook them;
    // sx::setEnabled reaches setEnabled through a plain component too.
    virtual void addAndMakeVisible (juce::Component* child, int zOrder = -1);
    void addAndMakeVisible (juce::Component& child, int zOrder = -1)   { addAndMakeVisible (&child, zOrder); }
    void setEnabled (bool shouldBeEnabled) override;

    void refreshFromModel() override {}

    // Tells the dismiss listener, when one is set.
    void modalDismiss() override;

    // A blocked drop dismisses; a blocked press gets JUCE's usual reaction.
    void inputAttemptWhenModal() override;

    // Tab stays on a component inside that keeps its focus from its siblings.
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    SxModelInputCallback* dismissListener = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxComponent)
};
