#pragma once

// A 4 x 4 float matrix in column-major order: row r, column c is at 4c + r,
// so a translation sits in elements 12, 13 and 14. Handed to OpenGL as it is.
struct Matrix4
{
    float m[16] = {};

    float& operator[] (int i) noexcept { return m[i]; }
    float operator[] (int i) const noexcept { return m[i]; }
};

void makeIdentity (Matrix4& out) noexcept;
// out = a x b; out may be the same matrix as a or b.
void multiply (Matrix4& out, const Matrix4& a, const Matrix4& b) noexcept;
void makeTranslation (Matrix4& out, float tx, float ty, float tz) noexcept;
void makeOrtho (Matrix4& out, float left, float right, float bottom, float top, float nearZ, float farZ) noexcept;
