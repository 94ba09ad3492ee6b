#pragma once
// The few sizes every screen is laid out with, in logical pixels: spacing
// steps, corner radii and type sizes. Screens use these names rather than
// numbers of their own, so that the pages line up with each other.
namespace ui {

// Spacing between and around elements.
inline constexpr int kSpaceXs = 4;
inline constexpr int kSpaceS = 8;
inline constexpr int kSpaceM = 16;
inline constexpr int kSpaceL = 24;
inline constexpr int kSpaceXl = 32;
// Around the content of every page, and of the start screen.
inline constexpr int kPageMargin = kSpaceL;

// Corner radii: small controls, cards and boxes, dialogs.
inline constexpr int kRadiusS = 4;
inline constexpr int kRadiusM = 8;
inline constexpr int kRadiusL = 12;
inline constexpr int kRadiusDialog = 16;

// Type sizes (pixel sizes of the font).
inline constexpr int kTypeCaption = 12;
inline constexpr int kTypeBody = 14;
inline constexpr int kTypeEntry = 15;
inline constexpr int kTypeTitle = 16;
inline constexpr int kTypeHeadline = 22;

// Heights of controls.
inline constexpr int kControlHeight = 40;
inline constexpr int kFieldHeight = 48;
inline constexpr int kAppBarHeight = 56;
inline constexpr int kMenuEntryHeight = 48;
inline constexpr int kAppBarIcon = 32;

// The window is laid out narrow below this width.
inline constexpr int kNarrowWidth = 1000;

}  // namespace ui
