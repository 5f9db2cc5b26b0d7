// Parts per million, the unit relative frequency errors are given in.
#pragma once

namespace platform {

inline constexpr double PPM = 1e6;

// How far `hz` lies from `referenceHz`, in ppm of it.
inline double ppmFrom(double hz, double referenceHz) { return (hz - referenceHz) / referenceHz * PPM; }

}  // namespace platform
