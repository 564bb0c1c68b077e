#pragma once

// A rectangle of pixel indices; right and bottom are inclusive.
// left = top = 50000 with right = bottom = -50000 stands for "no region".
struct ImageRegion
{
    float left = 50000.0f, top = 50000.0f, right = -50000.0f, bottom = -50000.0f;

    static constexpr ImageRegion none() noexcept { return {}; }
    static constexpr ImageRegion of (float l, float t, float r, float b) noexcept { return { l, t, r, b }; }

    constexpr bool isNoRegion() const noexcept
    {
        return left == 50000.0f && top == 50000.0f && right == -50000.0f && bottom == -50000.0f;
    }

    constexpr bool isAllZero() const noexcept
    {
        return left == 0.0f && top == 0.0f && right == 0.0f && bottom == 0.0f;
    }

    constexpr bool operator== (const ImageRegion& o) const noexcept
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }

    constexpr bool operator!= (const ImageRegion& o) const noexcept { return ! operator== (o); }
};
