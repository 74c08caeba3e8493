// The core of the label sort: the lines of a file image ordered by their
// first 24 bytes (file order among equal keys), and written out in that
// order with DOS line ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorn {

// One line of the image: its first 24 bytes, held big-endian in three words
// so that comparing the words compares the bytes, and where the line starts
// (with how many of the 24 bytes it has), which keeps lines with equal keys
// in file order.
struct SortEntry {
    std::uint64_t key[3];
    std::uint64_t where;  // start offset << 5 | key length (0 to 24)

    std::uint64_t offset() const { return where >> 5; }
    unsigned key_length() const { return unsigned(where & 31); }
};

// The entry of the line of `length` bytes (line end not counted) at `offset`.
SortEntry make_sort_entry(const char *image, std::uint64_t offset, std::size_t length);

// Sorts by key, then key length (a prefix comes first), then file order.
void sort_entries(std::vector<SortEntry> &entries);

// Writes the lines of `image` (`size` bytes, cut where the lines end) in
// the order of `entries`, each ended by CR LF, and makes them durable with
// fsync. False on any error.
bool write_lines_in_order(int fd, const char *image, std::size_t size, const std::vector<SortEntry> &entries);

}  // namespace vorn
