/*
 * Shows the presets of the current folder as a horizontal strip of thumbnails, with a delete mode
 * for removing presets and marking favourites. rebuildThumbnails reads the files and creates the
 * components; a button's name is its index into presetFiles, so that list must stay unchanged
 * until the next rebuild. Mouse events from the whole strip also reach the list, after the
 * button's own handling, and pressArmed, pressConsumed and swallowNextRelease decide whether a
 * release still counts. Two one-shot timers start delete mode after a long press and rebuild the
 * strip after the mode has faded out.
 */
#include "PresetImageList.h"
#include "PresetFile.h"
#include "PresetFolders.h"
#include "PresetImageListButton.h"
#include "PresetNames.h"
#include "document/GenericAppDocument.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/UiImageTable.h"
#include "maincomponent/GenericAppComponent.h"
#include "platform/ImageFileReader.h"
#include "ui/AppComponentAccess.h"
#include "ui/SxImageComponent.h"
#include "ui/SxScroller.h"
#include "ui/WhiteTurquoiseBorderComponent.h"
#include <strings.h>

namespace
{
    constexpr int fadeMs = 300;
    constexpr int gap = 5;
    const char* const favouritesKey = "presetFavString";

    bool supportsLayers()
    {
        auto* app = getAppComponent();
        return app != nullptr && app->supportsLayers();
    }

    // An empty path, which getPresetFolder answers for a refused category name, gives no files.
    // Subfolders are not searched.
    juce::Array<juce::File> filesIn (const juce::String& folderPath, const juce::String& wildcard, bool checkFolder)
    {
        if (folderPath.isEmpty())
            return {};

        const juce::File folder (folderPath);

        if (checkFolder && ! folder.isDirectory())
            return {};

        return folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false, wildcard);
    }

    void setSameImage (juce::ImageButton& button, const juce::Image& image)
    {
        // The same image serves the normal, hover and pressed states. The last 0.0f is the alpha
        // threshold of the hit test: transparent pixels take clicks too.
        button.setImages (false, true, true, image, 1.0f, {}, image, 1.0f, {}, image, 1.0f, {}, 0.0f);
    }

    // Drawn at strip size straight from a picture five times larger, the
    // renderer would sample a few of its pixels and drop thin lines (a line
    // drawing's thumbnail all but vanished): the strip shows it reduced with
    // every pixel averaged in. Its shorter side becomes the shown size in
    // the owner's physical pixels.
    juce::Image reducedForStrip (const juce::Image& picture, float size, const juce::Component& owner)
    {
        const int side = juce::roundToInt (size * juce::Component::getApproximateScaleFactorForComponent (&owner));
        const int shorter = juce::jmin (picture.getWidth(), picture.getHeight());

        if (picture.isNull() || side <= 0 || shorter <= side)
            return picture;

        // With size 100 at scale 2, side is 200: a 600 x 400 picture has k = 0.5 and becomes 300 x
        // 200. The jmax keeps rounding from taking an edge below side. A picture already that
        // small was returned unchanged above.
        SxImageRgbaBytes pixels (picture);
        const double k = (double) side / (double) shorter;
        pixels.resize (juce::jmax (side, juce::roundToInt (picture.getWidth() * k)),
                       juce::jmax (side, juce::roundToInt (picture.getHeight() * k)), 3);
        return pixels.hasPixels() ? pixels.createJuceImage() : picture;
    }

    // Only a ".jpg" thumbnail or an embedded one is decoded, through our own
    // readers, under a thumbnail's limits.
    juce::Image decodePicture (const juce::MemoryBlock& data)
    {
        auto decoded = ImageFileReader::readPicture (data.getData(), data.getSize(), PictureLimits::forThumbnail());
        return decoded.image != nullptr ? decoded.image->createJuceImage() : juce::Image();
    }
}

// Only the favourites are loaded here; the strip stays empty until rebuildThumbnails is called.
PresetImageList::PresetImageList (const juce::String& name, bool)
    : folderName (name)
{
    auto* settings = sx::getUserSettings();
    favourites = parseFavourites (settings != nullptr ? settings->getValue (favouritesKey) : juce::String());
}

