// The manual and the man page: the man page lints clean, VORN.DOC stays
// plain text of at most 80 columns, and both keep up with the program's
// fatal messages and subcommands.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "process.h"
#include "screen/screen.h"

namespace vorn::test {
namespace {

std::string source_file(const std::string &name) {
    std::ifstream in(std::string(VORN_SOURCE_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a command line; its standard output and error together.
std::string output_of(const std::string &command, int &status) { return command_output(command + " 2>&1", &status); }

// Runs of blanks and line ends as one blank, so that a message wrapped in
// the manual still matches the program's text.
std::string squeezed(const std::string &text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n';
        if (blank && !out.empty() && out.back() == ' ') continue;
        out += blank ? ' ' : c;
    }
    return out;
}

TEST(Manual, ManPageRendersWithoutWarnings) {
    if (std::system("command -v groff > /dev/null 2>&1") != 0) GTEST_SKIP() << "groff is not installed";
    int status = 0;
    const std::string out = output_of("groff -ww -z -man '" VORN_SOURCE_DIR "/vorn.1'", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "") << "groff warnings";
    for (const char *section : {".SH NAME", ".SH SYNOPSIS", ".SH DESCRIPTION", ".SH OPTIONS", ".SH ENVIRONMENT",
                                ".SH FILES", ".SH EXIT STATUS"})
        EXPECT_NE(source_file("vorn.1").find(section), std::string::npos) << section;
}

TEST(Manual, VornDocIsPlainTextOfAtMostEightyColumns) {
    const std::string doc = source_file("VORN.DOC");
    ASSERT_FALSE(doc.empty());
    std::istringstream lines(doc);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        EXPECT_LE(line.size(), 80u) << "line " << number;
        for (char c : line)
            EXPECT_TRUE(c >= ' ' && c <= '~') << "line " << number << " has byte " << int(static_cast<unsigned char>(c));
    }
}

TEST(Manual, VornDocExplainsEveryFatalMessage) {
    const std::string doc = squeezed(source_file("VORN.DOC"));
    for (int code = 0; code <= 18; ++code) {
        const std::string message = fatal_message(code);
        if (message.empty()) continue;
        EXPECT_NE(doc.find(squeezed(message)), std::string::npos) << "fatal error " << code << ": " << message;
    }
}

// The subcommands the usage lists ("vorn NAME ..." lines), --help aside.
std::vector<std::string> subcommands_in_usage(std::string &usage) {
    int status = 0;
    usage = output_of("'" VORN_BINARY "' --help", status);
    std::vector<std::string> names;
    std::istringstream lines(usage);
    std::string line;
    while (std::getline(lines, line)) {
        const std::string prefix = "       vorn ";
        if (line.rfind(prefix, 0) != 0) continue;
        std::string name = line.substr(prefix.size(), line.find(' ', prefix.size()) - prefix.size());
        if (name != "--help") names.push_back(name);
    }
    return names;
}

TEST(Manual, ManPageNamesEverySubcommand) {
    std::string usage;
    const std::vector<std::string> names = subcommands_in_usage(usage);
    const std::string page = source_file("vorn.1");
    for (const std::string &name : names) {
        // Hyphens are escaped in the page's source.
        std::string escaped;
        for (char c : name) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(page.find(escaped), std::string::npos) << name;
    }
    EXPECT_GT(names.size(), 0u) << usage;
}

// The manual's command-line section gives each subcommand as it is typed.
TEST(Manual, VornDocNamesEverySubcommand) {
    std::string usage;
    const std::vector<std::string> names = subcommands_in_usage(usage);
    const std::string doc = source_file("VORN.DOC");
    for (const std::string &name : names)
        EXPECT_NE(doc.find("vorn " + name), std::string::npos) << name;
    EXPECT_GT(names.size(), 0u) << usage;
}

}  // namespace
}  // namespace vorn::test
