/*
 * Even "0" turns colour off, since the value is not interpreted.
 */
#include "platform/terminal/no_color.h"

namespace platform::terminal {

bool colourWanted(const char* setting) { return setting == nullptr || *setting == '\0'; }

}  // namespace platform::terminal
