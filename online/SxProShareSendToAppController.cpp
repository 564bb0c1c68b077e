/*
 * Finds the applications a picture can be sent to and carries out the sending. A background thread
 * runs loadApplicationIcons, which adds each application and its icon under listLock while the
 * getters may already be reading. sendPictureToApplication copies the chosen entry, renders the
 * picture, has an activity window save it through savePicture and then opens the file with the
 * application. Problems on the way are shown as alerts, except when the render was stopped or the
 * program is quitting.
 */
#include "SxProShareSendToAppController.h"
#include "FindKorvaneAppsThread.h"
#include "SaveFileActivityWindow.h"
#include "foundation/SxImageRgbaBytes.h"
#include "maincomponent/GenericAppComponent.h"
#include "platform/ImageFileWriter.h"
#include "platform/SxProShareApplicationFinder.h"
#include "ui/SxAlertComponent.h"

SxProShareSendToAppController::SxProShareSendToAppController (GenericAppComponent* app, bool startFinding)
    : mainComponent (app)
{
    // Without a main component the names stay empty, no search is started and sending does
    // nothing.
    if (mainComponent != nullptr)
    {
        ownDesktopId = mainComponent->getBundleIdentifier();
        ownName = mainComponent->getProductName();
    }

    if (startFinding && mainComponent != nullptr)
        startIconThread();
}

SxProShareSendToAppController::~SxProShareSendToAppController()
{
    mainComponent = nullptr;
    // Members are destroyed in reverse order of declaration, so left to itself the thread would
    // outlast the lists and the lock that its job uses.
    iconThread.reset();
}

void SxProShareSendToAppController::startIconThread()
{
    // The pointer stays set after the thread has ended, so the search is started once per
    // controller.
    if (iconThread != nullptr)
        return;

    iconThread = std::make_unique<FindKorvaneAppsThread> (*this);
    iconThread->startThread (juce::Thread::Priority::low);
}

void SxProShareSendToAppController::waitForIconThread()
{
    if (iconThread != nullptr)
        iconThread->waitForThreadToExit (-1);
}

void SxProShareSendToAppController::loadApplicationIcons()
{
    const SxProShareApplicationFinder finder (ownDesktopId, ownName);

    for (const auto& entry : finder.findApplications())
    {
        // Asked between applications, so a stop waits for the icon in hand at most; what was added
        // before stays in the list.
        if (juce::Thread::currentThreadShouldExit())
            return;

        // The icon is loaded before addApplication takes the lock, so readers do not wait for file
        // access.
        addApplication (entry, SxProShareApplicationFinder::loadIcon (entry));
    }
}

void SxProShareSendToAppController::addApplication (const SxDesktopEntry& entry, const juce::Image& icon)
{
    // Both lists grow under one lock, so a reader never sees an application without its icon
    // entry, and one index serves both.
    const juce::ScopedLock lock (listLock);
    applications.push_back (entry);
    icons.add (icon);
}

juce::Array<juce::File> SxProShareSendToAppController::getApplicationFiles() const
{
    // The result is a copy: the list may have grown by the time the caller uses it.
    const juce::ScopedLock lock (listLock);
    juce::Array<juce::File> files;

    for (const auto& entry : applications)
        files.add (entry.file);

    return files;
}

juce::String SxProShareSendToAppController::getApplicationName (int index) const
{
    const juce::ScopedLock lock (listLock);
    return juce::isPositiveAndBelow (index, (int) applications.size()) ? applications[(size_t) index].name : juce::String();
}

juce::Image SxProShareSendToAppController::getApplicationIcon (const juce::String& path) const
{
    const juce::ScopedLock lock (listLock);

    for (size_t i = 0; i < applications.size(); ++i)
        if (applications[i].file.getFullPathName() == path)
            return icons[(int) i];

    return {};
}

juce::String SxProShareSendToAppController::getMachineModelName()
{
    // The firmware's product name, as the system's own "About" shows it.
    const juce::File productName ("/sys/devices/virtual/dmi/id/product_name");
    juce::String model;

    if (productName.existsAsFile())
        model = productName.loadFileAsString().substring (0, 100).trim();

    // An empty name, or one broken over several lines, gives way to the device description, and
    // that, when empty, to "PC".
    if (model.isEmpty() || model.containsAnyOf ("\r\n"))
        model = juce::SystemStats::getDeviceDescription().substring (0, 100).trim();

    return model.isNotEmpty() ? model : juce::String ("PC");
}

