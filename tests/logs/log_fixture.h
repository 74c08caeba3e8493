// Shared set-up for the log import tests: the settings block's own label
// lines, logs written into the scratch folder, and the labels they made.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_screens.h"
#include "harness.h"
#include "labels/label_file_ops.h"
#include "labels/labels.h"
#include "logs/logs.h"

namespace vorn::test {

// One label record split into its six fields.
inline std::vector<std::string> fields_of(const std::string &record) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t end; (end = record.find('$', start)) != std::string::npos; start = end + 1)
        fields.push_back(record.substr(start, end - start));
    fields.push_back(record.substr(start));
    return fields;
}

inline std::string fixture(const std::string &name) {
    std::ifstream in(std::string(VORN_SOURCE_DIR) + "/tests/logs/fixtures/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class LogTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        apply_options();
        load_user_lines();
    }

    struct Result {
        ImportCounts counts;
        std::string messages;  // what went to stderr
    };

    // Imports one log written under `name` with `bytes`, as `vorn import` does.
    Result import(const std::string &name, const std::string &bytes, ImportOptions options = {}) {
        write_file(name, bytes);
        Result result;
        DuplicateIndex index;
        EXPECT_TRUE(index_label_file(index));
        int fd = ::open(name.c_str(), O_RDONLY);
        EXPECT_GE(fd, 0);
        ByteSource source(fd);
        LogFormat format = detect_log_format(source, name);
        EXPECT_NE(format, LogFormat::UNKNOWN) << name;
        char *text = nullptr;
        std::size_t size = 0;
        std::FILE *messages = open_memstream(&text, &size);
        bool open = false;
        import_log(source, format, name.c_str(), options, index, open, result.counts, messages);
        std::fclose(messages);
        result.messages.assign(text, size);
        std::free(text);
        ::close(fd);
        if (open) close_label_file();
        return result;
    }

    // The records of VORN.LBL without their line ends; every one must be
    // a whole record: six fields and CR LF.
    std::vector<std::string> labels() const {
        std::vector<std::string> records;
        std::string file = file_exists("VORN.LBL") ? read_file("VORN.LBL") : "";
        std::size_t start = 0;
        for (std::size_t end; (end = file.find("\r\n", start)) != std::string::npos; start = end + 2) {
            records.push_back(file.substr(start, end - start));
            EXPECT_EQ(fields_of(records.back()).size(), 6u) << records.back();
        }
        EXPECT_EQ(start, file.size()) << "VORN.LBL ends in a half record";
        return records;
    }

    // The record whose line 1 is `call`; empty when none is.
    std::vector<std::string> label_for(const std::string &call) const {
        for (const std::string &record : labels()) {
            auto fields = fields_of(record);
            if (fields[1] == call) return fields;
        }
        return {};
    }
};

}  // namespace vorn::test
