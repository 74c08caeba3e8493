// Fill-in forms: fields with picture templates over caller-owned buffers,
// edited on copies and validated when left and on acceptance.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/kit_internal.h"

namespace vorn {
namespace {

// One editable field. The buffer belongs to the caller and is written only on acceptance. accepts
// holds one character set per screen position, so its size is the field's width.
struct Field {
    int row, col;
    char *buffer;
    std::vector<std::string> accepts;  // per position; "*" any printable
    int conversion;
    int id;
    int entry_mode;
    Validator validate;
    std::string text;         // the edit copy
    std::string entry_text;   // as the cursor entered the field (Ctrl-R)
    bool changed = false;     // since the form started
    bool changed_here = false;  // since the cursor entered the field
    bool changed_at_entry = false;  // `changed` as the cursor entered (Ctrl-R)

    int width() const { return static_cast<int>(accepts.size()); }
};

// declared is the field count promised to form_begin; form_field refuses any beyond it.
struct FormDef {
    Attr field_attr, current_attr;
    int declared;
    std::vector<Field> fields;
};

enum class Stage { NONE, BEGUN };
// The form between form_begin and form_read.
struct FormBuild {
    // Guards the call order form_begin, then form_field and form_key_hook, then form_read;
    // form_read sets it back to NONE even when it fails.
    Stage stage = Stage::NONE;
    FormDef building;
    KeyReader key_reader = nullptr;
    int *last_key_out = nullptr;
};
// One build state for the whole file, reached through the reference aliases below; reset_forms
// clears all of it by assigning an empty value.
FormBuild form_build;
Stage &stage = form_build.stage;
FormDef &building = form_build.building;
KeyReader &key_reader = form_build.key_reader;
int *&last_key_out = form_build.last_key_out;

// Each picture position becomes the set of characters it accepts: letters, Y/N, digits, "*" for
// anything printable, a '<' list of the characters up to its '>', or any other character standing
// for itself.
std::vector<std::string> parse_picture(const char *picture) {
    std::vector<std::string> out;
    for (const char *p = picture; *p;) {
        const char *end = picture_position_end(p);
        switch (*p) {
        case '*':
            out.emplace_back("*");
            break;
        case 'A':
            out.emplace_back("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
            break;
        case 'Y':
            out.emplace_back("YNyn");
            break;
        case '#':
            out.emplace_back("0123456789");
            break;
        case '<':  // the list runs to its '>', or to the end when it has none
            out.emplace_back(p + 1, end > p + 1 && end[-1] == '>' ? end - 1 : end);
            break;
        default:
            out.emplace_back(1, *p);
            break;
        }
        p = end;
    }
    return out;
}

// Only printable ASCII is taken. A space is accepted at any position after the first whatever the
// set says, so text can be shortened; position 0 takes a space only when its set allows it.
bool accepts_at(const Field &f, int pos, unsigned char ch) {
    if (ch < 0x20 || ch > 0x7E) return false;
    if (ch == ' ' && pos > 0) return true;
    const std::string &set = f.accepts[static_cast<std::size_t>(pos)];
    return set == "*" || set.find(static_cast<char>(ch)) != std::string::npos;
}

// Reads at most width bytes, so the buffer need not end within the field, and pads with spaces.
// Edit copies are therefore always exactly width long, which delete_at and type rely on.
std::string padded(const char *buffer, int width) {
    std::string s(buffer, strnlen(buffer, static_cast<std::size_t>(width)));
    s.resize(static_cast<std::size_t>(width), ' ');
    return s;
}

class Runner {
public:
    Runner(FormDef def, int window, KeyReader reader, int *last_key)
        : f_(std::move(def)), window_(window), reader_(reader), last_key_(last_key) {}

    // Edit copies start from the buffers. The start field is the last one whose id matches, or the
    // first field when none does. The cursor state is restored whatever loop returns.
    int run(int start_id) {
        for (auto &field : f_.fields) {
            field.text = padded(field.buffer, field.width());
            field.entry_text = field.text;
        }
        cur_ = 0;
        for (std::size_t i = 0; i < f_.fields.size(); ++i)
            if (f_.fields[i].id == start_id) cur_ = i;
        int was_visible = cursor_hidden(1);
        int result = loop();
        cursor_hidden(was_visible);
        return result;
    }

private:
    FormDef f_;
    int window_;
    KeyReader reader_;
    int *last_key_;
    // cur_ indexes the field being edited, pos_ is the column within it, and insert_ is toggled by
    // Ins and cleared on entering a field.
    std::size_t cur_ = 0;
    int pos_ = 0;
    bool insert_ = false;

    Field &field() { return f_.fields[cur_]; }

    // The window is looked up by handle on each draw and nothing is drawn once it is gone. Only
    // the field at cur_ gets current_attr.
    void draw_field(std::size_t i) {
        auto *w = kit_detail::window_by_handle(window_);
        if (!w) return;
        const Field &fl = f_.fields[i];
        kit_detail::write_in(*w, fl.row, fl.col, fl.text.data(), fl.width(),
                             i == cur_ ? f_.current_attr : f_.field_attr);
    }

    void draw_all() {
        for (std::size_t i = 0; i < f_.fields.size(); ++i) draw_field(i);
    }

    void place_cursor() {
        auto *w = kit_detail::window_by_handle(window_);
        if (!w) return;
        w->crow = field().row;
        // Clamped because pos_ equals the width after the last position is typed.
        w->ccol = field().col + std::min(pos_, field().width() - 1);
        cursor_hidden(1);
    }

    // Runs the validator on a field; false (and the cursor placed) when refused.
    bool validate(std::size_t i) {
        Field &fl = f_.fields[i];
        if (!fl.validate) return true;
        std::vector<char> buf(fl.text.begin(), fl.text.end());
        buf.push_back('\0');
        int r = fl.validate(buf.data());
        fl.text = padded(buf.data(), fl.width());
        draw_field(i);
        if (r == 0) return true;
        // Refused at acceptance: the cursor enters that field afresh (insert
        // mode off, Ctrl-R back to this text).
        if (i != cur_) enter(i);
        pos_ = r < 1 || r > fl.width() ? 0 : r - 1;
        draw_all();
        return false;
    }

    void enter(std::size_t i) {
        cur_ = i;
        pos_ = 0;
        insert_ = false;
        field().entry_text = field().text;
        field().changed_here = false;
        field().changed_at_entry = field().changed;
    }

    // Leaves the current field for field i; false when its check refused.
    bool move_to(std::size_t i) {
        // The check runs only when the field changed since the cursor entered it, so passing
        // through untouched fields never calls their validators.
        if (field().changed_here && !validate(cur_)) return false;
        std::size_t old = cur_;
        enter(i);
        draw_field(old);
        draw_field(cur_);
        return true;
    }

    // Every field changed since the start is checked in order, stopping at the first refusal with
    // the cursor placed there. Buffers are written only after all checks pass, so a refusal leaves
    // all of them as they were.
    bool accept() {
        for (std::size_t i = 0; i < f_.fields.size(); ++i)
            if (f_.fields[i].changed && !validate(i)) return false;
        for (auto &fl : f_.fields) {
            if (!fl.changed) continue;
            // Each buffer receives width characters plus a terminator, so it must hold width + 1
            // bytes; unchanged fields are not written.
            std::memcpy(fl.buffer, fl.text.data(), fl.text.size());
            fl.buffer[fl.text.size()] = '\0';
        }
        return true;
    }

    void edited() {
        field().changed = true;
        field().changed_here = true;
    }

    void delete_at(int p) {
        std::string &t = field().text;
        // The text shifts left and a space is appended, keeping the width.
        t.erase(static_cast<std::size_t>(p), 1);
        t.push_back(' ');
        edited();
    }

    // Enter, or a filled last position: the next field, or acceptance in the last.
    bool advance() {
        if (cur_ + 1 < f_.fields.size()) {
            move_to(cur_ + 1);
            return false;
        }
        return accept();
    }

    void type(unsigned char ch) {
        Field &fl = field();
        // Upper-casing happens before the accept check, so with a "<ABC>" position a typed 'a'
        // becomes 'A' and is taken.
        if (fl.conversion & CONVERT_UPPER) ch = static_cast<unsigned char>(ascii_upper(ch));
        if (pos_ >= fl.width() || !accepts_at(fl, pos_, ch)) return;
        // In clear-first mode, the first character typed at column 0 of an untouched field blanks
        // the old text first.
        if (fl.entry_mode == ENTRY_CLEAR_FIRST && !fl.changed_here && !fl.changed && pos_ == 0)
            fl.text.assign(static_cast<std::size_t>(fl.width()), ' ');
        if (insert_) {
            // Inserting drops the last character, which is lost, to keep the width.
            fl.text.insert(static_cast<std::size_t>(pos_), 1, static_cast<char>(ch));
            fl.text.pop_back();
        } else {
            fl.text[static_cast<std::size_t>(pos_)] = static_cast<char>(ch);
        }
        edited();
        ++pos_;
    }

    int text_end() const {
        const std::string &t = f_.fields[cur_].text;
        // For a blank field, npos + 1 wraps to 0; for a full field the cap gives width - 1, the
        // last column.
        int end = static_cast<int>(t.find_last_not_of(' ') + 1);
        return std::min(end, static_cast<int>(t.size()) - 1);
    }

    // last_key receives the key that ended the form. Esc reloads the edit copies from the buffers
    // and sets cur_ past the end so every field redraws unhighlighted, then returns -1; acceptance
    // returns the current field's id.
    int finish(int key, bool accepted) {
        if (last_key_) *last_key_ = key;
        if (!accepted) {
            for (auto &fl : f_.fields) fl.text = padded(fl.buffer, fl.width());
            cur_ = f_.fields.size();  // no current field while restoring
            draw_all();
            kit_error = KE_ESC;
            return -1;
        }
        kit_error = KE_OK;
        return f_.fields[cur_].id;
    }

    int loop() {
        draw_all();
        for (;;) {
            place_cursor();
            int key = reader_ ? reader_() : get_key();
            const std::size_t n = f_.fields.size();
            Field &fl = field();
            switch (key) {
            case keys::ESC:
                return finish(key, false);
            case keys::CTRL_ENTER:
                if (accept()) return finish(key, true);
                break;
            case keys::ENTER:
                if (advance()) return finish(key, true);
                break;
            case keys::TAB:
            case keys::DOWN:
                // Tab and Down wrap from the last field to the first without accepting; n is never
                // zero, because form_read refuses an empty form.
                move_to((cur_ + 1) % n);
                break;
            case keys::SHIFT_TAB:
            case keys::UP:
                move_to((cur_ + n - 1) % n);
                break;
            case keys::CTRL_HOME:
                if (cur_ != 0) move_to(0);
                break;
            case keys::CTRL_END:
                if (cur_ != n - 1) move_to(n - 1);
                break;
            case keys::LEFT:
                if (pos_ > 0) --pos_;
                break;
            case keys::RIGHT:
                if (pos_ < fl.width() - 1) ++pos_;
                break;
            case keys::HOME:
                pos_ = 0;
                break;
            case keys::END:
                pos_ = text_end();
                break;
            case keys::INS:
                insert_ = !insert_;
                break;
            case keys::BACKSPACE:
                if (pos_ > 0) {
                    delete_at(--pos_);
                } else if (cur_ > 0 && move_to(cur_ - 1)) {
                    pos_ = text_end();
                }
                break;
            case keys::DEL:
                delete_at(pos_);
                break;
            case keys::CTRL_BACKSPACE:  // the word left of the cursor
                while (pos_ > 0 && fl.text[static_cast<std::size_t>(pos_ - 1)] == ' ') delete_at(--pos_);
                while (pos_ > 0 && fl.text[static_cast<std::size_t>(pos_ - 1)] != ' ') delete_at(--pos_);
                break;
            case keys::CTRL_T:  // the word at and right of the cursor
                while (pos_ < fl.width() && fl.text[static_cast<std::size_t>(pos_)] != ' ' &&
                       fl.text.find_first_not_of(' ', static_cast<std::size_t>(pos_)) != std::string::npos)
                    delete_at(pos_);
                // Stops once only spaces remain from the cursor on, since each deletion appends a
                // space and the test would otherwise never fail.
                while (fl.text.find_first_not_of(' ', static_cast<std::size_t>(pos_)) != std::string::npos &&
                       fl.text[static_cast<std::size_t>(pos_)] == ' ')
                    delete_at(pos_);
                break;
            case keys::CTRL_U:
                std::fill(fl.text.begin() + pos_, fl.text.end(), ' ');
                edited();
                break;
            case keys::CTRL_R:
                // Restores the text and both change flags as they were when the cursor entered.
                fl.text = fl.entry_text;
                fl.changed_here = false;
                fl.changed = fl.changed_at_entry;
                pos_ = 0;
                break;
            case keys::CTRL_Y:
                std::fill(fl.text.begin() + pos_, fl.text.end(), ' ');
                edited();
                // Later fields are blanked and marked changed, so acceptance writes them back
                // empty.
                for (std::size_t i = cur_ + 1; i < n; ++i) {
                    auto &later = f_.fields[i];
                    later.text.assign(static_cast<std::size_t>(later.width()), ' ');
                    later.changed = true;
                    draw_field(i);
                }
                break;
            case keys::MOUSE_CLICK:
                click();
                break;
            default: {
                // Only the low byte counts as a character. Filling the last position advances as
                // Enter does, which may accept the form.
                unsigned char ch = static_cast<unsigned char>(key & 0xFF);
                if (ch < 0x20 || ch > 0x7E) break;
                type(ch);
                draw_field(cur_);
                if (pos_ >= field().width() && advance()) return finish(key, true);
                break;
            }
            }
            // Redrawn after every key so the current field shows its new text.
            draw_field(cur_);
        }
    }

    void click() {
        auto *w = kit_detail::window_by_handle(window_);
        if (!w) return;
        // Converts the screen cell into coordinates inside the window. A click on another field
        // moves there only if the current field's check passes; clicks outside every field do
        // nothing.
        int r = mouse_click_row - w->itop(), c = mouse_click_col - w->ileft();
        for (std::size_t i = 0; i < f_.fields.size(); ++i) {
            const Field &fl = f_.fields[i];
            if (fl.row == r && c >= fl.col && c < fl.col + fl.width()) {
                if (i == cur_ || move_to(i)) pos_ = c - fl.col;
                return;
            }
        }
    }
};

}  // namespace

namespace kit_detail {
void reset_forms() { form_build = {}; }
}  // namespace kit_detail

int form_begin(Attr field_attr, Attr current_attr, int field_count) {
    // A second form_begin before form_read is refused, and an active window is required.
    if (stage == Stage::BEGUN) return kit_error = KE_FORM_TWICE, -1;
    if (!kit_detail::active()) return kit_error = KE_NO_WINDOW, -1;
    building = FormDef{field_attr, current_attr, field_count, {}};
    stage = Stage::BEGUN;
    key_reader = nullptr;
    last_key_out = nullptr;
    kit_error = KE_OK;
    return 0;
}

int form_field(int row, int col, FormBuffer field, int conversion, int id, int entry_mode, Validator validate,
               int) {
    if (stage != Stage::BEGUN) return kit_error = KE_FORM_NO_BEGIN, -1;
    if (static_cast<int>(building.fields.size()) >= building.declared) return kit_error = KE_TOO_MANY_FIELDS, -1;
    // The trailing unnamed argument is ignored; a picture with no positions is refused with
    // KE_POSITION.
    Field f{row, col, field.buffer(), parse_picture(field.picture()), conversion, id, entry_mode, validate, {}, {}};
    if (f.accepts.empty()) return kit_error = KE_POSITION, -1;
    building.fields.push_back(std::move(f));
    kit_error = KE_OK;
    return 0;
}

int form_key_hook(KeyReader reader, int *last_key) {
    if (stage != Stage::BEGUN) return kit_error = KE_FORM_NO_BEGIN, -1;
    // reader replaces get_key for this form, and last_key receives the key that ends it;
    // form_begin clears both.
    key_reader = reader;
    last_key_out = last_key;
    kit_error = KE_OK;
    return 0;
}

int form_read(int start_id) {
    if (stage != Stage::BEGUN) return kit_error = KE_FORM_NO_BEGIN, -1;
    // The definition is moved out and the stage reset before the checks, so a failed read needs a
    // fresh form_begin. The form runs in whichever window is active at this point.
    FormDef def = std::move(building);
    stage = Stage::NONE;
    if (def.fields.empty()) return kit_error = KE_NO_FIELDS, -1;
    if (!kit_detail::active()) return kit_error = KE_NO_WINDOW, -1;
    Runner runner(std::move(def), kit_detail::active()->handle, key_reader, last_key_out);
    return runner.run(start_id);
}

}  // namespace vorn
