// lumivale-installer: installs Lumivale, and its host plug-in and Lightroom
// preset where those hosts are found, from the payload beside the program.
#include "AppDelegate.h"
#include "InstallerWindow.h"
#include "foundation/ProgramArguments.h"
#include "platform/SxDisplayConnection.h"
#include "ui/SxDisplayReady.h"

namespace
{
    class InstallerApplication : public juce::JUCEApplication
    {
    public:
        const juce::String getApplicationName() override       { return "Lumivale Installer"; }
        const juce::String getApplicationVersion() override    { return JUCE_APPLICATION_VERSION_STRING; }
        bool moreThanOneInstanceAllowed() override             { return false; }

        void initialise (const juce::String&) override
        {
            // On this way out window and appDelegate stay null, which shutdown copes with, and the
            // process returns 1.
            if (! sx::displayIsReady())
            {
                setApplicationReturnValue (1);
                quit();
                return;
            }

            // Alerts and panels take the installer's look too.
            juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
            window = std::make_unique<InstallerWindow>();
            // The delegate is given the window's component, so the window has to exist first.
            appDelegate = std::make_unique<AppDelegate> (window->getInstallerComponent(), AppDelegateServices::standard());
            appDelegate->applicationDidFinishLaunching();
            // Shown last, so what the launch step sets up is in place when the window appears.
            window->setVisible (true);
        }

        // Takes things down in reverse: the delegate before the component it was given, and the
        // default look cleared before the lookAndFeel member it points to is destroyed.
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
        ProgramArguments arguments ("lumivale-installer", {},
                                    "Installs Lumivale, and its Lightroom preset where Lightroom is found, from the\n"
                                    "payload beside the program. Copies are made by lumivale-install-helper through pkexec.");

        // A status from parse ends the program with that value, before JUCE starts.
        if (const auto status = arguments.parse (argc, argv))
            return *status;

        if (! arguments.getPlainArguments().isEmpty())
            return arguments.reportWrongArgument ("unexpected argument " + arguments.getPlainArguments()[0]);

        if (SxDisplayConnection::reportMissingDisplay ("lumivale-installer"))
            return 1;

        // JUCE's main makes the application through this function, so it must be set before the
        // call; JUCE owns and deletes the object returned.
        juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return new InstallerApplication(); };
        return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
    }
}

int main (int argc, char* argv[])
{
    return installerMain (argc, argv);
}
