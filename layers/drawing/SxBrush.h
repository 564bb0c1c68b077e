#pragma once

class SxImageAlphaByte;

// A round brush tip as an 8-bit coverage mask: full strength inside
// radius x (1 - softness), a smooth falloff to 0 at the radius (half the
// size). An optional grey texture shapes the tip (and sets its height from
// the texture's aspect). The tip is built on demand and one resampled copy
// of it is cached.
class SxBrush
{
public:
    SxBrush (float size, float softness, float strength);
    virtual ~SxBrush();

    // Rebuilds the tip for the current size, softness, strength and texture.
    virtual void buildTip();
    // The tip resampled by the factor (at least 1 x 1); the tip itself when the
    // size matches. Builds the tip when there is none. Null only when no
    // memory could be had. Owned by the brush.
    virtual SxImageAlphaByte* getScaledTip (float factor);
    // The byte of the last scaled tip (or the tip) at (int x, int y); 0 outside.
    virtual int sampleTip (float x, float y);

    // Takes over the image (may be null); the next buildTip uses it.
    void setTextureTip (SxImageAlphaByte* texture);

    float getSize() const noexcept      { return size; }
    float getSoftness() const noexcept  { return softness; }
    float getStrength() const noexcept  { return strength; }
    SxImageAlphaByte* getTip() const noexcept { return tip; }

private:
    void releaseTips();

    SxImageAlphaByte* tip = nullptr;
    SxImageAlphaByte* scaledTip = nullptr;
    SxImageAlphaByte* textureTip = nullptr;
    SxImageAlphaByte* lastScaledTip = nullptr;  // tip or scaledTip
    float size, softness, strength;

    SxBrush (const SxBrush&) = delete;
    SxBrush& operator= (const SxBrush&) = delete;
};
