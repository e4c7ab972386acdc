// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a test with the process locale set to Czech (decimal comma), as it is
// once the desktop program has started; the core must not depend on it.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <string>

class CzechLocale : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = std::setlocale(LC_ALL, nullptr);
        if (std::setlocale(LC_ALL, "cs_CZ.UTF-8") == nullptr) {
            GTEST_SKIP() << "locale cs_CZ.UTF-8 is not installed (scripts/deps.sh generates it)";
        }
    }
    void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

private:
    std::string saved_;
};
