/*
 * Writes a buffer out in full over one descriptor, retrying after interrupted or short writes.
 */
#include "platform/files.h"

#include <unistd.h>

#include <cerrno>

namespace vorn {

bool write_all(int fd, const char *data, std::size_t size, std::size_t &done) {
    done = 0;
    while (done < size) {
        ssize_t put = ::write(fd, data + done, size - done);
        if (put < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as failure, so the loop cannot spin.
        if (put <= 0) return false;
        done += std::size_t(put);
    }
    return true;
}

bool write_all(int fd, const char *data, std::size_t size) {
    std::size_t done;
    return write_all(fd, data, size, done);
}

}  // namespace vorn
