// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: tramelo-convert's batch protocol, run in-process.
//
// Input: the first byte picks the default separator (byte modulo 3) and the
// line limit (the documented 1 MiB, or 16 to 512 bytes so that short inputs
// reach it); the rest is the batch input, any bytes, cut into lines at '\n'.
//
// The input reaches runBatch in pieces, as from a pipe: mostly small ones, one
// in eight up to 8 KiB so that a single read can hold more than a thousand
// short lines. Checked:
//   - whenever the tool waits for the next piece, every complete line it has
//     had is answered and those answers are flushed;
//   - one answer line per input line, a JSON object whose "outcome" is one of
//     the answer format's with exactly the fields that go with it, in their
//     order (cli::kAnswerFields);
//   - a line beyond the limit gets the line-length error; every other line
//     gets exactly the answer that BatchSession::handleLine gives it when the
//     lines are handed over one by one, and the written working values read
//     back as exactly the command's doubles and are std::to_chars's shortest
//     texts;
//   - answers are written in pieces of less than the gathering size plus one
//     answer, however many lines one read holds;
//   - the memory that runBatch holds at its peak is bounded by a constant, a
//     multiple of the line limit and its unwritten answers (the largest
//     piece written), whatever the input's length.
#include "fuzz_support.h"
#include "tramelo/cli/batch.h"
#include "tramelo/cli/run_cli.h"

#include <nlohmann/json.hpp>
#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace tramelo::fuzz {
namespace {

using Json = nlohmann::json;

// ------------------------------------------------------------ memory watch

// Allocation bytes that runBatch holds, counted through the sanitizer
// allocator's hooks while tracking is on.
struct MemoryWatch {
    bool tracking = false;
    long long live = 0;
    long long peak = 0;
};
MemoryWatch memory;

void onAllocate(const volatile void* /*pointer*/, std::size_t size) {
    if (memory.tracking) {
        memory.live += static_cast<long long>(size);
        memory.peak = std::max(memory.peak, memory.live);
    }
}

void onFree(const volatile void* pointer) {
    if (memory.tracking && pointer != nullptr) {
        memory.live -= static_cast<long long>(__sanitizer_get_allocated_size(pointer));
    }
}

// Stops the counting for the test harness's own work inside runBatch's calls.
class Untracked {
public:
    Untracked() noexcept : was_(memory.tracking) { memory.tracking = false; }
    ~Untracked() { memory.tracking = was_; }
    Untracked(const Untracked&) = delete;
    Untracked& operator=(const Untracked&) = delete;
    Untracked(Untracked&&) = delete;
    Untracked& operator=(Untracked&&) = delete;

private:
    bool was_;
};

// --------------------------------------------------------------- the pipes

std::size_t countLines(std::string_view text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// What the tool writes; sync() is a flush.
class RecordingOutput final : public std::streambuf {
public:
    [[nodiscard]] const std::string& bytes() const noexcept { return bytes_; }
    [[nodiscard]] std::size_t flushedLines() const noexcept { return flushedLines_; }
    // The most bytes handed over in one write.
    [[nodiscard]] std::size_t largestWrite() const noexcept { return largestWrite_; }

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        const Untracked untracked;
        bytes_.append(s, static_cast<std::size_t>(n));
        largestWrite_ = std::max(largestWrite_, static_cast<std::size_t>(n));
        return n;
    }
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            const Untracked untracked;
            bytes_ += traits_type::to_char_type(c);
        }
        return traits_type::not_eof(c);
    }
    int sync() override {
        flushedLines_ = countLines(bytes_);
        return 0;
    }

private:
    std::string bytes_;
    std::size_t flushedLines_ = 0;
    std::size_t largestWrite_ = 0;
};

