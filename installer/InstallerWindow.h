#pragma once

#include "InstallerComponent.h"

// The installer's one window, fixed in size; closing it quits the installer.
class InstallerWindow : public juce::DocumentWindow
{
public:
    InstallerWindow();

    InstallerComponent& getInstallerComponent()    { return *content; }

    void closeButtonPressed() override;

private:
    InstallerComponent* content;

    JUCE_DECLARE_NON_COPYABLE (InstallerWindow)
};
