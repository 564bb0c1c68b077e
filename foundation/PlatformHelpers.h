#pragma once

#include <juce_core/juce_core.h>
#include <typeinfo>

// The processors this process may run on (its affinity: taskset, a
// container's cpuset), asked of the system once per run. Size thread pools
// by it, never by the machine's count.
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
