/*
 * A scratch directory for a test: the constructor saves the current directory, makes a /tmp
 * directory and changes into it, and the destructor changes back and removes it.
 */
#include "scratch_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace vorn::test {

ScratchDir::ScratchDir() {
    char cwd[4096];
    old_ = getcwd(cwd, sizeof cwd) ? cwd : "/";
    char tmpl[] = "/tmp/vorn-test-XXXXXX";
    // On failure path_ stays empty, so the destructor only changes back and removes nothing.
    if (mkdtemp(tmpl) == nullptr || chdir(tmpl) != 0) {
        ADD_FAILURE() << "no scratch directory";
        return;
    }
    path_ = tmpl;
}

ScratchDir::~ScratchDir() {
    if (chdir(old_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << old_;
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace vorn::test