PresetImageList::~PresetImageList()
{
    // Timers and animations stop before the children are deleted, so neither can act on a
    // component that is gone.
    stopTimer (longPressTimerId);
    stopTimer (rebuildTimerId);
    animator.cancelAllAnimations (false);
    deleteAllChildren();
    renderedPreviews.clear();
}

// Each name must end with a semicolon, as saveFavourites writes it; text after the last one is
// dropped. "Sea;Sky;;sea;" gives Sea and Sky: the doubled semicolon is skipped and the last name
// is a duplicate when case is ignored.
juce::StringArray PresetImageList::parseFavourites (const juce::String& stored)
{
    juce::StringArray names;
    auto text = stored.trim();

    while (text.containsChar (';'))
    {
        const auto name = text.upToFirstOccurrenceOf (";", false, false);
        text = text.substring (name.length());

        while (text.startsWithChar (';'))
            text = text.substring (1);

        if (! names.contains (name, true))
            names.add (name);
    }

    return names;
}

void PresetImageList::saveFavourites()
{
    juce::String text;

    for (const auto& name : favourites)
        text << name << ";";

    sx::writeUserSetting (favouritesKey, text);
}

void PresetImageList::sortByFileName (juce::Array<juce::File>& files)
{
    // The sort is stable, so when an effect file and a layer file have the same name, the effect
    // file, which was added to the array first, stays first.
    std::stable_sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
    {
        return strcasecmp (a.getFileName().toRawUTF8(), b.getFileName().toRawUTF8()) < 0;
    });
}

//==============================================================================
juce::String PresetImageList::getPresetFolder (const juce::String& sub)
{
    // With layer support the effect presets folder itself is used and folderName plays no part;
    // otherwise the folder is the category's own below it. An empty text means the category name
    // was refused.
    auto folder = PresetFolders::getEffectPresetsFolder();

    if (! supportsLayers())
    {
        folder = getPresetFileFor (folder, folderName, {});

        if (folder == juce::File())
            return {};
    }

    if (sub.isNotEmpty())
        folder = folder.getChildFile (sub);

    return folder.getFullPathName() + "/";
}

juce::String PresetImageList::getLayerPresetFolder (const juce::String& sub)
{
    auto folder = PresetFolders::getProductFolder().getChildFile (PresetFile::layerPresetsFolderName);

    if (sub.isNotEmpty())
        folder = folder.getChildFile (sub);

    return folder.getFullPathName() + "/";
}

juce::Array<juce::File> PresetImageList::getEffectPresetFiles (const juce::String& sub)
{
    return filesIn (getPresetFolder (sub), "*.pre;*.prel", true);
}

juce::Array<juce::File> PresetImageList::getEffectThumbnailFiles (const juce::String& sub)
{
    return filesIn (getPresetFolder (sub), "*.jpg", false);
}

juce::Array<juce::File> PresetImageList::getLayerPresetFiles (const juce::String& sub)
{
    return filesIn (getLayerPresetFolder (sub), "*.pre", true);
}

juce::Array<juce::File> PresetImageList::getLayerThumbnailFiles (const juce::String& sub)
{
    return filesIn (getLayerPresetFolder (sub), "*.jpg", false);
}

// Gives the same files in the same order as rebuildThumbnails puts into presetFiles, but reads the
// disk again and leaves the strip's own lists alone.
juce::Array<juce::File> PresetImageList::collectPresetNames()
{
    auto files = getEffectPresetFiles ({});

    if (supportsLayers())
        files.addArray (getLayerPresetFiles ({}));

    sortByFileName (files);
    return files;
}

//==============================================================================
juce::Component* PresetImageList::getSelectionFrame() const noexcept
{
    return selectionFrame.getComponent();
}

// The opacity of the first delete button is the record of the mode, so this stays true during the
// fade-out until the animation reaches 0. Without thumbnails it is false.
bool PresetImageList::isDeleteModeShowing() const
{
    return ! deleteButtons.isEmpty() && deleteButtons.getFirst()->getAlpha() != 0.0f;
}

bool PresetImageList::hasWorkingImage() const
{
    auto* app = getAppComponent();
    return app != nullptr && app->getWorkingImage() != nullptr;
}

