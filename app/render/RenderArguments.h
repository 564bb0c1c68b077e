#pragma once

#include "HeadlessRender.h"
#include "foundation/ProgramArguments.h"

// lumivale-render's command line: its options, and what they ask for.
ProgramArguments makeRenderArgumentReader();

// Fills options from arguments already read by the reader above. Answers an
// empty text, or what is wrong with them.
juce::String interpretRenderArguments (const ProgramArguments& arguments, RenderOptions& options);

// Both at once, for a command line without the program name.
juce::String parseRenderArguments (const juce::StringArray& args, RenderOptions& options);
