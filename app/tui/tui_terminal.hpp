// The terminal itself (curses, kept to this one pair of files: its macros clash with ordinary
// names such as scroll): curses mode while it lives, keys without waiting, and a grid shown by
// writing only the cells that changed since the last one.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "tui_view.hpp"

namespace gw::tui {

enum class Key { Char, Up, Down, Left, Right, Enter, Resize };
struct KeyPress {
    Key key = Key::Char;
    int ch = 0;  // the character, for Key::Char
};

class Terminal {
  public:
    // Curses mode on the process's terminal; null with `error` set when it cannot be driven.
    static std::unique_ptr<Terminal> open(std::string& error);
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Whether the terminal takes UTF-8 (the character type of the environment's locale).
    bool utf8() const { return utf8_; }
    // The next key typed, without waiting; empty when none is waiting.
    std::optional<KeyPress> next_key();
    int columns() const;
    int rows() const;
    void show(const Grid& grid);

  private:
    Terminal(void* screen, bool utf8);
    void* screen_;
    bool utf8_;
    Grid last_{0, 0};
};

}  // namespace gw::tui
