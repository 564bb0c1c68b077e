#pragma once

#include <juce_core/juce_core.h>
#include <optional>
#include <vector>

// The command line of one of our programs, read on JUCE's ArgumentList:
// flags ("--working"), options with a value ("--seed N" or "--seed=N"; the
// value is the next argument whatever it looks like) and plain arguments.
// Every program answers --help and --version here, and a wrong argument the
// same way: one line on standard error and status 2.
class ProgramArguments
{
public:
    struct Option
    {
        juce::String name;          // "--seed"
        juce::String valueName;     // "N"; empty for a flag
        juce::String help;          // lines after the first go under it
    };

    // synopsis: what follows the program's name in the usage line.
    ProgramArguments (juce::String programName, juce::String synopsis, juce::String summary,
                      std::vector<Option> options = {});

    // Reads the arguments (argv[0] is the program). Answers the status to
    // exit with when the program must not go on: 0 after the help or the
    // version (on standard output), 2 after a wrong argument.
    std::optional<int> parse (int argc, const char* const* argv);
    std::optional<int> parse (const juce::StringArray& arguments);

    // Only reads: empty when the arguments are right, else what is wrong.
    juce::String read (const juce::StringArray& arguments);

    bool has (const juce::String& optionName) const;
    // The value given last; fallback when the option is absent.
    juce::String get (const juce::String& optionName, const juce::String& fallback = {}) const;
    // Every value, in order, of an option that may be given more than once.
    juce::StringArray getAll (const juce::String& optionName) const;
    // The value given last as a file (see toFile); none when absent or empty.
    juce::File getFile (const juce::String& optionName) const;
    const juce::StringArray& getPlainArguments() const noexcept   { return plainArguments; }

    // Says what is wrong in one line on standard error; answers the status 2.
    int reportWrongArgument (const juce::String& problem) const;

    juce::String getHelpText() const;
    juce::String getVersionText() const;

    // A path as given, taken from the working folder when relative.
    static juce::File toFile (const juce::String& path);
    // A whole number from lowest to highest, written in decimal digits only
    // (a minus sign in front when lowest is negative).
    static std::optional<int> toWholeNumber (const juce::String& text, int lowest, int highest);
    // A finite decimal: digits with at most one point, an optional sign in front.
    static std::optional<float> toNumber (const juce::String& text);

    static constexpr int wrongArgumentStatus = 2;

private:
    const Option* findOption (const juce::String& name) const;

    juce::String programName, synopsis, summary;
    std::vector<Option> options;
    std::vector<std::pair<juce::String, juce::String>> given;   // option name, value
    juce::StringArray plainArguments;
    bool helpAsked = false, versionAsked = false;
};
