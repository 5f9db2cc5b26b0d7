// Standard input, output and error open at start, as daemons make sure: a
// program started with one of them closed (`>&-`) would otherwise have the
// next file it opens take that number, and write its standard output into
// the reading log or the port lock. A closed one is opened on /dev/null.
#pragma once

namespace platform {

struct ClosedStandardDescriptors {
    bool input = false;
    bool output = false;
    bool error = false;
};

// Opens /dev/null on each of descriptors 0 to 2 that is closed; which were.
// Before anything else opens a file.
ClosedStandardDescriptors openClosedStandardDescriptors();

}  // namespace platform
