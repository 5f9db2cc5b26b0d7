// The way out of a platform error that comes up in the middle of a run, far
// from the code that could return a status (the simulated PC's clock at its
// end): the console's session is given back (the screen restored), the
// hardware made safe, the message said on standard error, and the program
// ends with status 2.
#pragma once

namespace platform {

// From the thread that runs the measurement (the one that began the
// console's session), never while a line of the stream is being written.
[[noreturn]] void endWithPlatformError(const char* message);

}  // namespace platform