// A document view, when there is one, decides by its main image; the working image counts only
// without a view.
bool PresetImageList::hasDocumentImage() const
{
    auto* app = getAppComponent();
    auto* view = app != nullptr ? app->getDocumentView() : nullptr;
    return view != nullptr ? view->getMainImage() != nullptr : hasWorkingImage();
}

// Needs both content and scroller. In a parent 1000 wide, content of 400 puts the scroller from
// 300 to 700.
juce::String PresetImageList::centredScrollerBounds() const
{
    return "(parent.width / 2) - (width / 2), 0, left + " + juce::String (content->getWidth())
           + ", top + " + juce::String (scroller->getHeight());
}

void PresetImageList::fadeIn (juce::Component& component)
{
    // Not quite transparent: delete mode, read from the first delete button, shows from the start of its fade.
    component.setAlpha (0.01f);
    animator.animateComponent (&component, component.getBounds(), 1.0f, fadeMs, false, 1.0, 1.0);
}

// The component stays visible at opacity 0 and would still take clicks, so callers switch off
// mouse interception separately.
void PresetImageList::fadeOut (juce::Component& component)
{
    animator.animateComponent (&component, component.getBounds(), 0.0f, fadeMs, false, 1.0, 1.0);
}

//==============================================================================
void PresetImageList::rebuildThumbnails()
{
    // After a deletion the user goes on where they were, not back at the first preset.
    const auto keptViewPosition = (scroller != nullptr && rebuildInDeleteMode) ? scroller->getViewPosition()
                                                                               : juce::Point<int>();

    if (scroller != nullptr)
    {
        // Animations are cancelled and the lists emptied before the scroller goes, because both
        // refer to components inside it.
        animator.cancelAllAnimations (false);
        deleteButtons.clear();
        stars.clear();
        layerMarkers.clear();
        delete scroller;
        scroller = nullptr;
        content = nullptr;
    }

    thumbnails.clear();

    presetFiles = getEffectPresetFiles ({});
    layerPresetFiles.clear();
    layerThumbnailFiles.clear();

    if (supportsLayers())
    {
        // The layer files are also kept in a list of their own, by which createThumbnail
        // recognises them.
        layerPresetFiles = getLayerPresetFiles ({});
        presetFiles.addArray (layerPresetFiles);
    }

    sortByFileName (presetFiles);

    thumbnailFiles = getEffectThumbnailFiles ({});

    if (supportsLayers())
    {
        layerThumbnailFiles = getLayerThumbnailFiles ({});
        thumbnailFiles.addArray (layerThumbnailFiles);
    }

    sortByFileName (thumbnailFiles);

    scroller = new SxScroller ("ImageListScroller");
    // Listening to nested children brings presses on thumbnails, stars and delete buttons to this
    // list's mouseDown, mouseDrag and mouseUp as well.
    scroller->addMouseListener (this, true);
    scroller->setComponentID ("scrollerComponent");
    scroller->setInterceptsMouseClicks (true, true);
    addAndMakeVisible (scroller);
    sx::setBounds (*scroller, "0, 0, parent.width, parent.height");

    if (presetFiles.isEmpty())
    {
        // Delete mode ends with the last preset; a later rebuild must not bring it back.
        rebuildInDeleteMode = false;
        // content stays null here, which makes resized return early.
        return;
    }

    labelHeight = 24;
    thumbnailSize = (float) (getHeight() - 13 - labelHeight);

    const int count = presetFiles.size();
    content = new juce::Component ("insideComponent");
    // Room for one row: at a height of 137 the size is 100, and ten presets need 50 + 1000 + 5 =
    // 1055.
    content->setSize ((int) ((float) (count * gap) + (float) count * thumbnailSize + (float) gap), getHeight());
    content->setVisible (true);

    int x = gap, y = gap;

    // Favourites are placed in the first pass and the rest in the second, each group in name
    // order. Only the position changes: i remains the index into presetFiles.
    for (const bool favouritePass : { true, false })
    {
        for (int i = 0; i < count; ++i)
        {
            if (favourites.contains (presetFiles[i].getFileNameWithoutExtension()) != favouritePass)
                continue;

            createThumbnail (i, x, y);
            x += (int) thumbnailSize + gap;

            // In the example of ten presets the last one sits at 950 and ends at 1050, so this
            // wrap is reached only after the last thumbnail.
            if ((float) x + thumbnailSize > (float) content->getWidth())
            {
                x = gap;
                y += (int) thumbnailSize + gap;
            }
        }
    }

    scroller->setScrollBarsShown (false, true);

    if (content->getWidth() < getWidth() - 60)
        sx::setBounds (*scroller, centredScrollerBounds());

    scroller->setScrollBarThickness (10);
    // The scroller takes ownership of content, so deleting the scroller in the next rebuild
    // deletes content too.
    scroller->setViewedComponent (content, true);
    content->addMouseListener (scroller, true);
    // The strip is shorter after a deletion, so the kept position is limited to what can still be
    // scrolled to.
    scroller->setViewPosition (scroller->limitViewPosition (keptViewPosition));
    // Reset only now, because createThumbnail reads the flag for each thumbnail.
    rebuildInDeleteMode = false;
}

