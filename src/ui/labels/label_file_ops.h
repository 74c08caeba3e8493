// The label and log file operations as the full-screen program (and the
// command line) use them: a failure ends the program with its file error.
#pragma once

#include "labels/labels.h"

namespace vorn {

// Ends the program with the file error when there is one.
void fatal_if_failed(FileError error);

// False when there is no label file.
bool label_file_exists();
void open_label_file_append();
void open_label_file_read();
void append_label_record();
void flush_label_file();
void close_label_file();
void close_import_file();

}  // namespace vorn
