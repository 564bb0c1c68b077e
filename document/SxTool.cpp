#include "SxTool.h"
#include "GenericAppDocument.h"
#include "maincomponent/GenericAppComponent.h"
#include "ui/SxToolCallback.h"

SxTool::SxTool (const juce::String& componentName, const juce::Image& normal, const juce::Image& over,
                const juce::Image& down)
    : juce::ImageButton (juce::String()),
      controlHolder (std::make_unique<SxComponent> ("toolUIComponent")),
      normalImage (normal), overImage (over), activeImage (down)
{
    setName (componentName);
    controlHolder->setBounds (juce::String ("0, 0, left + parent.width, top + parent.height"));
    applyButtonImages();
    // The button takes its own clicks (they choose the tool); pointer input
    // on the picture reaches the tool through the document view, by the
    // tool's own operations, never through the button's handlers.
    addListener (this);
}

SxTool::~SxTool()
{
    // The view would hand the pointer's next move to a tool that is gone.
    if (auto* view = documentView.getComponent(); view != nullptr && view->getCurrentTool() == this)
        view->setCurrentTool (nullptr);

    listener = nullptr;
    removeListener (this);
    deleteAllChildren();
}

void SxTool::setDocumentView (GenericAppDocument* view)
{
    documentView = view;
}

GenericAppDocument* SxTool::getDocumentView() const
{
    return documentView.getComponent();
}

void SxTool::buttonClicked (juce::Button*)
{
    if (auto* app = getAppComponent())
        app->setCurrentTool (active ? nullptr : this);
}

void SxTool::setActive (bool shouldBeActive)
{
    const bool wasActive = active;
    active = shouldBeActive;

    if (listener != nullptr)
        listener->toolActiveChanged (this, shouldBeActive);

    applyButtonImages();

    if (documentView == nullptr)
        return;

    if (wasActive && ! active && documentView->getCurrentTool() == this)
        documentView->setCurrentTool (nullptr);

    if (! active)
        documentView->setMouseCursor (juce::MouseCursor::NormalCursor);
}

void SxTool::updateToolControls()
{
    for (auto* child : controlHolder->getChildren())
        if (auto* updating = dynamic_cast<SxUpdateComponent*> (child))
            updating->refreshFromModel();
}

void SxTool::applyButtonImages()
{
    const auto clear = juce::Colours::transparentBlack;

    if (active)
        setImages (false, true, true, activeImage, 1.0f, clear, activeImage, 1.0f, clear, activeImage, 1.0f, clear, 0.0f);
    else
        setImages (false, true, true, normalImage, 1.0f, clear, overImage, 1.0f, clear, activeImage, 1.0f, clear, 0.0f);
}
