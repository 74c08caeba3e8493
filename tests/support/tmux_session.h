// Real terminals for the tests: a tmux server of the test's own, and the
// one reader of what its pane shows.
#pragma once

#include <string>
#include <vector>

namespace vorn::test {

// One cell of a pane captured with its escapes (capture-pane -e).
struct PaneCell {
    char32_t ch = U' ';
    int fg = -1;  // curses colour number; -1 the terminal's default
    int bg = -1;
    bool blink = false;
    bool bold = false;
    bool line_drawing = false;  // from the terminal's alternate set (SO ... SI)
    // The codes in force, as "foreground/background/other codes,": "33/44/1,",
    // "default/default/", "256:16/256:231/".
    std::string style = "default/default/";
};

// A captured pane, cell by cell; also reads a single line of it. SO and SI
// switch the character set and take no cell.
class Pane {
public:
    explicit Pane(const std::string &captured);

    PaneCell at(int row, int col) const;
    std::u32string text(int row, int col, int len) const;
    // The characters of columns [col, col + len) of a row, as UTF-8.
    std::string utf8(int row, int col, int len) const;
    int rows() const { return static_cast<int>(rows_.size()); }

private:
    std::vector<std::vector<PaneCell>> rows_;
};

// The lines of a text (the last one may be empty).
std::vector<std::string> lines_of(const std::string &text);

// A tmux server of its own, at a socket path of the test's; the server is
// ended with the object. Its one session is named "vorn".
class TmuxSession {
public:
    explicit TmuxSession(std::string socket_path) : socket_(std::move(socket_path)) {}
    ~TmuxSession() { kill_server(); }
    TmuxSession(const TmuxSession &) = delete;
    TmuxSession &operator=(const TmuxSession &) = delete;

    // Starts the session detached, running a shell command line in a pane
    // of cols x rows, with the given configuration file.
    void start(const std::string &command, int cols, int rows, const std::string &config = "/dev/null") const;
    // A tmux command line for this server.
    std::string tmux(const std::string &args) const;
    // Runs a tmux command against this server; its output (errors dropped).
    std::string run(const std::string &args) const;
    // The pane's text; with styles, with its escapes (for Pane).
    std::string capture(bool with_styles = false) const;
    Pane pane() const { return Pane(capture(true)); }
    // Keys by tmux name ("Enter", "C-c", "q"); literal text as typed.
    void send_keys(const std::string &keys) const;
    void type(const std::string &text) const;
    void kill_server() const;

private:
    std::string socket_;
};

bool tmux_available();

}  // namespace vorn::test
