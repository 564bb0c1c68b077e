#pragma once

#include <juce_core/juce_core.h>

// The maker's web server: the product pages, the update feed, the newsletter
// sign-up and the online content live there.
juce::String getMakerServer();
