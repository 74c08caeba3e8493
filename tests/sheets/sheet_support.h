// Shared pieces of the sheet tests: running the program and poppler's
// readers, and the words of a PDF with their boxes.
#pragma once

#include <regex>
#include <string>
#include <vector>

#include "process.h"

namespace vorn::test {

inline bool poppler_available() { return command_available("pdftotext"); }

inline int pdf_pages(const std::string &pdf) {
    std::smatch m;
    std::string info = command_output("pdfinfo '" + pdf + "' 2>&1");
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
    std::string xml = command_output("pdftotext -bbox '" + pdf + "' - 2>/dev/null");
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
