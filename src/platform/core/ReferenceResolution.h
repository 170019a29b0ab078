#pragma once
// The reference resolution (portrait) that UI layout and the camera are written against; the
// window scales it to fit and keeps its aspect.

namespace zt {

inline constexpr float kReferenceWidth = 448;
inline constexpr float kReferenceHeight = 704;

}  // namespace zt
