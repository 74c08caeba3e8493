// The log lines of the DXBASE, CNT1 and CNT8 imports: the current line, the
// columns of its layout and the conversion into the current contact. No
// screen: the import menu and its windows drive it.
#pragma once

namespace vorn {

// ---- state of one import -----------------------------------------------------
enum ImportKind { IMPORT_NONE, IMPORT_DXBASE, IMPORT_CNT1, IMPORT_CNT8 };

constexpr int LINE_BUFFER_SIZE = 100;   // columns of line_buffer
constexpr int LINE_READ_MAX = 99;       // characters taken by one read
constexpr int NO_COLUMN = 999;

struct ColumnMap {
    int time_column;
    int date_column;
    int band_column;
    int call_first_column;
    int call_end_column;  // one past the last character
    int mode_column;
    int report_column;
};

struct ImportLineState {
    ImportKind import_kind = IMPORT_NONE;
    // The current log line: always LINE_BUFFER_SIZE printable columns and a NUL.
    char line_buffer[LINE_BUFFER_SIZE + 1];
    ColumnMap column_map = {NO_COLUMN, NO_COLUMN, NO_COLUMN, NO_COLUMN, NO_COLUMN, NO_COLUMN, NO_COLUMN};
    char band_code[4] = "   ";
    int layout_variant = 0;  // 0 not recognised, 1 or 2
    char month_abbrev[4] = "   ";

    constexpr ImportLineState() : line_buffer{} {
        for (int i = 0; i < LINE_BUFFER_SIZE; ++i) line_buffer[i] = ' ';
    }
};
// Back to the start with `import_lines = {}`.
extern ImportLineState import_lines;

inline ImportKind &import_kind = import_lines.import_kind;
inline char (&line_buffer)[LINE_BUFFER_SIZE + 1] = import_lines.line_buffer;
inline ColumnMap &column_map = import_lines.column_map;
inline char (&band_code)[4] = import_lines.band_code;
inline int &layout_variant = import_lines.layout_variant;
inline char (&month_abbrev)[4] = import_lines.month_abbrev;

// ---- the shared pipeline -----------------------------------------------------
void clear_line_buffer();
void clear_column_map();
// Reads the next piece of the log (up to 99 characters of a line) into
// line_buffer; the line end, the columns past it, control characters and "$"
// read as blanks. False at the end of the file.
bool read_log_line();
void take_time();
void take_band();
void take_call_sign();
// The contact of the line in line_buffer, composed into record_buffer.
void compose_imported_contact();

// ---- the contest logs --------------------------------------------------------
// The layout detection on the first line in line_buffer: sets layout_variant
// and column_map, or leaves the variant 0.
void detect_cnt1_layout();
void detect_cnt8_layout();
void set_contest_defaults();
// The date and mode conversions of the detected layout.
void convert_contest_line();

// The DXBASE conversions of a marked line (date, card, mode, report).
void convert_dxbase_line();

}  // namespace vorn
