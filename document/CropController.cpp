#include "CropController.h"
#include "CropInsideComponent.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/UiImageTable.h"
#include "maincomponent/GenericAppComponent.h"
#include "ui/ColorComponent.h"
#include "ui/SxColorComponent.h"
#include "ui/SxScrollingSegmentController.h"
#include <cmath>

namespace
{
    // Reports the Escape after the panel has left its box.
    class CancelCropDialogMessage : public juce::CallbackMessage
    {
    public:
        CancelCropDialogMessage (SxControlChangedCallback* l, CropController* p) : listener (l), panel (p) {}

        void messageCallback() override
        {
            if (panel == nullptr || panel->getApplyButton() == nullptr)
                return;

            auto* button = panel->getApplyButton();
            button->setName ("cropCancel");

            if (listener != nullptr)
                listener->controlChanged (button);
        }

    private:
        SxControlChangedCallback* listener;
        juce::Component::SafePointer<CropController> panel;
    };
}

CropController::CropController()
{
    confirmCrop = []
    {
        const bool confirmed = juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, "Crop Image?",
                                                                   "This will clear your layers back to the defaults");
        if (auto* app = getAppComponent())
            app->dialogWindowClosed();

        return confirmed;
    };
}

CropController::~CropController()
{
    // The panel deletes its parts; the Apply button, a plain button, would leave its caption.
    if (applyButton != nullptr)
        applyButton->deleteAllChildren();
}

bool CropController::canCrop (const SxImageRgbaBytes* photo) noexcept
{
    return photo != nullptr && photo->hasPixels();
}

int CropController::panelSide (int windowWidth, int windowHeight) noexcept
{
    return juce::jmin ((int) ((double) windowWidth / 1.5), (int) ((double) windowHeight / 1.5));
}

bool CropController::isCancellation (const juce::Component* sender) noexcept
{
    return sender != nullptr && sender->getName() == "cropCancel";
}

SxImageRgbaBytes* CropController::cropPhoto (const SxImageRgbaBytes& photo, ImageRegion& f, int mode)
{
    f.left = juce::jmax (0.0f, f.left);
    f.top = juce::jmax (0.0f, f.top);
    f.right = juce::jmin (1.0f, f.right);
    f.bottom = juce::jmin (1.0f, f.bottom);

    if (! photo.hasPixels())
        return nullptr;

    // Both sides go to the nearest pixel boundary, the same way, so that a
    // side at the photo's border is that border, and a float's precision
    // cannot cost the last pixel; a cut that spans anything keeps at least
    // one pixel, so that the square of a photo one pixel across (0.8 of a
    // pixel) is that pixel rather than nothing. Halves go up, on either side
    // alike: rounded to even, a cut from 1.5 to 4.5 pixels kept two of them
    // and one from 2.5 to 5.5 kept four.
    const auto boundary = [] (int size, float fraction)
    {
        return juce::jlimit (0, size, (int) std::floor ((double) ((float) size * fraction) + 0.5));
    };

    const auto wholePixels = [&boundary] (int size, float from, float to, int& start)
    {
        int first = boundary (size, from);
        int end = boundary (size, to);

        if (! ((float) size * (to - from) > 0.0f))
        {
            start = juce::jmin (first, size - 1);
            return 0;
        }

        if (end <= first)
        {
            first = juce::jmin (first, size - 1);
            end = first + 1;
        }

        start = first;
        return end - first;
    };

    int x = 0, y = 0;
    int w = wholePixels (photo.width, f.left, f.right, x), h = wholePixels (photo.height, f.top, f.bottom, y);

    // The editor keeps the square in the photo's pixels only to a float's
    // precision, and reads a side it shows one pixel across as whole: cut in
    // whole pixels, one side can come out longer.
    if (mode == 1)
        w = h = juce::jmin (w, h);

    if (w <= 0 || h <= 0)
        return nullptr;

    auto* cropped = new SxImageRgbaBytes (w, h);
    cropped->copyRegion (photo, ImageRegion::of ((float) x, (float) y, (float) (x + w - 1), (float) (y + h - 1)), { 0.0f, 0.0f });
    return cropped;
}

