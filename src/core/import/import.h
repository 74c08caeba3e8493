// The log lines of the DXBASE, CNT1 and CNT8 imports: the current line, the
// columns of its layout and the conversion into the current contact. No
// screen: the import menu and its windows drive it.
#pragma once

namespace vorn {

// ---- state of one import -----------------------------------------------------
enum ImportKind { IMPORT_NONE, IMPORT_DXBASE, IMPORT_CNT1, IMPORT_CNT8 };
extern ImportKind import_kind;

constexpr int LINE_BUFFER_SIZE = 100;   // columns of line_buffer
constexpr int LINE_READ_MAX = 99;       // characters taken by one read
constexpr int NO_COLUMN = 999;
// The current log line: always LINE_BUFFER_SIZE printable columns and a NUL.
extern char line_buffer[LINE_BUFFER_SIZE + 1];

struct ColumnMap {
    int time_column;
    int date_column;
    int band_column;
    int call_first_column;
    int call_end_column;  // one past the last character
    int mode_column;
    int report_column;
};
extern ColumnMap column_map;

extern char band_code[4];
extern int layout_variant;  // 0 not recognised, 1 or 2
extern char month_abbrev[4];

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

void import_lines_reset_state();

}  // namespace vorn
