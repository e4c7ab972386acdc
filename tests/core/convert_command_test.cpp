// SPDX-License-Identifier: GPL-3.0-or-later
#include "core_texts.h"
#include "czech_locale.h"
#include "mpfr_reference.h"
#include "tramelo/convert_command.h"
#include "tramelo/errors.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

namespace tramelo {
namespace {

using Kind = ConvertOutcome::Kind;

// One command object per test, as one window holds one for the whole session.
class ConvertCommandTest : public ::testing::Test {
protected:
    // Runs on the fixture's one command, so working values left by an earlier call in the same
    // test are still there. The separator is the point unless a test passes another.
    ConvertOutcome run(Category category, std::string_view input, std::string_view source,
                       std::string_view target, DecimalSeparator separator = DecimalSeparator()) {
        return command.run({category, input, source, target, separator});
    }

    // Runs a command that must write a result and returns resultValue.
    double convert(Category category, std::string_view input, std::string_view source,
                   std::string_view target) {
        // An EXPECT and not an ASSERT, because gtest's ASSERT macros return without a value and do
        // not compile in a function that returns a double.
        const ConvertOutcome outcome = run(category, input, source, target);
        EXPECT_EQ(outcome.kind, Kind::Result) << outcome.text;
        // The value is trustworthy as this run's result only if the kind was Result; after a
        // message it may date from an earlier run.
        return command.resultValue();
    }

