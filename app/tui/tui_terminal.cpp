/*
 * Drives a curses screen. open() refuses anything but a terminal and creates the screen, the
 * constructor sets its modes, and the destructor gives the terminal back. next_key() hands out
 * waiting keys one at a time, and show() compares a finished Grid with last_, the copy of the
 * previous one, and writes only the differences. Inks stay abstract until attributes() turns them
 * into colour pairs, whose numbers must match those the constructor registers.
 */
#include "tui_terminal.hpp"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

// Last: curses defines macros that would clash with the headers above.
#include <curses.h>

namespace gw::tui {

namespace {

// Without colours each pair becomes 0, so only bold, dim and reverse are left to tell inks apart;
// that is why Title falls back to reverse video.
attr_t attributes(Ink ink) {
    const bool colour = has_colors();
    auto pair = [&](short n) { return colour ? static_cast<attr_t>(COLOR_PAIR(n)) : attr_t{0}; };
    switch (ink) {
        case Ink::Plain:
            return A_NORMAL;
        case Ink::Dim:
            return A_DIM;
        case Ink::Title:
            return colour ? pair(6) : A_REVERSE;
        case Ink::Selected:
            return A_REVERSE | A_BOLD;
        case Ink::Wall:
            return pair(1);
        case Ink::Low:
            return pair(2);
        case Ink::Zombie:
            return pair(3) | A_BOLD;
        case Ink::Dead:
            return pair(3) | A_DIM;
        case Ink::Player:
            return pair(4) | A_BOLD;
        case Ink::Bar:
            return pair(5);
        case Ink::Warn:
            return pair(2) | A_BOLD;
        case Ink::Ally:
            return pair(7) | A_BOLD;
        case Ink::Enemy:
            return pair(8) | A_BOLD;
    }
    return A_NORMAL;
}

}  // namespace

std::unique_ptr<Terminal> Terminal::open(std::string& error) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        error = "standard input and output must be a terminal";
        return nullptr;
    }
    // Only the character type: ncursesw needs it for UTF-8, and nothing else of the C library
    // (number formats above all) may follow the environment's locale.
    std::setlocale(LC_CTYPE, "");
    // Asked after setlocale, since nl_langinfo reports on the locale in force; before it, the
    // answer would be that of the C locale.
    const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    // newterm returns null where initscr would end the process, so the caller gets an error text
    // instead.
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (!screen) {
        const char* term = std::getenv("TERM");
        error = std::string("cannot drive the terminal (TERM=") + (term ? term : "unset") + ")";
        return nullptr;
    }
    return std::unique_ptr<Terminal>(new Terminal(screen, utf8));
}

Terminal::Terminal(void* screen, bool utf8) : screen_(screen), utf8_(utf8) {
    set_term(static_cast<SCREEN*>(screen_));
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    // getch then returns ERR at once when no key waits, which next_key() turns into an empty
    // result.
    nodelay(stdscr, TRUE);
    // Milliseconds to wait after an escape byte for the rest of a key sequence.
    set_escdelay(25);
    curs_set(0);
    if (has_colors()) {
        start_color();
        // Makes -1 in the pairs below mean the terminal's own background.
        use_default_colors();
        init_pair(1, COLOR_WHITE, -1);          // walls
        init_pair(2, COLOR_YELLOW, -1);         // low cover, warnings
        init_pair(3, COLOR_RED, -1);            // zombies
        init_pair(4, COLOR_GREEN, -1);          // the player
        init_pair(5, COLOR_CYAN, -1);           // bars
        init_pair(6, COLOR_BLACK, COLOR_CYAN);  // title bar
        init_pair(7, COLOR_BLUE, -1);           // allies
        init_pair(8, COLOR_MAGENTA, -1);        // hostile NPCs
    }
}

Terminal::~Terminal() {
    // The terminal's modes are restored while the screen still exists; delscreen then frees it.
    endwin();
    delscreen(static_cast<SCREEN*>(screen_));
}

std::optional<KeyPress> Terminal::next_key() {
    const int ch = getch();
    switch (ch) {
        case ERR:
            return std::nullopt;
        case KEY_UP:
            return KeyPress{Key::Up};
        case KEY_DOWN:
            return KeyPress{Key::Down};
        case KEY_LEFT:
            return KeyPress{Key::Left};
        case KEY_RIGHT:
            return KeyPress{Key::Right};
        case KEY_ENTER:
        case '\n':
        case '\r':
            return KeyPress{Key::Enter};
        case KEY_RESIZE:
            return KeyPress{Key::Resize};
        default:
            return KeyPress{Key::Char, ch};
    }
}

int Terminal::columns() const {
    return getmaxx(stdscr);
}

int Terminal::rows() const {
    return getmaxy(stdscr);
}

void Terminal::show(const Grid& grid) {
    // last_ starts as 0 by 0, so the first non-empty grid, like a resize, counts as fresh and is
    // written in full.
    const bool fresh = grid.width() != last_.width() || grid.height() != last_.height();
    if (fresh) {
        erase();
        clearok(stdscr, TRUE);
    }
    for (int y = 0; y < grid.height(); ++y)
        for (int x = 0; x < grid.width(); ++x) {
            const Cell& c = grid.at(x, y);
            if (!fresh && c == last_.at(x, y)) continue;
            attrset(attributes(c.ink));
            mvaddstr(y, x, c.glyph.data());
        }
    attrset(A_NORMAL);
    wnoutrefresh(stdscr);
    doupdate();
    last_ = grid;
}

}  // namespace gw::tui
