/*
 * Wraps each label and import file operation so that a failure ends the program through
 * fatal_error with the FileError's own number. Callers get nothing back to check, and each step
 * after a call may take its success as given.
 */
#include "labels/label_file_ops.h"

#include "screen/screen.h"

namespace vorn {

void fatal_if_failed(FileError error) {
    if (error != FileError::NONE) fatal_error(static_cast<int>(error));
}

bool label_file_exists() {
    bool exists;
    fatal_if_failed(probe_label_file(exists));
    return exists;
}

void open_label_file_append() { fatal_if_failed(label_file_open_append()); }
void open_label_file_read() { fatal_if_failed(label_file_open_read()); }
void append_label_record() { fatal_if_failed(label_file_append()); }
void flush_label_file() { fatal_if_failed(label_file_flush()); }
void close_label_file() { fatal_if_failed(label_file_close()); }
void close_import_file() { fatal_if_failed(import_file_close()); }

}  // namespace vorn
