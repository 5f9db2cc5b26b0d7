// The program's messages on standard error. Where standard error is a
// terminal, a file or a pipe, a message is one line that starts with the
// program's name ("lptfreq: cannot open ..."). Where it is systemd's journal
// (JOURNAL_STREAM names standard error's device and inode), each line starts
// with its priority instead ("<3>cannot open ..."): the journal files it at
// that priority and adds the program's name itself.
#pragma once

#include <string>
#include <string_view>

#include <sys/types.h>

namespace platform {

// The priorities of syslog(3), as the journal reads them.
enum class Priority : int { Error = 3, Warning = 4, Info = 6 };

// Whether a JOURNAL_STREAM value ("DEVICE:INODE", both in decimal) names
// the file with this device and inode.
bool journalStreamNames(const char* journalStream, dev_t device, ino_t inode);

// Whether standard error is the journal's stream right now.
bool standardErrorIsJournal();

// The text as written: `text` is one or more lines without the last line
// end. For the journal every line that is not empty gets the priority; else
// the first line gets "lptfreq: " when `named`, and the text a line end.
std::string messageText(Priority priority, std::string_view text, bool named, bool toJournal);

// Says `text` on standard error, named with the program's name, in one write.
void say(Priority priority, std::string_view text);

// The same without the program's name outside the journal (the usage line).
void sayUnnamed(Priority priority, std::string_view text);

}  // namespace platform
