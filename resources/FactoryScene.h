#pragma once

#include <juce_graphics/juce_graphics.h>

// The picture the factory preset thumbnails are rendered on: a small
// landscape with a house, trees, water and flowers, painted in code so the
// build needs no photo. Strong shapes, soft gradients, warm and cool
// colours, fine detail and flat areas, so every medium shows what it does.
juce::Image drawFactoryScene (int size);