void CropController::buildPanel()
{
    auto* background = new ColorComponent();
    background->colour = juce::Colour::fromRGBA (32, 32, 32, 255);
    background->setOpaque (true);
    addAndMakeVisible (background);
    background->setBounds (juce::String ("0, 0, left + parent.width, top+parent.height"));

    auto* header = new SxColorComponent();
    header->setColor (packed::make (255, 72, 72, 72));
    addAndMakeVisible (header);
    header->setBounds (juce::String ("0, 0, left + parent.width, top + 26"));

    auto* title = new juce::Label ("presetEffectTitleLabel", "Crop");
    title->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    title->setFont (juce::Font (14.0f));
    title->setJustificationType (juce::Justification::centred);
    title->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (title);
    sx::setBounds (*title, "(parent.width / 2) - (width / 2), 3, left + 190, top + 23");

    applyButton = new juce::ImageButton ("applyButton");
    const auto normal = UiImageTable::getImage ("butn_iphone-dialog");
    const auto down = UiImageTable::getImage ("butn_iphone-dialog-down");
    applyButton->setImages (false, true, true, normal, 1.0f, {}, normal, 1.0f, {}, down, 1.0f, {});
    applyButton->addListener (this);
    addAndMakeVisible (applyButton);
    sx::setBounds (*applyButton, "(parent.width / 2) - (width / 2), parent.height - 31 - 10 + 1, left + 92, top + 31");

    auto* caption = new juce::Label ("cancelImageListLabel", "Apply");
    caption->setFont (juce::Font (12.0f));
    caption->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    caption->setJustificationType (juce::Justification::centred);
    caption->setInterceptsMouseClicks (false, false);
    applyButton->addAndMakeVisible (caption);
    caption->setBounds ((applyButton->getWidth() - 190) / 2, (applyButton->getHeight() - 23) / 2, 190, 23);

    // The row reads its height when it builds its segments.
    aspectRow = new SxScrollingSegmentController (true);
    addAndMakeVisible (aspectRow);
    sx::setBounds (*aspectRow, "0, parent.height - 76, left + parent.width, top + 27");
    aspectRow->segmentWidth = 100;
    aspectRow->addSegmentName ("Custom");
    aspectRow->addSegmentName ("Square");
    aspectRow->rebuildSegments();
    aspectRow->setEnabled (true);
    aspectRow->listener = this;
    aspectRow->setSelectedIndex (0);

    editor = new CropInsideComponent (this);
    editor->setOpaque (false);
    addAndMakeVisible (editor);
    editor->setBounds (juce::String ("4, 27, left+parent.width - 8, top + parent.height - (79 + 27)"));

    setWantsKeyboardFocus (true);
    grabKeyboardFocus();
    editor->fitPicture();
}

void CropController::setCropState (const ImageRegion& fractions, int mode)
{
    if (aspectRow != nullptr)
        aspectRow->setSelectedIndex (mode);

    if (editor != nullptr)
    {
        editor->setAspectMode (mode);
        editor->setCropFractions (fractions);
    }
}

ImageRegion CropController::getCropState (int& mode) const
{
    mode = editor != nullptr ? editor->getAspectMode() : 0;
    return editor != nullptr ? editor->getCropFractions() : ImageRegion::of (0, 0, 1, 1);
}

void CropController::buttonClicked (juce::Button* button)
{
    if (button != nullptr && button->getName() == "applyButton")
    {
        auto* app = getAppComponent();
        const bool asks = app == nullptr || app->cropResetsLayers();

        if (asks && confirmCrop && ! confirmCrop())
        {
            // Closing the box is a cancellation; the box reports it.
            if (auto* box = getParentComponent())
                if (auto* dismissable = dynamic_cast<SxModalDismissable*> (box))
                    dismissable->modalDismiss();

            return;
        }
    }

    if (listener != nullptr)
        listener->controlChanged (button);
}

void CropController::segmentSelected (int index, SegmentController*)
{
    if (editor != nullptr)
        editor->setAspectMode (index);
}

bool CropController::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey || key.getModifiers().isAnyModifierKeyDown())
        return false;

    if (auto* box = getParentComponent())
        box->removeChildComponent (this);

    (new CancelCropDialogMessage (listener, this))->post();
    return true;
}
