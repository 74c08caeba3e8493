// Shared pieces of the sheet tests: running the program and poppler's
// readers, and the words of a PDF with their boxes.
#pragma once

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace vorn::test {

// Runs a shell command; its standard output, and its exit status in `status`.
inline std::string shell_output(const std::string &command, int *status = nullptr) {
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    int raw = pclose(pipe);
    if (status) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

inline bool poppler_available() { return std::system("command -v pdftotext > /dev/null 2>&1") == 0; }

inline int pdf_pages(const std::string &pdf) {
    std::smatch m;
    std::string info = shell_output("pdfinfo '" + pdf + "' 2>&1");
    static const std::regex pages(R"(Pages:\s+(\d+))");
    return std::regex_search(info, m, pages) ? std::stoi(m[1]) : -1;
}

struct PdfWord {
    int page;  // from 0
    double x0, y0, x1, y1;  // points from the page's top-left corner
    std::string text;
};

inline std::vector<PdfWord> pdf_words(const std::string &pdf) {
    std::vector<PdfWord> words;
    std::string xml = shell_output("pdftotext -bbox '" + pdf + "' - 2>/dev/null");
    static const std::regex item(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    int page = -1;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), item); it != std::sregex_iterator(); ++it) {
        const std::smatch &m = *it;
        if (!m[1].matched) {
            ++page;
            continue;
        }
        words.push_back({page, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
    }
    return words;
}

}  // namespace vorn::test
