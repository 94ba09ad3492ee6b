#pragma once
// The codes of a display image record's colour-table run-length stream,
// shared by the encoder and both decoders.
//
//   b < 0xFE          one pixel of table entry b
//   0xFE lo hi        one pixel of the literal value hi << 8 | lo
//   0xFF n i          n pixels of table entry i (n not 0, 2 or 3)
//   0xFF f            end of frame, f = 0 (still), 2 (more follow), 3 (last)
#include <QtGlobal>

namespace record_format {

inline constexpr quint8 kLiteral = 0xFE;
inline constexpr quint8 kMarker = 0xFF;
inline constexpr quint8 kEndOfStill = 0;
inline constexpr quint8 kEndOfFrame = 2;
inline constexpr quint8 kEndOfLastFrame = 3;
// 0xFE and 0xFF are codes, so a table has at most 254 entries.
inline constexpr int kMaxTableEntries = 254;
inline constexpr int kMaxTableBytes = 2 * kMaxTableEntries;
// Runs shorter than this are cheaper as single indices.
inline constexpr int kMinRun = 4;
inline constexpr int kMaxRun = 255;

inline bool isEndFlag(quint8 n) { return n == kEndOfStill || n == kEndOfFrame || n == kEndOfLastFrame; }

}  // namespace record_format