// Only the scroller is placed again; the thumbnails keep the size they got in the last rebuild.
void PresetImageList::resized()
{
    if (content == nullptr || scroller == nullptr)
        return;

    if (content->getWidth() < getWidth())
        sx::setBounds (*scroller, centredScrollerBounds());
    else
        sx::setBounds (*scroller, "0, 0, parent.width, parent.height");
}

// Looks in three places: the preview rendered in this session, the ".jpg" of the same name, then
// the thumbnail inside the preset. Answers a null image when none has a picture.
juce::Image PresetImageList::findPicture (const juce::File& preset) const
{
    for (auto* cached : renderedPreviews)
        if (juce::File (cached->name) == preset)
            return cached->image;

    const auto name = preset.getFileNameWithoutExtension();

    for (const auto& thumbnail : thumbnailFiles)
    {
        if (thumbnail.getFileNameWithoutExtension() != name)
            continue;

        auto decoded = ImageFileReader::readPictureFile (thumbnail, PictureLimits::forThumbnail());

        if (decoded.image != nullptr)
            return decoded.image->createJuceImage();

        // Only the first ".jpg" of that name is tried; if it cannot be decoded, the embedded
        // thumbnail is used.
        break;
    }

    const auto contents = PresetFile::read (preset, false);
    return contents.thumbnailJpeg.isEmpty() ? juce::Image() : decodePicture (contents.thumbnailJpeg);
}