//==============================================================================
juce::File SxProShareSendToAppController::getSendFolder()
{
    return juce::File::getSpecialLocation (juce::File::userPicturesDirectory).getChildFile ("Korvane");
}

juce::String SxProShareSendToAppController::makeSafePictureName (const juce::String& name)
{
    auto safe = juce::File::createLegalFileName (name).trim();

    // No hidden file: the user would not find it.
    while (safe.startsWithChar ('.'))
        safe = safe.substring (1).trimStart();

    // "..sea" becomes "sea"; a name made of dots alone ends up empty and becomes "Untitled".
    return safe.isNotEmpty() ? safe : juce::String ("Untitled");
}

juce::File SxProShareSendToAppController::findFreePictureFile (const juce::File& folder, const juce::String& pictureName)
{
    auto candidate = folder.getChildFile (pictureName + ".png");

    // With "Sea.png" and "Sea(1).png" taken, the loop stops at n = 2 and gives "Sea(2).png".
    for (int n = 1; candidate.exists(); ++n)
        candidate = folder.getChildFile (pictureName + "(" + juce::String (n) + ").png");

    return candidate;
}

juce::String SxProShareSendToAppController::savePicture (const SxImageRgbaBytes& picture, const juce::String& pictureName,
                                                         juce::File& written)
{
    const auto folder = getSendFolder();

    if (! folder.isDirectory() && ! folder.createDirectory())
        return "the folder \"" + folder.getFullPathName() + "\" could not be created";

    const auto target = findFreePictureFile (folder, makeSafePictureName (pictureName));
    const auto problem = ImageFileWriter::writePictureFile (picture, target);

    // Set on success only, so the caller must look at the problem text before it uses the file.
    if (problem.isEmpty())
        written = target;

    return problem;
}

void SxProShareSendToAppController::sendPictureToApplication (int itemID)
{
    if (mainComponent == nullptr)
        return;

    // Item ids start at 100: id 103 means the fourth application, index 3.
    const auto index = itemID - 100;
    SxDesktopEntry application;

    {
        // The entry is copied and the lock released at once; the render and the saving below take
        // long, and the icon thread must be able to go on adding.
        const juce::ScopedLock lock (listLock);

        if (index < 0 || (size_t) index >= applications.size())
            return;

        application = applications[(size_t) index];
    }

    const auto pictureName = mainComponent->getCurrentPictureFile().getFileNameWithoutExtension();
    auto picture = mainComponent->renderFullSize();

    if (picture == nullptr)
    {
        // A render that was stopped ends quietly; only a real failure is shown.
        if (! mainComponent->fullSizeRenderWasStopped())
            showProblem ("Cannot Send", mainComponent->fullSizeFailureText());

        return;
    }

    juce::File written;
    juce::String problem;
    bool quitMeanwhile;

    {
        // The scope removes the window before any alert appears, and its results are copied out
        // before it goes.
        SaveFileActivityWindow window (this, *picture, pictureName);
        quitMeanwhile = ! window.launch();
        written = window.getWrittenFile();
        problem = window.getProblem();
    }

    // The picture was written whole; no other program starts after a quit.
    if (quitMeanwhile)
        return;

    if (problem.isNotEmpty())
    {
        showProblem ("Could Not Save", "The picture for " + application.name + " was not saved: " + problem + ".");
        return;
    }

    // The saved file is kept when the start fails, so the message tells the user where to find it.
    if (! SxURLOpener::openFileWithApplication (written, application, launcher))
        showProblem ("Cannot Open", application.name + " could not be started. The picture was saved as \""
                                        + written.getFullPathName() + "\".");
}

void SxProShareSendToAppController::showProblem (const juce::String& title, const juce::String& message)
{
    // The alert adds itself to the workspace and deletes itself when closed.
    new SxAlertComponent ("SendToAppAlert", title, message, nullptr);
}
