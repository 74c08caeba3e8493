/*
 * Turns tmux's captured pane text, with its escape sequences, into rows of cells, and drives a
 * private tmux server through shell command lines. The capture is decoded from UTF-8 to code
 * points, and then walked once. A newline starts a row, SO and SI toggle the line-drawing set, and
 * each CSI ending in "m" updates a Pen. Every other character becomes a cell copied from that pen.
 * TmuxSession routes each command through tmux() on its own socket, and the later calls target the
 * session "vorn" that start() creates.
 */
#include "tmux_session.h"

#include "platform/cp437.h"
#include "process.h"

namespace vorn::test {
namespace {

std::u32string decode_utf8(const std::string &s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char b = s[i];
        // The lead byte alone sets the continuation count, and the mask keeps its payload bits: C3
        // A9 gives n=1, 0xC3&0x1F=3, then (3<<6)|0x29=0xE9. A sequence cut short at the end keeps
        // the bits read so far.
        int n = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        char32_t c = n == 0 ? b : b & (0x3F >> n);
        for (int k = 1; k <= n && i + k < s.size(); ++k) c = (c << 6) | (s[i + k] & 0x3F);
        out += c;
        i += n + 1;
    }
    return out;
}

// The pen after one SGR sequence (the text between ESC "[" and "m").
struct Pen {
    PaneCell cell;
    std::string fg = "default", bg = "default", flags;
};

// Parameters split on ";" or ":", and an empty one counts as 0, so a bare ESC[m is a reset.
void apply_sgr(Pen &pen, const std::u32string &params) {
    std::vector<int> p;
    int value = 0;
    for (char32_t c : params) {
        if (c == U';' || c == U':') {
            p.push_back(value);
            value = 0;
        } else {
            value = value * 10 + static_cast<int>(c - U'0');
        }
    }
    p.push_back(value);
    PaneCell &cell = pen.cell;
    for (std::size_t k = 0; k < p.size(); ++k) {
        const int v = p[k];
        if (v == 0) {
            cell = PaneCell{};
            pen.fg = pen.bg = "default";
            pen.flags.clear();
        } else if ((v == 38 || v == 48) && k + 2 < p.size() && p[k + 1] == 5) {
            (v == 38 ? cell.fg : cell.bg) = p[k + 2];
            (v == 38 ? pen.fg : pen.bg) = "256:" + std::to_string(p[k + 2]);
            k += 2;
        } else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97) || v == 39) {
            // Bright codes map to colours 8–15: 93 gives 11.
            cell.fg = v == 39 ? -1 : v >= 90 ? v - 90 + 8 : v - 30;
            pen.fg = std::to_string(v);
        } else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107) || v == 49) {
            cell.bg = v == 49 ? -1 : v >= 100 ? v - 100 + 8 : v - 40;
            pen.bg = std::to_string(v);
        } else {
            if (v == 1) cell.bold = true;
            else if (v == 22) cell.bold = false;
            else if (v == 5) cell.blink = true;
            else if (v == 25) cell.blink = false;
            // Every other code is kept in the style as text, so "1" appends "1,".
            pen.flags += std::to_string(v) + ",";
        }
    }
    // The style is rebuilt after each sequence, so it always matches the pen.
    cell.style = pen.fg + "/" + pen.bg + "/" + pen.flags;
}

}  // namespace

Pane::Pane(const std::string &captured) {
    Pen pen;
    bool shifted = false;
    // There is always one row to begin with, so text without a newline still fills row 0, and a
    // trailing newline leaves an empty last row.
    rows_.emplace_back();
    const std::u32string text = decode_utf8(captured);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\n') {
            rows_.emplace_back();
        } else if (text[i] == U'\x0e' || text[i] == U'\x0f') {
            shifted = text[i] == U'\x0e';
        } else if (text[i] == U'\x1b' && i + 1 < text.size() && text[i + 1] == U'[') {
            std::size_t end = i + 2;
            while (end < text.size() && !(text[end] >= U'@' && text[end] <= U'~')) ++end;
            if (end < text.size() && text[end] == U'm') apply_sgr(pen, text.substr(i + 2, end - i - 2));
            i = end;
        } else {
            PaneCell cell = pen.cell;
            cell.ch = text[i];
            cell.line_drawing = shifted;
            rows_.back().push_back(cell);
        }
    }
}

PaneCell Pane::at(int row, int col) const {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
    const auto &r = rows_[row];
    // Cells past a row's end, or outside the rows, read as default spaces, so text() pads to len.
    return col < static_cast<int>(r.size()) ? r[col] : PaneCell{};
}

std::u32string Pane::text(int row, int col, int len) const {
    std::u32string out;
    for (int c = col; c < col + len; ++c) out += at(row, c).ch;
    return out;
}

std::string Pane::utf8(int row, int col, int len) const {
    std::string out;
    if (row < 0 || row >= static_cast<int>(rows_.size())) return out;
    const auto &r = rows_[row];
    // Unlike text(), this stops at the row's end and adds no padding.
    for (int c = col; c < col + len && c < static_cast<int>(r.size()); ++c) append_utf8(out, r[c].ch);
    return out;
}

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::string::size_type begin = 0;
    // Using <= emits the part after the last newline even when it is empty: "a\n" gives {"a",""},
    // and "" gives {""}.
    while (begin <= text.size()) {
        auto end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

void TmuxSession::start(const std::string &command, int cols, int rows, const std::string &config) const {
    run("-f " + shell_quoted(config) + " new-session -d -s vorn -x " + std::to_string(cols) + " -y " +
        std::to_string(rows) + " " + shell_quoted(command));
}

std::string TmuxSession::tmux(const std::string &args) const { return "tmux -S " + shell_quoted(socket_) + " " + args; }

// Stderr is discarded, so a failing command just returns whatever reached stdout.
std::string TmuxSession::run(const std::string &args) const { return command_output(tmux(args) + " 2>/dev/null"); }

std::string TmuxSession::capture(bool with_styles) const {
    return run(std::string("capture-pane -p ") + (with_styles ? "-e " : "") + "-t vorn");
}

// The keys are not quoted, so several space-separated tmux key names can be sent in one call.
// type() uses -l to send its text literally.
void TmuxSession::send_keys(const std::string &keys) const { run("send-keys -t vorn " + keys); }

void TmuxSession::type(const std::string &text) const { run("send-keys -t vorn -l " + shell_quoted(text)); }

// The destructor calls this too.
void TmuxSession::kill_server() const { run("kill-server"); }

bool tmux_available() { return command_available("tmux"); }

}  // namespace vorn::test
