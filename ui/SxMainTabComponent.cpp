#include "SxMainTabComponent.h"

SxMainTabComponent::SxMainTabComponent (bool fullWidth, bool hasScrollBar)
    : SxLayoutComponent (fullWidth, hasScrollBar)
{
}

SxMainTabComponent::~SxMainTabComponent() = default;

namespace
{
    // Controls sit inside row holders, so the whole tree of the page is visited.
    void refreshDescendants (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* control = dynamic_cast<SxUpdateComponent*> (child))
                control->refreshFromModel();

            refreshDescendants (*child);
        }
    }
}

void SxMainTabComponent::refreshFromModel()
{
    refreshDescendants (*this);
}
