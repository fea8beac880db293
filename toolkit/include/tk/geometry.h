// Geometry names the programs use: TRect (right column and bottom row outside), TPoint, Rect().
#pragma once
#include "core/geometry.h"

using TRect = tk::Rect;
using TPoint = tk::Point;

inline TRect Rect(int left, int top, int right, int bottom) { return TRect{left, top, right, bottom}; }
inline TPoint Point(int x, int y) { return TPoint{x, y}; }
