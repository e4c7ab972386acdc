// SPDX-License-Identifier: GPL-3.0-or-later
// The query reading's answers to one query, for the shell tests that call the
// installed provider: they take the results' ids, names and values from here
// rather than writing them again. One line per answer, tab between the fields:
//
//   tramelo-search-answers SEPARATOR QUERY
//   -> ID <tab> NAME <tab> VALUE <tab> DESCRIPTION
#include "query.h"
#include "tramelo/numeric_environment.h"

#include <cstdio>
#include <span>
#include <string>

int main(int argc, char** argv) {
    const std::span<char*> args(argv, static_cast<std::size_t>(argc));
    if (args.size() != 3) {
        std::fputs("usage: tramelo-search-answers SEPARATOR QUERY\n", stderr);
        return 2;
    }
    tramelo::setUpNumericEnvironment();
    const tramelo::DecimalSeparator separator = tramelo::DecimalSeparator::fromText(args[1]);
    for (const tramelo::search::Answer& answer : tramelo::search::answerQuery(args[2], separator)) {
        const std::string line =
            answer.id + '\t' + answer.name + '\t' + answer.value + '\t' + answer.description + '\n';
        std::fputs(line.c_str(), stdout);
    }
    return 0;
}
