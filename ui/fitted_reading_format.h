// The fitted reading as the measurement screen shows it: in the classic
// reading's units, with as many decimals as its standard uncertainty
// supports, and the uncertainty in ppm after it.
#pragma once

#include <cstddef>

namespace ui {

// The last digit shown is the decade at or just below `uncertaintyHz`, never
// finer than 1 mHz and never coarser than the classic format's. The text
// keeps within size - 1 characters: the uncertainty is left out first, then
// decimals, down to the classic format's, which is cut like the classic
// reading. Without an uncertainty (no fit) the classic format of the float.
void formatFittedReading(double hz, double uncertaintyHz, char* out, std::size_t size);

}  // namespace ui
