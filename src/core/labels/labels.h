// The current contact, the label record and its composition, the vocabulary
// tables, the label file and the import file, and the sort. No screen: a
// failed file operation comes back as a value for the caller to report.
#pragma once

#include <cstdio>

namespace vorn {

// The one current contact: fixed-width, blank-padded, NUL-terminated fields.
struct QsoEntry {
    char call_sign[16];
    char mhz[8];
    char mode_letter[2];
    char mode_name[10];
    char rst[3];
    char time_utc[5];
    char day[3];
    char month[3];
    char year[5];  // four digits
    char qsl[2];
    char swl[2];
    short month_number;
};

constexpr int RECORD_BUFFER_SIZE = 250;

struct LabelState {
    QsoEntry qso = {};
    // Values derived by compose_label.
    char label_header[25] = {};
    char band_text[16] = {};
    char tone_digit[2] = {};
    char record_buffer[RECORD_BUFFER_SIZE + 2] = {};
    bool labels_sorted = false;
    bool import_file_missing = false;
    char import_file_name[81] = {};
};
extern LabelState label_state;

inline QsoEntry &qso = label_state.qso;
inline char (&label_header)[25] = label_state.label_header;
inline char (&band_text)[16] = label_state.band_text;
inline char (&tone_digit)[2] = label_state.tone_digit;
inline char (&record_buffer)[RECORD_BUFFER_SIZE + 2] = label_state.record_buffer;
inline bool &labels_sorted = label_state.labels_sorted;
inline bool &import_file_missing = label_state.import_file_missing;
inline char (&import_file_name)[81] = label_state.import_file_name;

struct ModeEntry {
    char code;
    const char *name;
};
constexpr int MODE_COUNT = 29;
extern const ModeEntry mode_table[MODE_COUNT];

struct BandEntry {
    const char *band_name;  // three characters, blank padded
    const char *mhz_text;
};
constexpr int BAND_COUNT = 28;
extern const BandEntry band_table[BAND_COUNT];

constexpr int BAND_WORD_COUNT = 8;
extern const char *const accepted_band_words[BAND_WORD_COUNT];

struct MhzRange {
    float lowest;
    float highest;
};
constexpr int MHZ_RANGE_COUNT = 14;
extern const MhzRange mhz_ranges[MHZ_RANGE_COUNT];

void compose_label();
void make_sort_key();
// A two-character year from a log as four digits: 45-99 -> 19yy,
// 00-44 -> 20yy; anything not two digits keeps "19" before it.
void expand_two_digit_year(const char two[2], char out[5]);

// ---- the label file ----------------------------------------------------------
// A failed operation on the label file or the log being imported: the
// number of the program's file error that reports it.
enum class FileError : int {
    NONE = 0,
    OPEN_APPEND = 6,
    OPEN_READ = 7,
    WRITE = 8,
    CLOSE = 9,
    CLOSE_LOG = 10,
};

// Only a regular file (or a link to one) is a label file: anything else is
// never opened, deleted or replaced as one. `exists` is false when there is
// none.
[[nodiscard]] FileError probe_label_file(bool &exists);
bool regular_file(const char *name);

// Opening for appending ends the file cleanly first: trailing Ctrl-Z bytes
// go, and a last line without its line end gets one. Opening closes the
// file first.
[[nodiscard]] FileError label_file_open_append();
[[nodiscard]] FileError label_file_open_read();
// Appends record_buffer.
[[nodiscard]] FileError label_file_append();
// Writes out the labels appended so far (before any wait for a key).
[[nodiscard]] FileError label_file_flush();
[[nodiscard]] FileError label_file_close();
// Reads the next record into record_buffer the way a DOS text read does:
// a whole line of up to 248 characters with its line end, or the next 249
// characters of a longer one. CR LF and LF end a line, Ctrl-Z ends the file.
// Returns false at the end of the file.
bool read_label_record();

// Sets import_file_missing when import_file_name cannot be opened.
void open_import_file();
[[nodiscard]] FileError import_file_close();
// Reads up to `max` characters of the next log line into `buffer` (its line
// feed included when it fits) and terminates it; false at the end.
bool read_import_line(char *buffer, int max);
// The same read, giving the number of characters read (NULs inside the line
// included; 0 at the end), so that the caller need not look for the end.
int read_import_piece(char *buffer, int max);
void rewind_import_file();

// The sort without the screen: the lines of VORN.LBL are sorted stably by
// their first 24 bytes into VORN.TMP, VORN.BAK gets the old file's bytes,
// and VORN.TMP replaces VORN.LBL in one rename. `step` (may be null) is
// called before each of the four stages: read, sort, write, backup and
// rename. False when it failed; VORN.LBL is then unchanged and VORN.TMP gone.
using SortStep = void (*)();
bool sort_label_file(SortStep step);

// Forgets the open label and log files without writing what they hold, and
// brings label_state back to its start.
void labels_reset_state();

}  // namespace vorn
