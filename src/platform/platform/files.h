// File helpers shared by the label file, the sort and the program file.
#pragma once

#include <cstddef>

namespace vorn {

// Writes all `size` bytes, going on after a short or interrupted write;
// false when a write failed. `done` says how many bytes went out.
bool write_all(int fd, const char *data, std::size_t size, std::size_t &done);
bool write_all(int fd, const char *data, std::size_t size);

}  // namespace vorn
