#include "platform/terminal/curses_terminal.h"

#include "platform/terminal/curses.h"
#include <langinfo.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/text/quoted_value.h"
#include "platform/terminal/escape_delay.h"
#include "platform/terminal/fatal_restore.h"
#include "platform/terminal/screen_fit.h"

namespace platform::terminal {

namespace {

// The signals for which ncurses installs handlers of its own. The session
// takes them through a signalfd instead, so their dispositions are put back.
constexpr std::array<int, 5> CURSES_SIGNALS = {SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGWINCH};

class SavedDispositions {
public:
    SavedDispositions()
    {
        for (std::size_t i = 0; i < CURSES_SIGNALS.size(); ++i) sigaction(CURSES_SIGNALS[i], nullptr, &saved_[i]);
    }
    ~SavedDispositions()
    {
        for (std::size_t i = 0; i < CURSES_SIGNALS.size(); ++i) sigaction(CURSES_SIGNALS[i], &saved_[i], nullptr);
    }
    SavedDispositions(const SavedDispositions&) = delete;
    SavedDispositions& operator=(const SavedDispositions&) = delete;

private:
    std::array<struct sigaction, CURSES_SIGNALS.size()> saved_{};
};

bool hasString(const char* capability)
{
    const char* value = tigetstr(capability);
    return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

std::string terminalTypeProblem(const char* problem)
{
    const char* type = std::getenv("TERM");
    return "terminal type " + quotedValue(type != nullptr ? type : "") + " " + problem;
}

// What the fatal-signal handlers write to leave the program's screen: the
// cursor shape, attributes, cursor, keypad and alternate screen put back.
void prepareRestoreForFaults(const termios& shellModes, int terminalFd)
{
    const char* const names[] = {"Se", "sgr0", "cnorm", "rmkx", "rmcup"};
    const char* sequences[std::size(names)] = {};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        if (hasString(names[i])) sequences[i] = tigetstr(names[i]);
    }
    prepareFatalRestore(shellModes, terminalFd, sequences, static_cast<int>(std::size(sequences)));
}

void setModes()
{
    cbreak();  // Ctrl-C still raises SIGINT, which the session receives as data
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(escapeDelayMs(std::getenv("ESCDELAY")));
}

}  // namespace

CursesTerminal::~CursesTerminal() { close(); }

std::optional<std::string> CursesTerminal::open(bool keysFromTerminalDevice)
{
    if (screen_ != nullptr) return std::nullopt;
    std::FILE* input = stdin;
    if (keysFromTerminalDevice) {
        ownInput_ = std::fopen("/dev/tty", "re");
        if (ownInput_ == nullptr) return std::string("cannot open the terminal /dev/tty for the keys: ") + std::strerror(errno);
        input = ownInput_;
    }
    inputFd_ = fileno(input);
    if (auto problem = openOn(input)) {
        close();
        return problem;
    }
    return std::nullopt;
}

std::optional<std::string> CursesTerminal::openOn(std::FILE* input)
{
    std::setlocale(LC_ALL, "");
    // The program formats its readings with a decimal point whatever the
    // user's language: only the character set comes from the locale.
    std::setlocale(LC_NUMERIC, "C");
    utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') return std::string("the terminal type is not set (TERM)");
    // newterm keeps a block of memory when it fails on an unknown type; the
    // terminfo lookup alone does not, so an unknown type is caught here.
    int lookup = 0;
    if (setupterm(type, STDOUT_FILENO, &lookup) != OK) return terminalTypeProblem("is unknown (TERM)");
    del_curterm(cur_term);
    if (auto problem = terminalSizeSettingProblem(std::getenv("LINES"), std::getenv("COLUMNS"))) return problem;
    termios shellModes{};
    const bool modesKnown = tcgetattr(inputFd_, &shellModes) == 0;
    {
        SavedDispositions keep;
        screen_ = newterm(nullptr, stdout, input);
    }
    if (screen_ == nullptr) return terminalTypeProblem("is unknown (TERM)");
    if (!hasString("cup")) return terminalTypeProblem("cannot place the cursor (TERM)");
    setModes();
    if (modesKnown) prepareRestoreForFaults(shellModes, inputFd_);
    return std::nullopt;
}

void CursesTerminal::close()
{
    if (screen_ != nullptr) {
        forgetFatalRestore();
        endwin();
        delscreen(screen_);
        screen_ = nullptr;
    }
    if (ownInput_ != nullptr) std::fclose(ownInput_);
    ownInput_ = nullptr;
    inputFd_ = -1;
}

void CursesTerminal::suspend()
{
    if (screen_ != nullptr) endwin();
}

void CursesTerminal::resume()
{
    if (screen_ == nullptr) return;
    {
        SavedDispositions keep;
        doupdate();  // back to the program's modes and the alternate screen
    }
    keypad(stdscr, TRUE);  // endwin() took the terminal out of keypad-transmit mode
    adoptWindowSize();
}

void CursesTerminal::adoptWindowSize()
{
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return;
    resizeterm(size.ws_row, size.ws_col);
}

}  // namespace platform::terminal
