// Control bytes shared by the label run and the alignment labels.
#pragma once

namespace vorn {

// Dot-matrix (Epson and IBM Proprinter command sets).
inline constexpr char CANCEL_LINE[] = "\x18";
inline constexpr char DOUBLE_WIDTH_LINE[] = "\x0e";
inline constexpr char CONDENSED_ON[] = "\x0f";
inline constexpr char CONDENSED_OFF[] = "\x12";
inline constexpr char SLASH_OVER_ZERO[] = "\x08/";

// LaserJet (PCL).
inline constexpr char LASER_RESET[] = "\033E";
inline constexpr char LEFT_COLUMN[] = "\033&a6C";
inline constexpr char RIGHT_COLUMN[] = "\033&a75C";
// Roman-8 capital O with stroke: the LaserJet's slashed zero.
inline constexpr char LASER_ZERO = '\xD2';

// The alignment labels' rulers: as wide as the longest label line, a digit
// at every tenth column, and the digits that count the columns.
inline constexpr char ALIGNMENT_RULER[] = "---------1---------2---------3---------4---------5-";
inline constexpr char ALIGNMENT_DIGITS[] = "123456789012345678901234567890123456789012345678901";

}  // namespace vorn
