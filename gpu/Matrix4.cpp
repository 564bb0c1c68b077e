/*
 * Builds and combines column-major transforms for column vectors, so in a product the right-hand
 * matrix acts first.
 */
#include "Matrix4.h"

void makeIdentity (Matrix4& out) noexcept
{
    out = Matrix4();
    out.m[0] = out.m[5] = out.m[10] = out.m[15] = 1.0f;
}

void multiply (Matrix4& out, const Matrix4& a, const Matrix4& b) noexcept
{
    // Summed apart from out, whose elements may still be needed as inputs.
    Matrix4 result;

    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[4 * k + r] * b.m[4 * c + k];
            result.m[4 * c + r] = sum;
        }

    out = result;
}

void makeTranslation (Matrix4& out, float tx, float ty, float tz) noexcept
{
    makeIdentity (out);
    out.m[12] = tx;
    out.m[13] = ty;
    out.m[14] = tz;
}

void makeOrtho (Matrix4& out, float l, float r, float b, float t, float n, float f) noexcept
{
    // Opposite bounds must differ, as their differences are divisors. With l = 0 and r = 200, x =
    // 50 becomes 50 * 0.01 - 1 = -0.5.
    out = Matrix4();
    out.m[0] = 2.0f / (r - l);
    out.m[5] = 2.0f / (t - b);
    out.m[10] = -2.0f / (f - n);
    out.m[12] = -(r + l) / (r - l);
    out.m[13] = -(t + b) / (t - b);
    out.m[14] = -(f + n) / (f - n);
    out.m[15] = 1.0f;
}
