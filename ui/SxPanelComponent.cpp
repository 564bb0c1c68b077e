/*
 * Builds the dialog frame from image strips, insets and a dark fill. buildFrame adds one container
 * over the whole panel and stacks the layers in it from back to front, starting with
 * buildTitleBar, which puts the title label on the panel itself. Controls that a dialog adds to
 * the panel afterwards lie above the frame. The title is kept apart from its label, so setTitle
 * works before and after the frame is built.
 */
#include "SxPanelComponent.h"
#include "ColorComponent.h"
#include "HorizontalTileComponent.h"
#include "SxImageComponent.h"
#include "foundation/UiImageTable.h"

namespace
{
    // Returns a bare heap object; the caller has to give it to a parent that deletes its children.
    HorizontalTileComponent* makeStrip (const char* left, const char* middle, const char* right)
    {
        return new HorizontalTileComponent (UiImageTable::getImage (left), UiImageTable::getImage (middle),
                                            UiImageTable::getImage (right));
    }

    SxImageComponent* makeInset (const juce::String& name, const char* imageName)
    {
        auto* inset = new SxImageComponent (name);
        inset->setImage (UiImageTable::getImage (imageName), juce::RectanglePlacement::stretchToFit);
        return inset;
    }

    // The container is a plain component, so the panel frees what it holds.
    struct FrameContainer : juce::Component
    {
        ~FrameContainer() override { deleteAllChildren(); }
    };
}

SxPanelComponent::SxPanelComponent() = default;

void SxPanelComponent::setTitle (const juce::String& newTitle)
{
    title = newTitle;

    if (titleLabel != nullptr)
        titleLabel->setText (title, juce::sendNotification);
}

void SxPanelComponent::buildFrame()
{
    auto* container = new FrameContainer();
    container->setName ("mainContainer");
    addAndMakeVisible (container);
    sx::setBounds (*container, "0,0, left + parent.width, top + parent.height");

    // A virtual call: an override that does not call the base version leaves the title label null,
    // which setTitle allows for.
    buildTitleBar (*container);

    auto* body = makeStrip ("ui_bpanel-left", "ui_bpanel-center", "ui_bpanel-right");
    // Opaque only when it really covers its area: a strip without its
    // pictures would leave whatever was below undrawn.
    body->setOpaque (body->hasAllImages());
    container->addAndMakeVisible (body);
    // In a panel 200 high the body covers 27 to 173 and leaves 173 to 200 to the bottom strip. The
    // 27s written out in these expressions have to change together with stripHeight.
    sx::setBounds (*body, "0, 27, left + parent.width, top + parent.height - 27 - 27");

    auto* bottom = makeStrip ("ui_rpanel-bottom-left", "ui_rpanel-bottom-center", "ui_rpanel-bottom-right");
    bottom->setOpaque (bottom->hasAllImages());
    container->addAndMakeVisible (bottom);
    sx::setBounds (*bottom, "0, parent.height - 27, left + parent.width, top+27");

    auto* topInset = makeInset ("topInsetImgComp", "ui_inset-rpanel-top");
    container->addAndMakeVisible (topInset);
    sx::setBounds (*topInset, "3, 30, left+parent.width - 6, top+27");

    auto* centreInset = makeInset ("centerInsetImgComp", "ui_inset-rpanel-center");
    container->addAndMakeVisible (centreInset);
    sx::setBounds (*centreInset, "3, 27, left+parent.width - 6, top+parent.height - 27 - 27");

    // Added last, so it covers the insets except for a 2-pixel edge at the left and right, where
    // they start at 3 and this starts at 5.
    auto* inner = new ColorComponent();
    inner->colour = juce::Colour (0xff202020);
    inner->setOpaque (true);
    container->addAndMakeVisible (inner);
    sx::setBounds (*inner, "5, 27, left+parent.width - 10, top+parent.height - 27 - 27");
}

void SxPanelComponent::buildTitleBar (juce::Component& container)
{
    auto* top = makeStrip ("ui_rpanel-top-left", "ui_rpanel-top-center", "ui_rpanel-top-right");
    container.addAndMakeVisible (top);
    sx::setBounds (*top, "0, 0, left+parent.width, top+27");

    titleLabel = new juce::Label ("SxPanelComponentTitleLabel", title);
    titleLabel->setColour (juce::Label::textColourId, juce::Colour (0xfffafafa));
    titleLabel->setJustificationType (juce::Justification::centred);
    addAndMakeVisible (titleLabel);
    // The size is set first because the position uses the label's own width: in a panel 400 wide
    // the left edge is 200 - 95 = 105.
    titleLabel->setSize (190, 23);
    sx::setBounds (*titleLabel, "(parent.width / 2) - (width / 2), 3, left + 190, top + 23");
}

SxDialogPanelComponent::SxDialogPanelComponent() = default;

// Not called by buildFrame. The strip goes on the panel itself, so it lies above whatever the
// panel already holds, the title label included if the frame was built before.
void SxDialogPanelComponent::buildDialogTitleBar()
{
    const auto strip = UiImageTable::getImage ("ui_inset-rpanel-center");
    auto* titleStrip = new HorizontalTileComponent (strip, strip, strip);
    addAndMakeVisible (titleStrip);
    sx::setBounds (*titleStrip, "0, 0, left+parent.width, top+27");
}