// Adds one preset's components to content. The order of adding is the stacking order: shadow and
// label lie below the button, the delete button, star and marker above it.
void PresetImageList::createThumbnail (int index, int x, int y)
{
    const int size = (int) thumbnailSize;
    const auto file = presetFiles[index];

    auto* shadow = new juce::ImageComponent();
    shadow->setImage (UiImageTable::getImage ("shadow-preset"), juce::RectanglePlacement::stretchToFit);
    shadow->setBounds (x, y, size + 6, size + 6);
    shadow->setInterceptsMouseClicks (false, false);
    content->addAndMakeVisible (shadow);

    auto* label = new juce::Label ("presetLabel", file.getFileNameWithoutExtension());
    label->setFont (juce::Font (9.0f, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setMinimumHorizontalScale (1.0f);
    label->setJustificationType (juce::Justification::centred);
    label->setSize (75, labelHeight);
    label->setCentrePosition (x + size / 2, y + size + labelHeight / 2);
    label->setInterceptsMouseClicks (false, false);
    content->addAndMakeVisible (label);

    auto* button = new PresetImageListButton (juce::String (index));
    button->list = this;
    button->nameLabel = label;
    button->presetFile = file.getFullPathName();
    // The button keeps the picture unreduced, because the hover preview enlarges it from there;
    // only the strip's copy is reduced.
    button->picture = findPicture (file);
    const auto shown = reducedForStrip (button->picture, thumbnailSize, *this);
    button->setImages (true, true, true, shown, 0.9f, {}, shown, 1.0f, {}, shown, 1.0f, {}, 0.0f);
    button->setBounds (x, y, size, size);
    button->addListener (this);
    button->setBufferedToImage (true);
    content->addAndMakeVisible (button);
    thumbnails.add (button);

    // One frame serves the whole strip. It is created transparent with preset 0 and moved by
    // buttonClicked to the thumbnail that was clicked.
    if (index == 0)
    {
        auto* frame = new WhiteTurquoiseThickBorderComponent ("borderImageComp");
        frame->setBounds (x, y, size, size);
        frame->setAlpha (0.0f);
        frame->setInterceptsMouseClicks (false, false);
        content->addChildComponent (frame);
        selectionFrame = frame;
    }

    const bool inDeleteMode = rebuildInDeleteMode;
    const int width = button->getWidth();

    auto* deleteButton = new juce::ImageButton (juce::String (index));
    setSameImage (*deleteButton, UiImageTable::getImage ("butn_close"));
    deleteButton->setBounds ((int) ((float) x + 0.05f * (float) width), y + 2, 29, 29);
    // A rebuild after a deletion starts with these fully shown, so delete mode carries on without
    // a new fade.
    deleteButton->setAlpha (inDeleteMode ? 1.0f : 0.0f);
    deleteButton->setInterceptsMouseClicks (inDeleteMode, inDeleteMode);
    deleteButton->setTooltip ("Permanently deletes this preset");
    deleteButton->addListener (this);
    content->addAndMakeVisible (deleteButton);
    deleteButtons.add (deleteButton);

    const bool favourite = favourites.contains (file.getFileNameWithoutExtension());
    auto* star = new juce::ImageButton (juce::String (index));
    setStarImage (*star, favourite);
    star->setBounds ((int) ((float) x + 0.65f * (float) width), y + 5, 23, 23);
    // Outside delete mode only favourites show their star. While enteredByRemoveButton is set no
    // star is shown, not even a favourite's.
    star->setAlpha (! enteredByRemoveButton && (favourite || inDeleteMode) ? 1.0f : 0.0f);
    const bool starTakesClicks = inDeleteMode && ! enteredByRemoveButton;
    star->setInterceptsMouseClicks (starTakesClicks, starTakesClicks);
    star->setTooltip ("Moves this preset to the beginning");
    star->addListener (this);
    content->addAndMakeVisible (star);
    stars.add (star);

    if (PresetFile::isLayerPreset (file) || layerPresetFiles.contains (file))
    {
        auto* marker = new SxImageComponent();
        marker->setName (juce::String (index));
        marker->setImage (UiImageTable::getImage ("icon_Mtab_append_preset_active"));
        marker->setBounds ((int) ((float) x + 0.05f * (float) width + 2.0f), y + 5, 23, 23);
        // The marker shares its corner with the delete button, so the two are shown in turn.
        marker->setAlpha (inDeleteMode ? 0.0f : 1.0f);
        marker->setInterceptsMouseClicks (false, false);
        content->addAndMakeVisible (marker);
        layerMarkers.add (marker);
    }
}

void PresetImageList::setStarImage (juce::ImageButton& star, bool favourite)
{
    setSameImage (star, UiImageTable::getImage (favourite ? "butn_favorite_active" : "butn_favorite"));
}

//==============================================================================
void PresetImageList::setRenderedPreview (const juce::File& preset, const SxImageRgbaBytes* image)
{
    // Without an image the present thumbnail stays. Otherwise the cache entry is replaced or
    // added, so that a later rebuild finds this picture before any file, and the buttons already
    // showing the preset are updated at once.
    if (image == nullptr)
        return;

    const auto picture = image->createJuceImage();
    const auto path = preset.getFullPathName();
    PresetRenderedCacheImage* entry = nullptr;

    for (auto* cached : renderedPreviews)
        if (juce::File (cached->name) == preset)
            entry = cached;

    if (entry != nullptr)
        entry->image = picture;
    else
        renderedPreviews.add (new PresetRenderedCacheImage (picture, path));

    for (auto* button : thumbnails)
    {
        if (juce::File (button->presetFile) != preset)
            continue;

        button->picture = picture;
        const auto shown = reducedForStrip (picture, thumbnailSize, *this);
        button->setBufferedToImage (false);
        button->setImages (false, true, false, shown, 0.9f, {}, shown, 1.0f, {}, shown, 1.0f, {}, 0.0f);
    }
}

void PresetImageList::leaveDeleteMode()
{
    // setDeleteMode is a toggle, so it may be called here only while the mode is showing.
    if (! thumbnails.isEmpty() && isDeleteModeShowing())
        setDeleteMode();

    renderedPreviews.clear();

    if (auto* frame = selectionFrame.getComponent())
        fadeOut (*frame);
}

//==============================================================================
void PresetImageList::setDeleteMode()
{
    if (thumbnails.isEmpty())
        return;

    const bool showing = isDeleteModeShowing();
    // If a press is under way, its release must not act as a click as well. The next mouseDown
    // sets the flag afresh.
    pressConsumed = true;

    if (showing)
    {
        sx::exitModalPanel (this);

        for (auto* button : deleteButtons)
        {
            fadeOut (*button);
            button->setInterceptsMouseClicks (false, false);
        }

        for (auto* marker : layerMarkers)
            fadeIn (*marker);

        for (auto* star : stars)
        {
            star->setInterceptsMouseClicks (false, false);

            // The star's image is its state: Image comparison looks at the shared pixel data, so
            // this needs the table to hand out the same image each time. Favourites keep their
            // star outside the mode.
            if (star->getNormalImage() != UiImageTable::getImage ("butn_favorite_active"))
                fadeOut (*star);
        }

        enteredByRemoveButton = false;
        // The delay of 350 ms outlasts the 300 ms fade, so a rebuild does not cut it short.
        startTimer (rebuildTimerId, 350);
        return;
    }

    sx::enterModalPanel (this, false);

    for (auto* button : deleteButtons)
    {
        fadeIn (*button);
        button->setInterceptsMouseClicks (true, true);
    }

    for (auto* marker : layerMarkers)
        fadeOut (*marker);

    if (! enteredByRemoveButton)
    {
        for (auto* star : stars)
        {
            fadeIn (*star);
            star->setInterceptsMouseClicks (true, true);
        }
    }
}

void PresetImageList::modalDismiss()
{
    setDeleteMode();
}

// Takes only a plain Escape in delete mode; answering false leaves any other key to be handled
// elsewhere.
bool PresetImageList::keyPressed (const juce::KeyPress& key)
{
    // While fading out the buttons still show, but the mode has already ended.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || key.getModifiers().isAnyModifierKeyDown()
         || ! isCurrentlyModal (false) || ! isDeleteModeShowing())
        return false;

    setDeleteMode();
    return true;
}

void PresetImageList::timerCallback (int timerId)
{
    // Stopping the timer first makes both timers fire once per start.
    stopTimer (timerId);

    if (timerId == longPressTimerId)
    {
        // A drag or release clears pressArmed, so a timer that is still running then does nothing.
        if (hasWorkingImage() && pressArmed)
        {
            pressConsumed = true;
            pressArmed = false;
            setDeleteMode();
        }
    }
    else if (timerId == rebuildTimerId && rebuildPending)
    {
        rebuildThumbnails();
    }
}

void PresetImageList::mouseDown (const juce::MouseEvent&)
{
    // A click that closes a menu of the menu bar reaches the list too (the toolkit lets it
    // through); it must not apply a preset.
    auto* app = getAppComponent();
    pressConsumed = app != nullptr && app->isMenuBarOpen();
    pressArmed = ! pressConsumed;

    if (pressArmed)
        startTimer (longPressTimerId, 1000);
}

void PresetImageList::mouseDrag (const juce::MouseEvent& event)
{
    const auto offset = event.getPosition() - event.getMouseDownPosition();

    // The distance is cut to a whole number: a move of 6 and 6 gives 8 and is still a click, 6 and
    // 7 gives 9 and is a drag. buttonClicked then ignores the release.
    if ((int) std::hypot ((double) offset.x, (double) offset.y) >= 9)
    {
        pressConsumed = true;
        pressArmed = false;
    }
}

void PresetImageList::mouseUp (const juce::MouseEvent&)
{
    // Set by toggleFavourite, whose click arrives before this release. Without this the release
    // would go on to end delete mode.
    if (swallowNextRelease)
    {
        stopTimer (longPressTimerId);
        swallowNextRelease = false;
        return;
    }

    if (pressConsumed)
    {
        pressConsumed = false;
        pressArmed = false;
        return;
    }

    pressArmed = false;
    // A release ends the press: no long press may follow it.
    stopTimer (longPressTimerId);

    if (! hasDocumentImage())
        return;

    // A click in the strip that no button used ends delete mode, unless it was the end of a
    // scroll.
    if (! thumbnails.isEmpty() && isDeleteModeShowing() && (scroller == nullptr || ! scroller->dragScrolled()))
        setDeleteMode();
}

//==============================================================================
void PresetImageList::buttonClicked (juce::Button* button)
{
    // A press already used by a drag, a long press or the closing of a menu must not click the
    // button under it.
    if (! hasWorkingImage() || pressConsumed)
        return;

    const int index = button->getName().getIntValue();

    // Thumbnails, delete buttons and stars all carry an index as their name, so the lists tell
    // which kind was clicked.
    if (deleteButtons.contains (static_cast<juce::ImageButton*> (button)))
    {
        deletePreset (index);
        return;
    }

    if (stars.contains (static_cast<juce::ImageButton*> (button)))
    {
        toggleFavourite (*static_cast<juce::ImageButton*> (button), index);
        return;
    }

    // In delete mode a click on a thumbnail ends the mode and still applies the preset.
    // setDeleteMode marks the press as consumed, so the release that follows does not switch the
    // mode on again.
    if (isDeleteModeShowing())
        setDeleteMode();

    if (auto* frame = selectionFrame.getComponent())
    {
        frame->setTopLeftPosition (button->getPosition());
        frame->setVisible (true);
        frame->toFront (false);
        fadeIn (*frame);
    }

    if (callback != nullptr)
        callback->presetClicked (presetFiles[index]);
}

void PresetImageList::deletePreset (int index)
{
    const auto file = presetFiles[index];

    // An index out of range gives an empty File. If the file cannot be deleted, favourites, cache
    // and strip stay as they are.
    if (file == juce::File() || ! file.existsAsFile() || ! file.deleteFile())
        return;

    const auto name = file.getFileNameWithoutExtension();

    if (favourites.contains (name))
    {
        favourites.removeString (name);
        // Stored at once, so that a preset saved later under this name is no favourite.
        saveFavourites();
    }

    for (int i = 0; i < renderedPreviews.size(); ++i)
    {
        if (juce::File (renderedPreviews[i]->name) == file)
        {
            // A cached picture left behind would be shown for a new preset saved under the same
            // path.
            renderedPreviews.remove (i);
            break;
        }
    }

    if (callback != nullptr)
        callback->presetsChanged (file);

    // Only this preset's own picture goes: the ".jpg" beside it in its folder.
    const auto thumbnail = file.getSiblingFile (name + PresetFile::thumbnailExtension);

    if (thumbnail.existsAsFile())
        thumbnail.deleteFile();

    rebuildInDeleteMode = true;
    // The rebuild replaces the strip the click came from, so its release may not reach mouseUp.
    // Disarmed, a long-press timer still running cannot toggle the mode.
    pressArmed = false;
    rebuildThumbnails();

    // With no thumbnails left setDeleteMode returns at once, so the modal state has to be ended
    // here.
    if (thumbnails.isEmpty())
        sx::exitModalPanel (this);
}

void PresetImageList::toggleFavourite (juce::ImageButton& star, int index)
{
    if (! isDeleteModeShowing())
        return;

    const auto name = presetFiles[index].getFileNameWithoutExtension();
    const bool wasFavourite = favourites.contains (name);

    if (wasFavourite)
        favourites.removeString (name);
    else
        favourites.add (name);

    setStarImage (star, ! wasFavourite);
    // The strip is not reordered under the pointer: the rebuild waits for the timer that
    // setDeleteMode starts when the mode ends.
    rebuildPending = true;
    swallowNextRelease = true;
    saveFavourites();
}
