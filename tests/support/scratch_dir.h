// A fresh directory that is the current one for as long as the object
// lives; afterwards the old current directory again, the scratch one gone.
#pragma once

#include <string>

namespace vorn::test {

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;

    const std::string &path() const { return path_; }

private:
    std::string path_;
    std::string old_;
};

}  // namespace vorn::test
