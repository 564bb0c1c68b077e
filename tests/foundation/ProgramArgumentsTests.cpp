/*
 * Feeds argument lists to a reader built by makeReader and checks what it keeps, which mistakes it
 * names and when the program should end. Reading gives an empty text on success or one message;
 * parsing gives an exit status, or nothing when the program should go on. Whole numbers are read
 * by a separate static function with its own limits.
 */
#include <gtest/gtest.h>
#include "foundation/ProgramArguments.h"

namespace
{
    // An option with an empty value name is a flag; a named value makes the option take the next
    // argument or the text after "=".
    ProgramArguments makeReader()
    {
        return ProgramArguments ("tool", "[--fast] [--size N] [--name TEXT]... FILE", "Does things.",
                                 { { "--fast", {}, "goes fast" },
                                   { "--size", "N", "the size" },
                                   { "--name", "TEXT", "a name; may be given again" } });
    }
}

TEST (ProgramArguments, ReadsFlagsValuesAndPlainArguments)
{
    auto reader = makeReader();
    // The second "--fast" is the value of "--name" before it, not the flag. The flag counts as
    // given because of the first one.
    ASSERT_EQ (reader.read ({ "in.png", "--size", "-3", "--fast", "--name=a b", "--name", "--fast", "", " \"quoted\" " }), "");

    EXPECT_TRUE (reader.has ("--fast"));
    EXPECT_EQ (reader.get ("--size"), "-3");                     // a value may look like an option
    EXPECT_EQ (reader.getAll ("--name"), juce::StringArray ({ "a b", "--fast" }));
    EXPECT_EQ (reader.get ("--name"), "--fast");                 // the last one given
    EXPECT_EQ (reader.get ("--missing", "fallback"), "fallback");
    EXPECT_EQ (reader.getFile ("--missing"), juce::File());
    // Kept exactly as given: JUCE's own list would trim, unquote and drop the empty one.
    EXPECT_EQ (reader.getPlainArguments(), juce::StringArray ({ "in.png", "", " \"quoted\" " }));
}

TEST (ProgramArguments, SaysWhatIsWrong)
{
    // A double dash alone is not an end-of-options mark here; it is looked up like an option and
    // refused.
    const struct { juce::StringArray arguments; const char* problem; } cases[] = {
        { { "--colour", "red" }, "unknown option --colour" },
        { { "--size" }, "--size needs N" },
        { { "a", "--size=" }, "" },                               // an empty value is the program's to judge
        { { "--fast=yes" }, "--fast takes no value" },
        { { "--", "a" }, "unknown option --" },
        { { "-x", "a" }, "" },                                    // single dashes are plain arguments
    };

    for (const auto& c : cases)
    {
        auto reader = makeReader();
        EXPECT_EQ (reader.read (c.arguments), c.problem) << c.arguments.joinIntoString (" ");
    }
}

TEST (ProgramArguments, HelpAndVersionEndTheProgramWithZero)
{
    auto reader = makeReader();
    // Help is answered even around a mistake, and wins over the version.
    EXPECT_EQ (reader.parse (juce::StringArray { "--colour", "--version", "-h" }), std::optional<int> (0));
    EXPECT_EQ (reader.parse (juce::StringArray { "--version" }), std::optional<int> (0));
    EXPECT_EQ (reader.parse (juce::StringArray { "--colour" }), std::optional<int> (ProgramArguments::wrongArgumentStatus));
    // No value means the arguments were fine and the program goes on.
    EXPECT_EQ (reader.parse (juce::StringArray { "file" }), std::nullopt);

    const auto help = reader.getHelpText();
    EXPECT_TRUE (help.startsWith ("usage: tool [--fast] [--size N] [--name TEXT]... FILE\n  Does things.\noptions:\n"));
    // The descriptions line up behind the longest entry: "--name TEXT" has 11 characters and two
    // spaces follow, so "--size N" with 8 gets five.
    EXPECT_TRUE (help.contains ("\n  --size N     the size\n")) << help;
    EXPECT_TRUE (help.contains ("\n  --version    shows the version and exits\n")) << help;
    EXPECT_EQ (reader.getVersionText(), juce::String ("tool ") + JUCE_APPLICATION_VERSION_STRING);
}

// Decimals are read as lumivale-render reads its seed (RenderToolTests).
TEST (ProgramArguments, ReadsWholeNumbersStrictly)
{
    // Both limits are included, so 100 passes for 1 to 100. An empty result and not a special
    // number stands for failure, because 0 and negative values can be valid. Signs other than
    // minus, spaces, fractions and trailing letters are refused.
    const struct { const char* text; int lowest, highest; std::optional<int> value; } wholes[] = {
        { "7", 1, 100, 7 }, { "100", 1, 100, 100 }, { "0", 0, 7, 0 }, { "-4", -10, 10, -4 },
        { "101", 1, 100, std::nullopt }, { "0", 1, 100, std::nullopt }, { "-4", 0, 10, std::nullopt },
        { "2.5", 1, 100, std::nullopt }, { "", 1, 100, std::nullopt }, { " 5", 1, 100, std::nullopt },
        { "5x", 1, 100, std::nullopt }, { "99999999999999999999", 1, 100, std::nullopt }, { "+5", 1, 100, std::nullopt },
    };

    for (const auto& c : wholes)
        EXPECT_EQ (ProgramArguments::toWholeNumber (c.text, c.lowest, c.highest), c.value) << c.text;
}