    // gtest builds a new fixture for each test, so a test starts with a fresh command.
    ConvertCommand command;
};

// The words the user reads, as the window, the tool and the documents show
// them; every other test takes them from these constants.
TEST(ConvertCommandTexts, MessagesPlaceholderAndFaultsSayWhatTheyShould) {
    EXPECT_EQ(kMessageNoValue, "Nezadali jste žádnou hodnotu.");
    EXPECT_EQ(kMessageNoUnits, "Nevybrali jste jednotky");
    EXPECT_EQ(kPlaceholder, "[vyberte]");
    EXPECT_EQ(EOverflow().message(), "Floating point overflow");
    // kind() is a C string, so the characters are compared and not the pointers.
    EXPECT_STREQ(EOverflow().kind(), "EOverflow");
    EXPECT_EQ(EInvalidOp().message(), "Invalid floating point operation");
}

// Later tests rely on this start: a value that is still 0 after a run shows that nothing was
// stored.
TEST_F(ConvertCommandTest, WorkingValuesStartAtZero) {
    EXPECT_EQ(command.baseValue(), 0.0);
    EXPECT_EQ(command.resultValue(), 0.0);
}

// expected is the exact double the conversion must give; the comparison allows no tolerance.
struct Conversion {
    Category category;
    const char* input;
    const char* source;
    const char* target;
    double expected;
};

TEST_F(ConvertCommandTest, ConvertsThroughTheBaseUnit) {
    // The input goes by the source's rule to the base unit and from there by the target's. For 1
    // mile to n mile that is 1609.344 m, then 1609.344 / 1852 = 0.86897624. Input below absolute
    // zero is converted like other numbers: -10 K gives -283.15 °C.
    const Conversion cases[] = {
        {Category::Length, "1", "mile", "n mile", 0.8689762419006479},
        {Category::Length, "1", "m", "yd", 1.0936132983377078},
        {Category::Length, "1", "m", "A", 1e10},
        // exactly 12: in double arithmetic it would be 12.000000000000002
        {Category::Length, "1", "ft", "in", 12.0},
        {Category::Length, "1", "versta", "m", 1066.8},
        {Category::Area, "1", "acre", "yd^2", 4840.0},
        {Category::Area, "1", "ha", "ar", 100.0},
        {Category::Area, "1", "barn", "m^2", 1e-28},
        {Category::Volume, "1", "m^3", "l", 1000.0},
        {Category::Volume, "1", "l", "dm^3", 1.0},
        {Category::Volume, "1", "barrel(US)", "gal(US)", 42.0},
        {Category::Volume, "1", "gal(US)", "liq.pt(US)", 8.0},
        {Category::Volume, "1", "gal(UK)", "pt(UK)", 8.0},
        {Category::Mass, "1", "lb", "oz", 16.0},
        {Category::Mass, "1", "lb", "grain", 7000.0},
        {Category::Temperature, "-40", "°F", "°C", -40.0},
        {Category::Temperature, "100", "°C", "°F", 212.0},
        {Category::Temperature, "0", "°F", "°C", -17.77777777777778},
        {Category::Temperature, "0", "K", "°C", -273.15},
        {Category::Temperature, "0", "°C", "K", 273.15},
        {Category::Temperature, "-10", "K", "°C", -283.15},
        {Category::Speed, "1", "m/s", "km/h", 3.6},
        {Category::Speed, "1", "mph", "km/h", 1.609344},
    };
    for (const Conversion& c : cases) {
        EXPECT_EQ(convert(c.category, c.input, c.source, c.target), c.expected)
            << c.input << ' ' << c.source << " -> " << c.target;
    }
}

TEST_F(ConvertCommandTest, ZeroStaysZeroInEveryScaledCategory) {
    // Temperature is left out because its offsets move zero: 0 °C is 32 °F.
    for (Category category :
         {Category::Length, Category::Area, Category::Volume, Category::Mass, Category::Speed}) {
        for (const Unit& from : categoryInfo(category).units) {
            for (const Unit& to : categoryInfo(category).units) {
                // Covers each ordered pair, a unit with itself included. The comparison takes -0.0
                // as equal to 0.0, so the sign of the zero is not checked here.
                EXPECT_EQ(convert(category, "0", from.name, to.name), 0.0)
                    << from.name << " -> " << to.name;
            }
        }
    }
}

TEST_F(ConvertCommandTest, BaseValueIsRoundedToDoubleBetweenTheTwoRules) {
    // x ft -> ft goes x * 0.3048 (rounded to double) / 0.3048: not always x.
    const Extended foot = reference::nearest("0.3048");
    // Counts inputs that do not come back unchanged.
    int differing = 0;
    for (int i = 1; i <= 200; ++i) {
        // Builds the decimals 0.1 to 20.0 as text, for example i = 15 gives "1.5", so that the
        // expected value starts from the same decimal as the command's input.
        const std::string text = std::to_string(i / 10) + "." + std::to_string(i % 10);
        const Extended x = reference::nearest(text);
        const double got = convert(Category::Length, text, "ft", "ft");
        // The product is formed in extended precision and rounded to double once, when it is
        // stored as the base value.
        const double base = (x * foot).toDouble();
        EXPECT_EQ(command.baseValue(), base);
        // The second rule starts from that stored double, not from the extended product.
        EXPECT_EQ(got, (Extended(base) / foot).toDouble());
        differing += got != x.toDouble() ? 1 : 0;
    }
    // Without at least one such input the loop could not tell a base value rounded to double from
    // one kept in extended precision.
    EXPECT_GT(differing, 0);
}

TEST_F(ConvertCommandTest, ResultTextUsesTheMagnitudeToChooseThePattern) {
    // Up to 1000 the text is fixed with eleven decimals, above it scientific with ten. A positive
    // number starts with a blank and a negative one with a minus and a blank.
    EXPECT_EQ(run(Category::Volume, "1", "m^3", "l").text, " 1000.00000000000");
    EXPECT_EQ(run(Category::Length, "1", "mile", "m").text, " 1.6093440000 E+03");
    EXPECT_EQ(run(Category::Length, "-1", "mile", "m").text, "- 1.6093440000 E+03");
    EXPECT_EQ(run(Category::Length, "1000", "m", "m").text, " 1000.00000000000");
    // The input rounds to the double just above 1000, enough to switch the pattern although the
    // digits shown are still those of 1000. The line before holds the limit itself, which stays
    // fixed.
    EXPECT_EQ(run(Category::Length, "1000.0000000000001", "m", "m").text, " 1.0000000000 E+03");
    EXPECT_EQ(run(Category::Length, "1", "mile", "n mile").text, " 0.86897624190");
    EXPECT_EQ(run(Category::Temperature, "0", "K", "°C").text, "- 273.15000000000");
    // A negative zero is shown without a minus.
    EXPECT_EQ(run(Category::Length, "-0", "m", "yd").text, " 0.00000000000");
}

TEST_F(ConvertCommandTest, EmptyInputWinsOverEverything) {
    // Both units are missing as well, so the text shows which check comes first.
    const ConvertOutcome outcome = run(Category::Length, "", "[vyberte]", "[vyberte]");
    EXPECT_EQ(outcome.kind, Kind::Message);
    EXPECT_EQ(outcome.text, kMessageNoValue);
    EXPECT_EQ(run(Category::Length, "", "m", "yd").text, kMessageNoValue);
    // Neither run read or stored anything, although the second one named two units.
    EXPECT_EQ(command.baseValue(), 0.0);
    // A text of blanks is not empty: it is read, and is not a number.
    EXPECT_THROW(run(Category::Length, "   ", "m", "yd"), EConvertError);
}

TEST_F(ConvertCommandTest, InputIsReadOnlyWhenTheSourceNamesAUnit) {
    struct Case {
        const char* source;
        const char* target;
        bool raises;
    };
    // The input is abc throughout, so an exception shows that it was read. The source alone
    // decides this: a missing target does not prevent the reading, and a missing source does, even
    // with a good target.
    const Case cases[] = {
        {"[vyberte]", "[vyberte]", false},
        {"[vyberte]", "m", false},
        {"m", "[vyberte]", true},
        {"xyz", "m", false},
        {"m^2", "m", false}, // a unit of another category names nothing here
    };
    for (const Case& c : cases) {
        if (c.raises) {
            EXPECT_THROW(run(Category::Length, "abc", c.source, c.target), EConvertError)
                << c.source << " -> " << c.target;
        } else {
            const ConvertOutcome outcome = run(Category::Length, "abc", c.source, c.target);
            EXPECT_EQ(outcome.kind, Kind::Message) << c.source << " -> " << c.target;
            // A typed text that is no unit gives the same message as the placeholder.
            EXPECT_EQ(outcome.text, kMessageNoUnits);
        }
    }
}

TEST_F(ConvertCommandTest, WorkingValuesPersistThroughMessages) {
    // Source chosen, target missing: the base value is stored, then the message.
    ConvertOutcome outcome = run(Category::Length, "5", "m", "[vyberte]");
    EXPECT_EQ(outcome.text, kMessageNoUnits);
    EXPECT_EQ(command.baseValue(), 5.0);
    // Without a target there is no second step, so the result keeps its starting value.
    EXPECT_EQ(command.resultValue(), 0.0);

    // Target chosen, source missing: the stored base value goes out into the
    // target unit, and the message still comes.
    outcome = run(Category::Length, "7", "[vyberte]", "yd");
    EXPECT_EQ(outcome.text, kMessageNoUnits);
    // The 7 was not read, since no source says what it measures. The result below is the earlier 5
    // m in yards, 5 / 0.9144, about 5.468.
    EXPECT_EQ(command.baseValue(), 5.0);
    EXPECT_EQ(command.resultValue(), (Extended(5.0) / reference::nearest("0.9144")).toDouble());

    // A typed text that names no unit is treated as no unit at all: never a
    // stale result, which could belong to another category.
    (void)convert(Category::Mass, "2", "kg", "lb");
    // 2 kg in pounds, about 4.409; it must survive the next run, in which neither text names a
    // unit.
    const double massResult = command.resultValue();
    outcome = run(Category::Temperature, "1", "Celsius", "kelvin");
    EXPECT_EQ(outcome.kind, Kind::Message);
    EXPECT_EQ(outcome.text, kMessageNoUnits);
    EXPECT_EQ(command.resultValue(), massResult);
    outcome = run(Category::Temperature, "1", "°C", "kelvin");
    EXPECT_EQ(outcome.kind, Kind::Message);
    // The source °C was valid, so the 1 was read and stored before the missing target led to the
    // message.
    EXPECT_EQ(command.baseValue(), 1.0);
}

TEST_F(ConvertCommandTest, AnUnreadableNumberChangesNothing) {
    (void)convert(Category::Length, "2", "m", "yd");
    const double base = command.baseValue();
    const double result = command.resultValue();
    // Catches the exception by hand because the wording is checked too, which EXPECT_THROW cannot
    // do. The separator here is the point, so 1,5 is no number.
    try {
        (void)run(Category::Length, "1,5", "m", "yd");
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.message(), test::readingFault("1,5"));
    }
    // Reading comes before storing, so a failed reading leaves both values of the earlier
    // conversion.
    EXPECT_EQ(command.baseValue(), base);
    EXPECT_EQ(command.resultValue(), result);
}

TEST_F(ConvertCommandTest, OverflowLeavesTheWorkingValueThatWasToBeStored) {
    (void)convert(Category::Length, "3", "m", "yd");
    const double result = command.resultValue();

    // The base value is stored, the from-base result is beyond the double range.
    EXPECT_THROW(run(Category::Length, "1e300", "m", "A"), EOverflow);
    // 1e300 m fits a double, but in A it is 1e310, beyond the largest double of about 1.8e308. The
    // base value was stored before the fault, while the result keeps the one from 3 m.
    EXPECT_EQ(command.baseValue(), 1e300);
    EXPECT_EQ(command.resultValue(), result);

    // Read fine as an extended number, too large to store even unchanged.
    for (const char* input : {"1e400", "1e0500", "-1e4000", "1e4932"}) {
        // The extended format reaches about 1.19e4932, so these inputs can be read and fail on the
        // way into a double. That is a fault of its own kind, not an unreadable number.
        EXPECT_THROW(run(Category::Length, input, "m", "m"), EOverflow) << input;
        // A base value that does not fit must not replace the stored one.
        EXPECT_EQ(command.baseValue(), 1e300);
    }
    // The multiplication itself leaves the extended range.
    EXPECT_THROW(run(Category::Length, "1.1e4932", "mile", "m"), EOverflow);
    // 1.1e4932 × 1609.344 is about 1.8e4935, too large even for the extended format, and the
    // stored value again stays.
    EXPECT_EQ(command.baseValue(), 1e300);

    // Caught as EMathError, so overflow must remain reachable through that base class; kind()
    // still names the actual type.
    try {
        (void)run(Category::Length, "1e400", "m", "m");
        ADD_FAILURE() << "1e400 was stored without a fault";
    } catch (const EMathError& error) {
        EXPECT_EQ(error.message(), test::overflowFault());
        EXPECT_STREQ(error.kind(), "EOverflow");
    }
}

// The run that returns its faults does what the raising one does: the same
// outcome, text and fault, and the same working values after every step.
TEST(ConvertCommandWithoutRaising, SameOutcomesTextsAndWorkingValuesAsTheRaisingRun) {
    using Status = ConvertCommand::Status;
    // A request and the status that the run without exceptions must return for it.
    struct Step {
        ConvertRequest request;
        Status status;
    };
    // The order matters, because the working values pass from step to step. The 1e300 of the third
    // step stays stored through the next two, and in the Mass step, which has no source, it goes
    // out into lb although the step ends in a message.
    const Step steps[] = {
        {{Category::Length, "2", "m", "yd", {}}, Status::Result},
        {{Category::Length, "abc", "m", "yd", {}}, Status::NotANumber},
        {{Category::Length, "1e300", "m", "A", {}}, Status::Overflow}, // on the target side
        {{Category::Length, "1e400", "m", "m", {}}, Status::Overflow}, // on the source side
        {{Category::Length, "", "m", "m", {}}, Status::Message},
        {{Category::Mass, "1", kPlaceholder, "lb", {}}, Status::Message},
        {{Category::Speed, "-1,5", "km/h", "mph", DecimalSeparator::fromText(",")}, Status::Result},
        {{Category::Speed, "-1,5", "km/h", "mph", {}}, Status::NotANumber},
        {{Category::Temperature, "2000", "°C", "K", {}}, Status::Result}, // scientific
    };
    // Two commands take the same steps side by side, so neither run can affect the other's working
    // values.
    ConvertCommand raising;
    ConvertCommand returning;
    // One string serves the whole loop and starts with old content, so a run that appended to it,
    // or left it alone, would show in the comparison.
    std::string text = "left from before";
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.request.input) + " " + std::string(step.request.source) +
                     " -> " + std::string(step.request.target));
        std::string expectedText;
        std::string expectedKind;
        // Brings the three ways the raising run can end (result, message, exception) to one pair
        // of text and kind.
        try {
            const ConvertOutcome outcome = raising.run(step.request);
            expectedText = outcome.text;
            expectedKind = outcome.kind == Kind::Result ? "result" : "message";
        } catch (const Exception& fault) {
            expectedText = fault.message();
            expectedKind = fault.kind();
        }
        const Status status = returning.runWithoutRaising(step.request, text);
        EXPECT_EQ(status, step.status);
        // Gives a status the name used above for the same ending. A status without an entry makes
        // at() throw, so a new one cannot pass unnoticed.
        const std::map<Status, std::string> kinds{{Status::Result, "result"},
                                                  {Status::Message, "message"},
                                                  {Status::NotANumber, EConvertError::kKind},
                                                  {Status::Overflow, EOverflow::kKind}};
        EXPECT_EQ(kinds.at(status), expectedKind);
        EXPECT_EQ(text, expectedText);
        // Bits are compared so that a difference in the sign of a zero would show as well.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(returning.baseValue()),
                  std::bit_cast<std::uint64_t>(raising.baseValue()));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(returning.resultValue()),
                  std::bit_cast<std::uint64_t>(raising.resultValue()));
    }
}

