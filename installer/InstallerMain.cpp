// lumivale-installer: installs Lumivale, and its host plug-in and Lightroom
// preset where those hosts are found, from the payload beside the program.
#include "AppDelegate.h"
#include "InstallerWindow.h"
#include <cstdio>
#include <cstdlib>

namespace
{
    class InstallerApplication : public juce::JUCEApplication
    {
    public:
        const juce::String getApplicationName() override       { return "Lumivale Installer"; }
        const juce::String getApplicationVersion() override    { return LUMIVALE_VERSION; }
        bool moreThanOneInstanceAllowed() override             { return false; }

        void initialise (const juce::String&) override
        {
            // Alerts and panels take the installer's look too.
            juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
            window = std::make_unique<InstallerWindow>();
            appDelegate = std::make_unique<AppDelegate> (window->getInstallerComponent(), AppDelegateServices::standard());
            appDelegate->applicationDidFinishLaunching();
            window->setVisible (true);
        }

        void shutdown() override
        {
            appDelegate.reset();
            window.reset();
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        }

        void systemRequestedQuit() override    { quit(); }

    private:
        InstallerLookAndFeel lookAndFeel;
        std::unique_ptr<InstallerWindow> window;
        std::unique_ptr<AppDelegate> appDelegate;
    };

    int installerMain (int argc, char* argv[])
    {
        const char* display = std::getenv ("DISPLAY");

        if (display == nullptr || *display == 0)
        {
            std::fputs ("lumivale-installer: no display to open the window on (DISPLAY is not set)\n", stderr);
            return 1;
        }

        juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return new InstallerApplication(); };
        return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
    }
}

int main (int argc, char* argv[])
{
    return installerMain (argc, argv);
}
