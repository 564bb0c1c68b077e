/*
 * Reads the command line, then opens the gallery at the chosen page or saves that page as a PNG
 * and quits. main checks the arguments and the display before JUCE starts and leaves the result in
 * a global, which initialise reads once the application object exists. Failures along the way end
 * in a non-zero exit status set here, or in the status the argument parser returns.
 */
#include "GalleryComponent.h"
#include "foundation/ProgramArguments.h"
#include "platform/SxDisplayConnection.h"
#include "ui/SxDisplayReady.h"
#include "ui/SxMainWindowLookAndFeel.h"
#include "ui/SxModalDismiss.h"

// lumivale-widgets: shows every widget of the toolkit in its states.
namespace
{
    struct GalleryRequest
    {
        int page = 0;
        juce::File snapshot;    // none: the window stays open
    };

    // Filled by main before JUCE starts. It is global because createInstance is a plain function
    // pointer and cannot carry captured values.
    GalleryRequest request;

    class WidgetsApplication : public juce::JUCEApplication
    {
    public:
        const juce::String getApplicationName() override      { return "Lumivale Widgets"; }
        const juce::String getApplicationVersion() override   { return JUCE_APPLICATION_VERSION_STRING; }
        bool moreThanOneInstanceAllowed() override            { return true; }

        void initialise (const juce::String&) override
        {
            if (! sx::displayIsReady())
            {
                // The status is set before quitting. The window is still null then, which shutdown
                // can reset without harm.
                setApplicationReturnValue (1);
                quit();
                return;
            }

            window = std::make_unique<Window>();
            window->gallery->showPage (request.page);

            if (request.snapshot != juce::File())
                juce::MessageManager::callAsync ([this]
                {
                    writeSnapshot (request.snapshot);
                    quit();
                });
        }

        void shutdown() override   { window.reset(); }

    private:
        struct Window : juce::DocumentWindow
        {
            Window() : juce::DocumentWindow ("Lumivale Widgets", juce::Colour (0xff171717), allButtons)
            {
                setLookAndFeel (&lookAndFeel);
                setUsingNativeTitleBar (true);
                gallery = new GalleryComponent();
                // The window owns the gallery from here, so the member is a borrowed pointer. True
                // fits the window to the content, whose 1200 by 900 then feeds the centring below.
                setContentOwned (gallery, true);
                setResizable (true, false);
                centreWithSize (getWidth(), getHeight());
                setVisible (true);
                sx::installModalDismissRouter();
            }

            ~Window() override
            {
                // Deletes the gallery first, then detaches the look and feel before that member is
                // destroyed.
                clearContentComponent();
                setLookAndFeel (nullptr);
            }

            void closeButtonPressed() override   { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }

            SxMainWindowLookAndFeel lookAndFeel;
            GalleryComponent* gallery = nullptr;
        };

        void writeSnapshot (const juce::File& file)
        {
            const auto image = window->gallery->createComponentSnapshot (window->gallery->getLocalBounds());
            // A FileOutputStream writes on at the end of an existing file, so an old picture has
            // to be removed first.
            file.deleteFile();
            juce::FileOutputStream out (file);

            if (out.openedOk())
                juce::PNGImageFormat().writeImageToStream (image, out);
            else
                setApplicationReturnValue (1);
        }

        std::unique_ptr<Window> window;
    };
}

int main (int argc, char* argv[])
{
    // With eight pages this is 7. The help text, the range check and the error message share it.
    const int lastPage = GalleryComponent::countPages() - 1;
    ProgramArguments arguments ("lumivale-widgets", "[--page N] [--snapshot FILE]",
                                "Shows the interface toolkit's widgets in their states, one page per area.",
                                { { "--page", "N", "opens page N (0 first, " + juce::String (lastPage) + " last)" },
                                  { "--snapshot", "FILE", "writes the window's contents to FILE as PNG and quits" } });

    if (const auto status = arguments.parse (argc, argv))
        return *status;

    if (! arguments.getPlainArguments().isEmpty())
        return arguments.reportWrongArgument ("unexpected argument " + arguments.getPlainArguments()[0]);

    // Without the option the text is "0", so page 0 opens. A number past the last page is refused
    // here, before showPage could clamp it.
    const auto page = ProgramArguments::toWholeNumber (arguments.get ("--page", "0"), 0, lastPage);

    if (! page.has_value())
        return arguments.reportWrongArgument ("--page needs a page number from 0 to " + juce::String (lastPage));

    request.page = *page;
    request.snapshot = arguments.getFile ("--snapshot");

    // An empty file means no snapshot to initialise, so without this check the window would open
    // and stay open.
    if (arguments.has ("--snapshot") && request.snapshot == juce::File())
        return arguments.reportWrongArgument ("--snapshot needs a file");

    if (SxDisplayConnection::reportMissingDisplay ("lumivale-widgets"))
        return 1;

    // JUCE's main makes the application through this pointer, so it must be set before the call
    // below.
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return new WidgetsApplication(); };
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