TEST_F(ConvertCommandTest, TheLargestDoubleStillStores) {
    EXPECT_EQ(run(Category::Length, "1.7976931348623157e308", "m", "m").text,
              " 1.7976931349 E+308");
    // Rounds down to the largest double rather than up to infinity.
    EXPECT_EQ(run(Category::Length, "1.79769313486231580e308", "m", "m").kind, Kind::Result);
    // The halfway point between the largest double and the next step up is about
    // 1.7976931348623158079e308. The input ending in 1580 lies below it and rounds down; the one
    // ending in 15808 lies above it and overflows.
    EXPECT_EQ(command.resultValue(), std::numeric_limits<double>::max());
    EXPECT_THROW(run(Category::Length, "1.797693134862315808e308", "m", "m"), EOverflow);
}

TEST_F(ConvertCommandTest, UnderflowIsQuiet) {
    // The extended format holds 1e-400, but as a double it rounds to zero, and that raises no
    // fault, unlike overflow at the other end.
    EXPECT_EQ(run(Category::Length, "1e-400", "m", "m").text, " 0.00000000000");
    EXPECT_EQ(command.baseValue(), 0.0);
    EXPECT_EQ(run(Category::Length, "1e-320", "m", "m").kind, Kind::Result);
    // Below the normal range, about 2.2e-308, a number is kept with fewer bits and not flushed to
    // zero.
    EXPECT_EQ(command.baseValue(), 1e-320); // a subnormal double
}

using ConvertUnderCzechLocale = CzechLocale;

TEST_F(ConvertUnderCzechLocale, SeparatorComesFromTheRequestOnly) {
    // This fixture is the locale one and has no command of its own.
    ConvertCommand command;
    const DecimalSeparator comma = DecimalSeparator::fromText(",");
    // One command takes the comma and then the point under the same process locale, so a separator
    // remembered from an earlier request would show. The request's separator governs both the
    // reading and the text written.
    EXPECT_EQ(command.run({Category::Length, "1,5", "m", "m", comma}).text, " 1,50000000000");
    EXPECT_EQ(command.run({Category::Length, "1.5", "m", "m", DecimalSeparator()}).text,
              " 1.50000000000");
    // A point is refused when the request says comma; it is not accepted as a second separator.
    EXPECT_THROW((void)command.run({Category::Length, "1.5", "m", "m", comma}), EConvertError);
}

} // namespace
} // namespace tramelo
