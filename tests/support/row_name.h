// SPDX-License-Identifier: GPL-3.0-or-later
// Names the rows of a GoogleTest value-parameterised table, so that a failing
// row says which case it is: ReadTable.ReadsExactlyOrRejects/Grammar.minus_zero.
#pragma once

#include <gtest/gtest.h>

#include <string>

// The row's own `name` field, which must be a valid test name: letters, digits
// and underscores, unique within the table.
struct RowName {
    template <class Row> std::string operator()(const ::testing::TestParamInfo<Row>& row) const {
        return std::string(row.param.name);
    }
};