// The input in pieces of 1 to 97 bytes, one in eight of 1 to 8192 bytes, never
// more than one piece waiting: each underflow is the moment the tool would
// wait for a pipe.
class TrickleInput final : public std::streambuf {
public:
    TrickleInput(std::string_view data, const RecordingOutput& output)
        : data_(data), output_(output), state_(static_cast<std::uint32_t>(data.size()) | 1U) {}

protected:
    int_type underflow() override {
        const Untracked untracked;
        // Every complete line handed over so far must be answered, flushed.
        const std::size_t complete = countLines(data_.substr(0, pos_));
        if (output_.flushedLines() != complete) {
            fail("the tool waits for input with answers held back",
                 std::to_string(complete) + " complete lines, " +
                     std::to_string(output_.flushedLines()) + " answers flushed");
        }
        if (pos_ == data_.size()) {
            return traits_type::eof();
        }
        state_ = state_ * 1103515245U + 12345U;
        const std::uint32_t random = state_ >> 16U;
        const std::size_t wanted = (random & 7U) == 0 ? 1 + (random >> 3U) : 1 + random % 97;
        const std::size_t size = std::min(wanted, data_.size() - pos_);
        char* begin = const_cast<char*>(data_.data() + pos_); // NOLINT: read only
        setg(begin, begin, begin + size);
        pos_ += size;
        return traits_type::to_int_type(*begin);
    }

private:
    std::string_view data_;
    const RecordingOutput& output_;
    std::size_t pos_ = 0;
    std::uint32_t state_;
};

// ---------------------------------------------------------------- checking

// The lines runBatch reads: a last line without '\n' counts, an empty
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

// Checks one answer line and returns it parsed: an object whose outcome is
// one of the answer format's and which has exactly that outcome's fields, in
// their order, each of its type.
Json checkAnswer(std::string_view answer, std::string_view request) {
    const std::string context = std::string(answer) + " <- " + std::string(request.substr(0, 200));
    Json object;
    try {
        object = Json::parse(answer);
    } catch (const Json::exception&) {
        fail("an answer line that is not JSON", context);
    }
    check(object.is_object(), "an answer that is not an object", context);
    const auto outcome = object.find("outcome");
    check(outcome != object.end() && outcome->is_string(), "an answer without an outcome", context);
    const auto* const name = std::find(cli::kOutcomeNames.begin(), cli::kOutcomeNames.end(),
                                       outcome->get<std::string>());
    check(name != cli::kOutcomeNames.end(), "an unknown outcome", context);
    const auto index = static_cast<std::size_t>(name - cli::kOutcomeNames.begin());

    const auto ordered = nlohmann::ordered_json::parse(answer);
    auto item = ordered.items().begin();
    for (const cli::AnswerField& field : cli::kAnswerFields) {
        if (!field.given[index]) {
            continue;
        }
        check(item != ordered.items().end() && item.key() == field.name,
              "an answer without its fields in their order", context);
        check(field.type == "string" ? item.value().is_string() : item.value().is_number(),
              "an answer field of the wrong type", context);
        ++item;
    }
    check(item == ordered.items().end(), "an answer with a field its outcome doesn't have",
          context);
    return object;
}

// A number field's text as the answer writes it.
std::string_view numberText(std::string_view answer, std::string_view name) {
    const std::string key = "\"" + std::string(name) + "\":";
    const std::size_t start = answer.find(key);
    if (start == std::string_view::npos) {
        return {};
    }
    const std::string_view rest = answer.substr(start + key.size());
    return rest.substr(0, rest.find_first_of(",}"));
}

// What a working value must be written as: std::to_chars's shortest text, and
// ".0" after one of digits only.
std::string shortestText(double value) {
    std::array<char, 64> buffer{};
    const char* end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    std::string text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    if (text.find_first_not_of("-0123456789") == std::string::npos) {
        text += ".0";
    }
    return text;
}

std::size_t lineLimit(std::uint8_t byte) {
    if ((byte / 3) % 2 == 0) {
        return cli::kMaxLineBytes;
    }
    return std::size_t{16} << ((byte / 6) % 6U);
}

// Runs the batch with memory tracking; returns the peak of what it held.
long long runTracked(std::string_view input, DecimalSeparator separator, std::size_t limit,
                     RecordingOutput& output, std::string& errors, int& status) {
    TrickleInput trickle(input, output);
    std::istream in(&trickle);
    std::ostream out(&output);
    std::ostringstream err;
    memory = {true, 0, 0};
    status = cli::runBatch(in, out, err, separator, limit);
    memory.tracking = false;
    errors = err.str();
    return memory.peak;
}

