// SPDX-License-Identifier: GPL-3.0-or-later
// Prints, as one JSON object, every fact about the program that its documents
// state: the categories and their units with their definitions, the common
// order of each category, the message texts, the faults' texts, the exit
// codes of tramelo-convert, its batch line limit and answer fields, its
// --help and the version, and the main window's captions and access keys.
// With --search QUERY SEPARATOR it prints instead the desktop search's answers
// to the query, as a JSON array. The documents' generated parts are written
// from this output (generated.py), and the documents check (check_facts.py)
// compares the rest of each document with it, so that a document can't drift
// from the tables the program itself uses.
#include "tramelo/catalogue.h"
#include "tramelo/cli/batch.h"
#include "tramelo/cli/options.h"
#include "tramelo/cli/run_cli.h"
#include "tramelo/convert_command.h"
#include "tramelo/errors.h"
#include "tramelo/number_text.h"
#include "tramelo/version.h"

#include "query.h"

#include "HelpLinks.h"
#include "MessageBoxes.h"

#include "Unit1.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string jsonString(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

std::string jsonString(const QString& text) {
    return jsonString(text.toStdString());
}

std::string_view ruleName(tramelo::Rule rule) {
    switch (rule) {
    case tramelo::Rule::Identity:
        return "identity";
    case tramelo::Rule::Scale:
        return "scale";
    case tramelo::Rule::Affine:
        return "affine";
    }
    return "unknown";
}

// What the documents say about one unit. The catalogue's fields are read
// here and nowhere else.
struct UnitFacts {
    std::string_view name;
    std::string_view rule;
    std::string_view factor;     // the decimal the unit is defined by, "1" where it has none
    std::string_view offset;     // likewise its offset, "0" where it has none
    std::string_view definition; // what the unit is, in English
};

UnitFacts unitFacts(const tramelo::Unit& unit) {
    return {unit.name, ruleName(unit.rule), unit.factor.empty() ? "1" : unit.factor,
            unit.offset.empty() ? "0" : unit.offset, unit.definition};
}

void printCategory(std::ostream& out, const tramelo::CategoryInfo& category) {
    out << "{\"key\": " << jsonString(category.key)
        << ", \"caption\": " << jsonString(category.caption) << ",\n   \"units\": [";
    std::string_view between;
    for (const tramelo::Unit& unit : category.units) {
        const UnitFacts facts = unitFacts(unit);
        out << between << "\n    {\"key\": " << jsonString(unit.key)
            << ", \"name\": " << jsonString(facts.name) << ", \"rule\": " << jsonString(facts.rule)
            << ", \"factor\": " << jsonString(facts.factor)
            << ", \"offset\": " << jsonString(facts.offset)
            << ",\n     \"definition\": " << jsonString(facts.definition) << '}';
        between = ",";
    }
    out << "],\n   \"common_order\": [";
    between = "";
    for (const std::size_t position : category.commonOrder) {
        out << between << jsonString(category.units[position].name);
        between = ", ";
    }
    out << "]}";
}

// What tramelo-convert prints for these arguments on standard output.
std::string toolOutput(std::vector<std::string_view> args) {
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    tramelo::cli::runCli(args, in, out, err, tramelo::DecimalSeparator::fromText("."));
    return out.str();
}

// The text of the fault that reading text raises.
std::string readingFault(std::string_view text) {
    try {
        (void)tramelo::readNumber(text, tramelo::DecimalSeparator::fromText("."));
    } catch (const tramelo::Exception& fault) {
        return fault.message();
    }
    return {};
}

// A fault as the tool writes it ("kind: message") and as the window's error
// box shows it.
void printFault(std::ostream& out, std::string_view name, std::string_view kind,
                const std::string& message) {
    out << "    " << jsonString(name) << ": {\"kind\": " << jsonString(kind)
        << ", \"message\": " << jsonString(message) << ", \"window\": "
        << jsonString(tramelo::ui::errorBoxText(QString::fromStdString(message))) << '}';
}

// A caption without its access key's "&", and the key.
struct Caption {
    QString text;
    QString key;
};

Caption caption(QString text) {
    const qsizetype mark = text.indexOf(u'&');
    Caption result;
    if (mark >= 0 && mark + 1 < text.size()) {
        result.key = text.at(mark + 1).toUpper();
        text.remove(mark, 1);
    }
    result.text = text;
    return result;
}

void printCaption(std::ostream& out, const QString& text) {
    const Caption shown = caption(text);
    out << "{\"caption\": " << jsonString(shown.text) << ", \"key\": " << jsonString(shown.key)
        << '}';
}

