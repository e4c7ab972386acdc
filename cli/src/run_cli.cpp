// SPDX-License-Identifier: GPL-3.0-or-later
#include "tramelo/cli/run_cli.h"

#include "tramelo/catalogue.h"
#include "tramelo/cli/batch.h"
#include "tramelo/cli/options.h"
#include "tramelo/convert_command.h"
#include "tramelo/errors.h"
#include "tramelo/utf8.h"
#include "tramelo/version.h"

#include <optional>
#include <ostream>
#include <string>

namespace tramelo::cli {
namespace {

constexpr std::string_view kUsage =
    "Usage: tramelo-convert [--separator C] CATEGORY VALUE FROM TO\n"
    "       tramelo-convert --list [CATEGORY]\n"
    "       tramelo-convert [--separator C] --batch\n";

constexpr std::string_view kHelpIntro =
    "Converts one number between two units, exactly as the Tramelo window does.\n"
    "\n";

// After the CATEGORY paragraph, which names the catalogue's categories.
constexpr std::string_view kHelpOperandsAndOptions =
    "VALUE     the number as typed into the input box\n"
    "FROM, TO  the texts of the two unit lists: a unit name (see --list CATEGORY)\n"
    "          or [vyberte]\n"
    "\n"
    "Options (only before CATEGORY; VALUE, FROM and TO are taken as they stand,\n"
    "even when they begin with '-'; '--' also ends the options):\n"
    "  --separator C  decimal separator for reading and writing numbers\n"
    "                 (default: the one of the regional settings, else '.');\n"
    "                 not a digit, sign, e, E, blank, quote or control character\n"
    "  --list         list the categories; with CATEGORY, list its units\n"
    "  --batch        read JSON Lines commands from standard input and answer\n"
    "                 each with one JSON line on standard output\n"
    "  -h, --help     show this help\n"
    "  --version      show the version\n"
    "\n"
    "The result is printed as the result box shows it. Exit status: 0 result,\n"
    "1 message (no value, no units chosen), 2 fault (the number can't be read\n"
    "or converted), 64 bad command line, 74 input or output failed.\n"
    "Arguments, input and output are UTF-8, whatever the locale's character set.\n"
    "\n"
    "Batch lines: {\"category\": \"length\", \"input\": \"1\", \"from\": \"mile\",\n"
    "\"to\": \"m\"} with an optional \"separator\", at most 1 MiB each; one convert\n"
    "command serves the whole batch, so its working values carry over from line\n"
    "to line.\n";

// The categories' keys or captions in catalogue order, between each two.
std::string categoryNames(std::string_view CategoryInfo::*name, std::string_view between) {
    std::string names;
    for (const CategoryInfo& info : categories()) {
        if (!names.empty()) {
            names += between;
        }
        names += info.*name;
    }
    return names;
}

void printHelp(std::ostream& out) {
    out << kUsage << '\n' << kHelpIntro;
    out << "CATEGORY  " << categoryNames(&CategoryInfo::key, ", ") << ", or the Czech menu\n"
        << "          caption (" << categoryNames(&CategoryInfo::caption, ", ") << ")\n";
    out << kHelpOperandsAndOptions;
}

int usageError(std::ostream& err, std::string_view problem) {
    err << "tramelo-convert: " << problem << '\n'
        << kUsage << "Try 'tramelo-convert --help' for more information.\n";
    return kExitUsage;
}

std::string unknownCategory(std::string_view text) {
    return "unknown category '" + std::string(text) +
           "' (one of: " + categoryNames(&CategoryInfo::key, " ") + ")";
}

int list(std::span<const std::string_view> operands, std::ostream& out, std::ostream& err) {
    if (operands.empty()) {
        for (const CategoryInfo& info : categories()) {
            out << info.key << '\t' << info.caption << '\n';
        }
        return kExitOk;
    }
    if (operands.size() > 1) {
        return usageError(err, "--list takes at most one CATEGORY");
    }
    const std::optional<Category> category = findCategory(operands.front());
    if (!category) {
        return usageError(err, unknownCategory(operands.front()));
    }
    for (const Unit& unit : categoryInfo(*category).units) {
        out << unit.name << '\n';
    }
    return kExitOk;
}

int convert(std::span<const std::string_view> operands, DecimalSeparator separator,
            std::ostream& out, std::ostream& err) {
    if (operands.size() != 4) {
        return usageError(err, "expected CATEGORY VALUE FROM TO, got " +
                                   std::to_string(operands.size()) + " argument" +
                                   (operands.size() == 1 ? "" : "s"));
    }
    const std::optional<Category> category = findCategory(operands[0]);
    if (!category) {
        return usageError(err, unknownCategory(operands[0]));
    }
    ConvertCommand command;
    try {
        const ConvertOutcome outcome =
            command.run({*category, operands[1], operands[2], operands[3], separator});
        if (outcome.kind == ConvertOutcome::Kind::Result) {
            out << outcome.text << '\n';
            return kExitOk;
        }
        err << outcome.text << '\n';
        return kExitMessage;
    } catch (const Exception& fault) {
        err << fault.kind() << ": " << fault.message() << '\n';
        return kExitFault;
    }
}

enum class Mode { Convert, List, Batch };

// What the options in front of the operands ask for.
struct Options {
    Mode mode = Mode::Convert;
    std::optional<DecimalSeparator> separator;
    std::size_t operands = 0; // the index of the first operand
};

// Reads the --separator option at args[next], moving next onto its value
// when that is an argument of its own; anything else there is an unknown
// option. Returns the usage error's exit code, or nothing.
std::optional<int> readSeparatorOption(std::span<const std::string_view> args, std::size_t& next,
                                       Options& options, std::ostream& err) {
    const std::string_view arg = args[next];
    std::string_view value;
    if (arg == "--separator") {
        if (next + 1 == args.size()) {
            return usageError(err, "--separator needs a value");
        }
        value = args[++next];
    } else if (arg.starts_with("--separator=")) {
        value = arg.substr(std::string_view("--separator=").size());
    } else {
        return usageError(err, "unknown option '" + std::string(arg) + "'");
    }
    const ParsedSeparator parsed = parseSeparator(value);
    if (!parsed.problem.empty()) {
        return usageError(err, "the separator " + std::string(parsed.problem) + ", not '" +
                                   std::string(value) + "'");
    }
    options.separator = parsed.separator;
    return std::nullopt;
}

// Reads the options into options. Options come before the first operand
// only: a VALUE such as "-5" must reach the converter as it stands. Returns
// the exit code when the options answer the command line themselves (help,
// version, a usage error), nothing when the operands are to be run.
std::optional<int> readOptions(std::span<const std::string_view> args, Options& options,
                               std::ostream& out, std::ostream& err) {
    std::size_t& next = options.operands;
    for (; next < args.size(); ++next) {
        const std::string_view arg = args[next];
        if (arg == "--") {
            ++next;
            break;
        }
        if (arg.size() < 2 || arg.front() != '-') {
            break;
        }
        if (arg == "--help" || arg == "-h") {
            printHelp(out);
            return kExitOk;
        }
        if (arg == "--version") {
            out << "tramelo-convert " << kVersion << '\n';
            return kExitOk;
        }
        if (arg == "--list" || arg == "--batch") {
            const Mode wanted = arg == "--list" ? Mode::List : Mode::Batch;
            if (options.mode != Mode::Convert && options.mode != wanted) {
                return usageError(err, "--list and --batch can't be combined");
            }
            options.mode = wanted;
            continue;
        }
        if (const std::optional<int> code = readSeparatorOption(args, next, options, err)) {
            return code;
        }
    }
    return std::nullopt;
}

// Runs the mode the arguments ask for; its output is not yet flushed.
int dispatch(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
             std::ostream& err, DecimalSeparator regionalSeparator) {
    // Texts are compared and written as UTF-8 bytes, whatever the locale's
    // character set; a text in another one would silently match nothing.
    for (const std::string_view arg : args) {
        if (!isWellFormedUtf8(arg)) {
            return usageError(err, "argument '" + std::string(arg) +
                                       "' is not UTF-8 text: tramelo-convert reads and writes "
                                       "UTF-8 only, whatever the locale's character set");
        }
    }

    Options options;
    if (const std::optional<int> code = readOptions(args, options, out, err)) {
        return *code;
    }
    const std::span<const std::string_view> operands = args.subspan(options.operands);
    const DecimalSeparator separator = options.separator.value_or(regionalSeparator);

    switch (options.mode) {
    case Mode::List:
        return list(operands, out, err);
    case Mode::Batch:
        if (!operands.empty()) {
            return usageError(err, "--batch takes no arguments");
        }
        return runBatch(in, out, err, separator);
    case Mode::Convert:
        break;
    }
    return convert(operands, separator, out, err);
}

} // namespace

int runCli(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
           std::ostream& err, DecimalSeparator regionalSeparator) {
    const int code = dispatch(args, in, out, err, regionalSeparator);
    // A result or a listing that did not reach its reader is a failure, and
    // a full disk shows only when the buffer is flushed.
    if (code != kExitIoError && !out.flush()) {
        err << "tramelo-convert: can't write the output\n";
        return kExitIoError;
    }
    return code;
}

} // namespace tramelo::cli