void run(const std::uint8_t* data, std::size_t size) {
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(onAllocate, onFree) != 0;
    check(hooked, "the allocation hooks could not be installed", {});

    Bytes bytes(data, size);
    const std::uint8_t first = bytes.byte();
    const DecimalSeparator separator = separatorFromByte(first);
    const std::size_t limit = lineLimit(first);
    const std::string input(bytes.rest());

    // What runBatch holds with no line at all: its reading buffer and such.
    static const long long fixedBytes = [] {
        RecordingOutput output;
        std::string errors;
        int status = 0;
        return runTracked({}, {}, 16, output, errors, status);
    }();

    RecordingOutput output;
    std::string errors;
    int status = 0;
    const long long peak = runTracked(input, separator, limit, output, errors, status);
    check(status == cli::kExitOk, "the batch didn't end normally", errors);
    if (limit != cli::kMaxLineBytes) {
        // A line, its decoded fields, the convert command's fault message and
        // the escaped answer each take at most a few times the line's length.
        const long long lineBytes = 40 * static_cast<long long>(limit) + 8192;
        // Answers gathered while lines are waiting go out once they reach the
        // gathering size: a write holds less than that and one more answer.
        const auto largestWrite = static_cast<long long>(output.largestWrite());
        check(largestWrite < static_cast<long long>(cli::kAnswerPieceBytes) + lineBytes,
              "runBatch gathered more answers than it writes at once",
              std::to_string(largestWrite) + " bytes in one write");
        // Unwritten answers are the other thing runBatch holds. The string
        // that gathers them doubles its capacity as it grows, so it keeps up
        // to twice its largest size, and holds the old buffer beside the new
        // one while it grows: three times the largest write at most.
        const long long bound = fixedBytes + lineBytes + 3 * largestWrite + 64;
        check(peak <= bound, "runBatch held more memory than the line limit and its answers allow",
              std::to_string(peak) + " bytes at the peak, bound " + std::to_string(bound));
    }

    const std::string& written = output.bytes();
    check(written.empty() || written.back() == '\n', "the last answer has no line end", written);
    check(output.flushedLines() == countLines(written), "answers left unflushed at the end",
          written);
    const std::vector<std::string_view> requests = lines(input);
    const std::vector<std::string_view> answers = lines(written);
    check(answers.size() == requests.size(), "not one answer line per input line", written);

    // Line by line: the same answers, and the written working values are the
    // command's own.
    cli::BatchSession session(separator);
    const std::string_view errorName =
        cli::kOutcomeNames[static_cast<std::size_t>(cli::Outcome::Error)];
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const Json object = checkAnswer(answers[i], requests[i]);
        if (requests[i].size() > limit) {
            const std::string expected = "line too long: " + std::to_string(requests[i].size()) +
                                         " bytes, the limit is " + std::to_string(limit) + ";";
            check(object["outcome"] == errorName &&
                      object["text"].get<std::string>().starts_with(expected),
                  "an overlong line without the line-length error", answers[i]);
            continue;
        }
        std::string_view request = requests[i];
        if (i == 0 && request.starts_with("\xEF\xBB\xBF")) {
            request.remove_prefix(3); // a byte-order mark at the very start
        }
        std::string answer;
        session.handleLine(request, answer);
        check(answer.size() == answers[i].size() + 1 && answer.back() == '\n' &&
                  answer.starts_with(answers[i]),
              "the stream's answer differs from the line's own", answer);
        if (object["outcome"] != errorName) {
            check(same(object["base"].get<double>(), session.command().baseValue()) &&
                      same(object["value"].get<double>(), session.command().resultValue()),
                  "the working values don't read back exactly", answer);
            check(numberText(answer, "base") == shortestText(session.command().baseValue()) &&
                      numberText(answer, "value") == shortestText(session.command().resultValue()),
                  "a working value not written as std::to_chars's shortest text", answer);
        }
    }
}

} // namespace
} // namespace tramelo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tramelo::fuzz::run(data, size);
    return 0;
}