// The main window as it starts: its title and the description a screen
// reader says with it, the captions of its labels and button, and its menus
// with their items, each with its access key.
void printWindow(std::ostream& out) {
    const TfrmHlavni window;
    out << "{\"title\": " << jsonString(window.windowTitle())
        << ", \"description\": " << jsonString(window.accessibleDescription())
        << ",\n   \"controls\": {";
    std::string_view between;
    for (const char* name : {"lblZ", "lblDo"}) {
        const auto* label = window.findChild<QLabel*>(QString::fromLatin1(name));
        out << between << jsonString(std::string_view(name)) << ": "
            << jsonString(label != nullptr ? label->text() : QString());
        between = ", ";
    }
    const auto* button = window.findChild<QPushButton*>(QStringLiteral("btnProved"));
    out << between << "\"btnProved\": "
        << jsonString(button != nullptr ? caption(button->text()).text : QString());
    out << "},\n   \"menus\": [";
    between = "";
    for (const QAction* menuItem : window.menuBar()->actions()) {
        const QMenu* menu = menuItem->menu();
        if (menu == nullptr) {
            continue;
        }
        out << between << "\n    {\"menu\": ";
        printCaption(out, menuItem->text());
        out << ", \"items\": [";
        std::string_view itemsBetween;
        for (const QAction* item : menu->actions()) {
            if (!item->isSeparator()) {
                out << itemsBetween;
                printCaption(out, item->text());
                itemsBetween = ", ";
            }
        }
        out << "]}";
        between = ",";
    }
    out << "]}";
}

// The batch answer format: its outcomes and its fields in the order they
// are written, each with its JSON type, the outcomes whose answers have it
// and what it means.
void printBatchAnswer(std::ostream& out) {
    out << "{\"outcomes\": [";
    std::string_view between;
    for (const std::string_view outcome : tramelo::cli::kOutcomeNames) {
        out << between << jsonString(outcome);
        between = ", ";
    }
    out << "],\n  \"fields\": [";
    between = "";
    for (const tramelo::cli::AnswerField& field : tramelo::cli::kAnswerFields) {
        out << between << "\n   {\"name\": " << jsonString(field.name)
            << ", \"type\": " << jsonString(field.type) << ", \"outcomes\": [";
        std::string_view outcomesBetween;
        for (std::size_t i = 0; i < field.given.size(); ++i) {
            if (field.given[i]) {
                out << outcomesBetween << jsonString(tramelo::cli::kOutcomeNames[i]);
                outcomesBetween = ", ";
            }
        }
        out << "],\n    \"meaning\": " << jsonString(field.meaning) << '}';
        between = ",";
    }
    out << "]}";
}

// The desktop search's answers to a query: each result's id, the text the
// desktop shows, its description and the value it copies.
int printSearch(std::ostream& out, std::string_view query, std::string_view separator) {
    out << '[';
    std::string_view between;
    for (const tramelo::search::Answer& answer :
         tramelo::search::answerQuery(query, tramelo::DecimalSeparator::fromText(separator))) {
        out << between << "{\"id\": " << jsonString(answer.id)
            << ", \"name\": " << jsonString(answer.name)
            << ", \"description\": " << jsonString(answer.description)
            << ", \"value\": " << jsonString(answer.value) << '}';
        between = ", ";
    }
    out << "]\n";
    return out.flush() ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--search") {
        return printSearch(std::cout, argv[2], argv[3]);
    }
    // The window is made, never shown: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const QApplication application(argc, argv);
    std::ostream& out = std::cout;
    out << "{\n \"version\": " << jsonString(tramelo::kVersion) << ",\n \"categories\": [";
    std::string_view between = "\n  ";
    for (const tramelo::CategoryInfo& category : tramelo::categories()) {
        out << between;
        printCategory(out, category);
        between = ",\n  ";
    }
    out << "],\n \"placeholder\": " << jsonString(tramelo::kPlaceholder);
    out << ",\n \"messages\": {\n"
        << "    \"no_value\": " << jsonString(tramelo::kMessageNoValue) << ",\n"
        << "    \"no_units\": " << jsonString(tramelo::kMessageNoUnits) << ",\n"
        << "    \"no_help\": " << jsonString(tramelo::ui::kMessageNoHelp.toString()) << ",\n"
        << "    \"help_not_opened\": " << jsonString(tramelo::ui::kMessageHelpNotOpened.toString())
        << ",\n"
        << "    \"box_caption\": " << jsonString(tramelo::ui::kApplicationTitle.toString())
        << "},\n";
    // The reading fault for a text that stands for any text: the documents
    // write the quoted input as "…" or as an example such as 'abc'.
    out << " \"faults\": {\n";
    printFault(out, "not_a_number", "EConvertError", readingFault("…"));
    out << ",\n";
    printFault(out, "overflow", "EOverflow", tramelo::EOverflow().message());
    out << "},\n \"exit_codes\": [";
    between = "";
    for (const int code : tramelo::cli::kExitCodes) {
        out << between << code;
        between = ", ";
    }
    out << "],\n \"line_limit\": " << tramelo::cli::kMaxLineBytes;
    out << ",\n \"batch_answer\": ";
    printBatchAnswer(out);
    out << ",\n \"help\": " << jsonString(toolOutput({"--help"}));
    out << ",\n \"version_line\": " << jsonString(toolOutput({"--version"}));
    out << ",\n \"window\": ";
    printWindow(out);
    out << "\n}\n";
    return out.flush() ? EXIT_SUCCESS : EXIT_FAILURE;
}
