/*
 * Moves a placement along with its reference transform, and stores it as a child set's XML text
 * under one key of a property set. Saving in mode 1 rescales centre and size to a 1000-unit
 * picture, and loading in mode 1 scales them to the target size. Each method that changes centre,
 * scale or orientation ends with updateCorners(), and a change added here has to do the same.
 */
#include "SxPlacement.h"
#include "SxPropertySet.h"
#include <cmath>

SxPlacement::SxPlacement()
{
    center = { 0.0f, 0.0f };
    scale = { 1.0f, 1.0f };
    updateCorners();
}

void SxPlacement::followTransform (const SxTransform& newReference, const SxTransform& oldReference)
{
    // An empty reference has no unit square to carry the placement through: keep it.
    if (newReference.isEmpty() || oldReference.isEmpty())
        return;

    scale = { scale.x * (newReference.scale.x / oldReference.scale.x),
              scale.y * (newReference.scale.y / oldReference.scale.y) };

    // The old reference turns the centre into unit-square coordinates in place, and the new one
    // maps those back out, so the order matters.
    float u = center.x, v = center.y;
    oldReference.inverseMapPoint (u, v);
    newReference.mapUnitPoint (u, v);
    center = { u, v };

    orientation += newReference.orientation - oldReference.orientation;
    updateCorners();
}

void SxPlacement::saveToPropertySet (SxPropertySet& set, const juce::String& key, juce::Point<float> imageSize, int mode) const
{
    auto c = center, s = scale;
    const float w = imageSize.x, h = imageSize.y;

    // A picture without a usable size cannot normalise anything.
    if (mode == 1 && std::isfinite (w) && std::isfinite (h) && w != 0.0f && h != 0.0f)
    {
        // On a 500 x 250 picture, centre (250, 125) is stored as (500, 500); loading in mode 1 at
        // that size multiplies by 0.5 and 0.25 to get it back.
        c = { c.x * 1000.0f / w, c.y * 1000.0f / h };
        s = { s.x * 1000.0f / w, s.y * 1000.0f / h };
    }

    SxPropertySet stored;
    stored.setFloat ("origImageSize.x", w);
    stored.setFloat ("origImageSize.y", h);
    stored.setFloat ("transform.center.x", c.x);
    stored.setFloat ("transform.center.y", c.y);
    stored.setFloat ("transform.scale.x", s.x);
    stored.setFloat ("transform.scale.y", s.y);
    stored.setFloat ("transform.orientation", (float) orientation);
    stored.setInt ("isSelected", isSelected ? 1 : 0);

    const auto xml = stored.createXml ("Placement");
    set.setValue (key, xml.get());
}

namespace
{
    // Stored placements come from files: a value that is not a finite float reads as 0.
    double readStoredNumber (const SxPropertySet& set, const char* key)
    {
        // The second test catches values a float cannot hold: 1e300 is finite as a double but
        // infinite as a float.
        const double value = set.getDoubleValue (key, 0.0);
        return std::isfinite (value) && std::isfinite ((float) value) ? value : 0.0;
    }
}

void SxPlacement::loadFromPropertySet (const SxPropertySet& set, const juce::String& key, juce::Point<float> targetSize, int mode)
{
    SxPropertySet stored;

    // With no readable XML the set stays empty, so the numbers below read as 0 and the placement
    // gets scale 0.
    if (const auto xml = set.getXmlValue (key))
        stored.loadFromPlist (*xml);

    double cx = readStoredNumber (stored, "transform.center.x");
    double cy = readStoredNumber (stored, "transform.center.y");
    double sx = readStoredNumber (stored, "transform.scale.x");
    double sy = readStoredNumber (stored, "transform.scale.y");
    const double angle = readStoredNumber (stored, "transform.orientation");
    const double w = readStoredNumber (stored, "origImageSize.x");
    const double h = readStoredNumber (stored, "origImageSize.y");
    isSelected = stored.getIntValue ("isSelected", 0) != 0;

    const double tw = targetSize.x, th = targetSize.y;

    if (mode != 1 && w != 0.0 && h != 0.0)
    {
        // A known original size is fitted and centred whichever of the other modes was asked for.
        // 200 x 100 into 400 x 400 gives f = 2, and centre (50, 50) becomes (100, 200).
        const double f = std::min (tw / w, th / h);
        cx = cx * f + (tw - w * f) / 2.0;
        cy = cy * f + (th - h * f) / 2.0;
        sx *= f;
        sy *= f;
    }
    else
    {
        // Stored on a 1000-unit picture.
        const double rx = tw / 1000.0, ry = th / 1000.0;

        // For a 500 x 250 target rx is 0.5 and ry 0.25: mode 2 scales by 0.5, modes 3 and 4 by
        // 0.25, and mode 4 puts a centre x of 500 at 250.
        switch (mode)
        {
            case 1: cx *= rx; sx *= rx; cy *= ry; sy *= ry; break;
            case 2: { const double f = std::max (rx, ry); cx *= f; cy *= f; sx *= f; sy *= f; break; }
            case 3: { const double f = std::min (rx, ry); cx *= f; cy *= f; sx *= f; sy *= f; break; }
            case 4:
            {
                // Fit and centre: the centring offset moves the centre; the size only scales.
                const double f = std::min (rx, ry);
                cx = cx * f + (tw - 1000.0 * f) / 2.0;
                cy = cy * f + (th - 1000.0 * f) / 2.0;
                sx *= f;
                sy *= f;
                break;
            }
            default: break;
        }
    }

    center = { (float) cx, (float) cy };
    scale = { (float) sx, (float) sy };
    orientation = angle;
    updateCorners();
}
