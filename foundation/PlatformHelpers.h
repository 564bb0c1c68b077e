#pragma once

#include <juce_core/juce_core.h>
#include <typeinfo>

// Lets the user pick one photo; the empty File when cancelled.
// Starts in the folder of the last confirmed pick ("LastDirectory").
juce::File chooseImageFile();

// The open panel's file patterns, in both letter cases: the photo types,
// and JPEG 2000, which the program saves and must open again.
juce::String imageFileChooserPatterns();

// The processor count, asked of the system once per run.
int getNumCpusCached();

bool isCompactDevice();
bool isMediumDevice();
bool isTabletDevice();

int maxInt (int a, int b);
int minInt (int a, int b);
float minFloat (float a, float b);
float maxFloat (float a, float b);

// "13SxPropertySet" -> "SxPropertySet": the key of layer classes and shader programs.
juce::String getClassNameFromTypeName (const juce::String& typeName);

template <class T>
juce::String getClassNameOf (const T& object)
{
    return getClassNameFromTypeName (typeid (object).name());
}

template <class T>
juce::String getClassNameOf()
{
    return getClassNameFromTypeName (typeid (T).name());
}
