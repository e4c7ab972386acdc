// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: tramelo-convert's batch protocol, run in-process.
//
// Input: the first byte picks the default separator, the rest is the batch
// input, any bytes, cut into lines at '\n'. Each line must get exactly one
// answer line, a JSON object whose "outcome" is "result", "message", "fault"
// or "error"; every outcome but "error" carries the command's working values,
// which must read back as exactly the doubles the command holds.
#include "fuzz_support.h"
#include "tramelo/cli/batch.h"
#include "tramelo/cli/run_cli.h"

#include <nlohmann/json.hpp>

#include <bit>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tramelo::fuzz {
namespace {

using Json = nlohmann::json;

// The lines std::getline gives: a last line without '\n' counts, an empty
// remainder after the last '\n' doesn't.
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> result;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        result.push_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return result;
}

bool same(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Checks one answer line and returns it parsed.
Json checkAnswer(std::string_view answer, std::string_view request) {
    const std::string context = std::string(answer) + " <- " + std::string(request);
    Json object;
    try {
        object = Json::parse(answer);
    } catch (const Json::exception&) {
        fail("an answer line that is not JSON", context);
    }
    check(object.is_object(), "an answer that is not an object", context);
    const auto outcome = object.find("outcome");
    check(outcome != object.end() && outcome->is_string(), "an answer without an outcome", context);
    const std::string kind = outcome->get<std::string>();
    check(kind == "result" || kind == "message" || kind == "fault" || kind == "error",
          "an unknown outcome", context);
    const auto text = object.find("text");
    check(text != object.end() && text->is_string(), "an answer without its text", context);
    if (kind != "error") {
        const auto base = object.find("base");
        const auto value = object.find("value");
        check(base != object.end() && base->is_number() && value != object.end() &&
                  value->is_number(),
              "an answer without the working values", context);
    }
    if (kind == "fault") {
        const auto fault = object.find("kind");
        check(fault != object.end() && fault->is_string(), "a fault without its kind", context);
    }
    return object;
}

void run(const std::uint8_t* data, std::size_t size) {
    Bytes bytes(data, size);
    const DecimalSeparator separator = separatorFromByte(bytes.byte());
    const std::string_view input = bytes.rest();
    const std::vector<std::string_view> requests = lines(input);

    // The whole stream, as the tool runs it.
    std::istringstream in{std::string(input)};
    std::ostringstream out;
    std::ostringstream err;
    const int status = cli::runBatch(in, out, err, separator);
    check(status == cli::kExitOk, "the batch didn't end normally", err.str());
    const std::string output = out.str();
    check(output.empty() || output.back() == '\n', "the last answer has no line end", output);
    const std::vector<std::string_view> answers = lines(output);
    check(answers.size() == requests.size(), "not one answer line per input line", output);
    for (std::size_t i = 0; i < answers.size(); ++i) {
        checkAnswer(answers[i], requests[i]);
    }

    // Line by line: the written working values are the command's own.
    cli::BatchSession session(separator);
    for (const std::string_view request : requests) {
        std::string answer;
        session.handleLine(request, answer);
        check(!answer.empty() && answer.back() == '\n' && answer.find('\n') == answer.size() - 1,
              "not exactly one answer line", answer);
        answer.pop_back();
        const Json object = checkAnswer(answer, request);
        if (object["outcome"] != "error") {
            check(same(object["base"].get<double>(), session.command().baseValue()) &&
                      same(object["value"].get<double>(), session.command().resultValue()),
                  "the working values don't read back exactly", answer);
        }
    }
}

} // namespace
} // namespace tramelo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tramelo::fuzz::run(data, size);
    return 0;
}
