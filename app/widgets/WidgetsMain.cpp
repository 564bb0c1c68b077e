#include "GalleryComponent.h"
#include "ui/SxMainWindowLookAndFeel.h"
#include "ui/SxModalDismiss.h"

// lumivale-widgets: shows every widget of the toolkit in its states.
//   --page N           opens page N (0 first)
//   --snapshot FILE    writes the window's contents to a PNG file and quits
class WidgetsApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override      { return "Lumivale Widgets"; }
    const juce::String getApplicationVersion() override   { return "1.1.1"; }
    bool moreThanOneInstanceAllowed() override            { return true; }

    void initialise (const juce::String&) override
    {
        const auto args = getCommandLineParameterArray();
        window = std::make_unique<Window>();

        const int pageIndex = args.indexOf ("--page");

        if (pageIndex >= 0)
            window->gallery->showPage (args[pageIndex + 1].getIntValue());

        const int snapshotIndex = args.indexOf ("--snapshot");

        if (snapshotIndex >= 0)
        {
            const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (args[snapshotIndex + 1]));
            juce::MessageManager::callAsync ([this, file]
            {
                writeSnapshot (file);
                quit();
            });
        }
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
            setContentOwned (gallery, true);
            setResizable (true, false);
            centreWithSize (getWidth(), getHeight());
            setVisible (true);
            sx::installModalDismissRouter();
        }

        ~Window() override
        {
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
        file.deleteFile();
        juce::FileOutputStream out (file);

        if (out.openedOk())
            juce::PNGImageFormat().writeImageToStream (image, out);
    }

    std::unique_ptr<Window> window;
};

START_JUCE_APPLICATION (WidgetsApplication)
