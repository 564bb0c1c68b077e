/*
 * Writes a segment's two end points as four floats into a temporary property set, stores that
 * set's XML under the caller's key, and reads the points back the same way.
 */
#include "SxSegment.h"
#include "SxPropertySet.h"
#include <cmath>

void SxSegment::saveToPropertySet (SxPropertySet& set, const juce::String& key) const
{
    // The fixed names live in a set of their own, so several segments can share one dictionary
    // under different keys.
    SxPropertySet stored;
    stored.setFloat ("mPt1.x", mPt1.x);
    stored.setFloat ("mPt1.y", mPt1.y);
    stored.setFloat ("mPt2.x", mPt2.x);
    stored.setFloat ("mPt2.y", mPt2.y);

    const auto xml = stored.createXml ("Segment");
    set.setValue (key, xml.get());
}

void SxSegment::loadFromPropertySet (const SxPropertySet& set, const juce::String& key)
{
    const auto xml = set.getXmlValue (key);

    if (xml == nullptr)
        return;

    SxPropertySet stored;
    stored.loadFromPlist (*xml);

    auto read = [&] (const char* name)
    {
        const float v = stored.getFloatValue (name, 0.0f);
        return std::isfinite (v) ? v : 0.0f;
    };

    mPt1 = { read ("mPt1.x"), read ("mPt1.y") };
    mPt2 = { read ("mPt2.x"), read ("mPt2.y") };
}
