#pragma once
// Float geometry of the graphics layer: a point, a size and a rectangle given by its left-top
// corner and extent.

namespace Gdiplus {

struct PointF {
    float X = 0.0f;
    float Y = 0.0f;
    PointF() = default;
    PointF(float x, float y) : X(x), Y(y) {}
    bool operator==(const PointF&) const = default;
};

struct SizeF {
    float Width = 0.0f;
    float Height = 0.0f;
    SizeF() = default;
    SizeF(float width, float height) : Width(width), Height(height) {}
    bool operator==(const SizeF&) const = default;
};

struct RectF {
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
    RectF() = default;
    RectF(float x, float y, float width, float height) : X(x), Y(y), Width(width), Height(height) {}
    // The left and top edges belong to the rectangle, the right and bottom edges do not.
    bool Contains(const PointF& pt) const
    {
        return pt.X >= X && pt.X < X + Width && pt.Y >= Y && pt.Y < Y + Height;
    }
    bool operator==(const RectF&) const = default;
};

} // namespace Gdiplus
