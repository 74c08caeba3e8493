// The log as the import reads it: pieces of up to 99 characters wherever the
// reader's blocks end, and the columns of line_buffer cleaned of what must
// not reach a label.
#include <cstring>
#include <string>
#include <vector>

#include "import/import.h"
#include "import_fixture.h"
#include "labels/label_file_ops.h"
#include "labels/labels.h"

namespace vorn::test {
namespace {

using LogPieces = ImportTest;

// The pieces of a log by the rule, worked out on the whole text: CR LF is a
// line end like LF, Ctrl-Z ends the text, each line (its LF counted) goes in
// pieces of 99, and an LF left alone after a full piece only closes it.
std::vector<std::string> expected_pieces(const std::string &bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\x1A'; ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text += bytes[i];
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t lf = text.find('\n', start);
        std::size_t end = lf == std::string::npos ? text.size() : lf + 1;
        for (std::size_t at = start; at < end; at += 99) {
            std::string piece = text.substr(at, std::min<std::size_t>(99, end - at));
            if (piece == "\n" && at > start) continue;
            pieces.push_back(piece);
        }
        start = end;
    }
    return pieces;
}

std::vector<std::string> pieces_read(const std::string &name) {
    std::strcpy(import_file_name, name.c_str());
    open_import_file();
    std::vector<std::string> pieces;
    char buffer[LINE_READ_MAX + 1];
    for (int length; (length = read_import_piece(buffer, LINE_READ_MAX)) > 0;) pieces.emplace_back(buffer, length);
    close_import_file();
    return pieces;
}

TEST_F(LogPieces, PiecesOfLongLinesAcrossTheReaderBlocks) {
    // Lines around the 99-character limit, with LF or CR LF, a NUL inside a
    // full piece and a CR as the 100th character, put so that each of their
    // ends falls on, just before and just after the end of the reader's
    // first megabyte.
    const std::string tail = std::string(98, 'a') + "\r\n" + std::string(99, 'b') + "\n" + std::string(99, 'c') +
                             "\r\n" + std::string(100, 'd') + "\n" + std::string(50, 'e') + '\0' +
                             std::string(48, 'e') + "\r\n" + std::string(99, 'f') + "\r" + std::string(5, 'f') +
                             "\r\n" + std::string(198, 'g') + "\r\n\r\n" + std::string(199, 'h') + "\nend";
    const std::string filler = std::string(60, 'z') + "\r\n";
    for (std::size_t before = 1; before <= 320; before += 7) {
        SCOPED_TRACE(before);
        std::string bytes;
        while (bytes.size() + filler.size() < (1u << 20) - before) bytes += filler;
        bytes += std::string((1u << 20) - before - bytes.size(), 'y') + "\r\n" + tail + "\x1A" + "after";
        write_file("BIG.RES", bytes);
        const std::vector<std::string> got = pieces_read("BIG.RES"), want = expected_pieces(bytes);
        // The first piece that differs, rather than some seventeen thousand.
        std::size_t i = 0;
        while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
        ASSERT_EQ(i < got.size() ? got[i] : "(none)", i < want.size() ? want[i] : "(none)") << "piece " << i;
    }
}

TEST_F(LogPieces, ColumnsCleanedOfControlsDollarAndDel) {
    // Every byte value at each place of the first two eight-column groups;
    // only controls, DEL and "$" become blanks, and the columns past the line
    // are blanks.
    std::string bytes;
    std::vector<std::pair<int, unsigned char>> placed;
    for (int value = 1; value < 256; ++value) {
        if (value == '\n' || value == '\r' || value == 0x1A) continue;
        for (int column = 0; column < 16; column += 3) {
            std::string line(20, 'A');
            line[std::size_t(column)] = static_cast<char>(value);
            bytes += line + "\r\n";
            placed.emplace_back(column, static_cast<unsigned char>(value));
        }
    }
    bytes += std::string(10, 'A') + '\0' + "BC\r\n";
    write_file("BYTES.RES", bytes);
    std::strcpy(import_file_name, "BYTES.RES");
    open_import_file();
    for (const auto &[column, value] : placed) {
        ASSERT_TRUE(read_log_line());
        const bool unfit = value < 0x20 || value == 0x7F || value == '$';
        std::string expected(20, 'A');
        expected[std::size_t(column)] = unfit ? ' ' : static_cast<char>(value);
        expected += std::string(LINE_BUFFER_SIZE - 20, ' ');
        ASSERT_EQ(std::string(line_buffer), expected) << "byte " << int(value) << " at column " << column;
    }
    ASSERT_TRUE(read_log_line());
    EXPECT_EQ(std::string(line_buffer), std::string(10, 'A') + " BC" + std::string(LINE_BUFFER_SIZE - 13, ' '));
    EXPECT_FALSE(read_log_line());
    close_import_file();
}

}  // namespace
}  // namespace vorn::test
