/*
 * Sorts a command line into options with their values and plain arguments, which the getters then
 * look up by option name. parse calls read for the sorting, then prints help or version, or
 * reports the first mistake. A status returned from parse tells the program to exit with it;
 * nullopt tells it to carry on. Each read discards the results of the one before. The conversions
 * at the end use no state and return nullopt for text they do not accept in full.
 */
#include "ProgramArguments.h"
#include <cmath>
#include <cstdio>

namespace
{
    const ProgramArguments::Option helpOption { "--help", {}, "shows this help and exits" };
    const ProgramArguments::Option versionOption { "--version", {}, "shows the version and exits" };

    // JUCE's own constructors trim, unquote and drop empty arguments, which
    // would change a path or a text given on purpose: they are kept as given.
    juce::ArgumentList makeList (const juce::String& programName, const juce::StringArray& arguments)
    {
        juce::ArgumentList list (programName, juce::StringArray());

        for (const auto& text : arguments)
            list.arguments.add ({ text });

        return list;
    }

    // Used both to measure the help column and to fill it, so the two cannot drift apart.
    juce::String describe (const ProgramArguments::Option& option)
    {
        return option.valueName.isEmpty() ? option.name : option.name + " " + option.valueName;
    }
}

ProgramArguments::ProgramArguments (juce::String name, juce::String usage, juce::String what, std::vector<Option> list)
    : programName (std::move (name)), synopsis (std::move (usage)), summary (std::move (what)), options (std::move (list))
{
}

const ProgramArguments::Option* ProgramArguments::findOption (const juce::String& name) const
{
    // Names are compared whole, dashes included, and the first of two equal entries wins.
    for (const auto& option : options)
        if (option.name == name)
            return &option;

    return nullptr;
}

juce::String ProgramArguments::read (const juce::StringArray& arguments)
{
    given.clear();
    plainArguments.clear();
    helpAsked = versionAsked = false;

    const auto list = makeList (programName, arguments);
    juce::String problem;

    // The first mistake is kept; the rest is read for a call for help.
    auto wrong = [&problem] (const juce::String& what)
    {
        if (problem.isEmpty())
            problem = what;
    };

    // A value in the next argument is taken unseen by the ++i below: after an option that needs a
    // value, "--help" becomes that value and asks for no help.
    for (int i = 0; i < list.size(); ++i)
    {
        const auto argument = list[i];
        // The cut is at the first equals sign, so "--out=a=b" has the name "--out" and the value
        // "a=b".
        const auto name = argument.text.upToFirstOccurrenceOf ("=", false, false);
        const bool valueAttached = argument.isLongOption() && argument.text.containsChar ('=');
        const auto* option = argument.isLongOption() ? findOption (name) : nullptr;

        // The order of these tests matters. Help and version are not in the option list and would
        // be unknown options further down. Arguments with a single dash, such as "-5", count as
        // plain ones, so "-h" has to be caught first.
        if (argument.text == "--help" || argument.text == "-h")
            helpAsked = true;
        else if (argument.text == "--version")
            versionAsked = true;
        else if (! argument.isLongOption())
            plainArguments.add (argument.text);
        else if (option == nullptr)
            wrong ("unknown option " + name);
        else if (option->valueName.isEmpty() && valueAttached)
            wrong (name + " takes no value");
        else if (option->valueName.isEmpty())
            given.emplace_back (name, juce::String());
        else if (valueAttached)
            given.emplace_back (name, argument.getLongOptionValue());
        else if (i + 1 < list.size())
            given.emplace_back (name, list[++i].text);
        else
            wrong (name + " needs " + option->valueName);
    }

    return problem;
}

std::optional<int> ProgramArguments::parse (int argc, const char* const* argv)
{
    juce::StringArray arguments;

    // argv[0] is how the program was called, not an argument; messages use programName instead.
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    return parse (arguments);
}

std::optional<int> ProgramArguments::parse (const juce::StringArray& arguments)
{
    const auto problem = read (arguments);

    // Asked for help, the program explains itself even around a mistake.
    if (helpAsked || versionAsked)
    {
        // Help wins when both were asked for.
        std::fputs ((helpAsked ? getHelpText() : getVersionText() + "\n").toRawUTF8(), stdout);
        std::fflush (stdout);
        return 0;
    }

    if (problem.isNotEmpty())
        return reportWrongArgument (problem);

    return std::nullopt;
}

bool ProgramArguments::has (const juce::String& optionName) const
{
    // An option without a value is stored with an empty string, so the list has an entry for it
    // all the same.
    return ! getAll (optionName).isEmpty();
}

juce::String ProgramArguments::get (const juce::String& optionName, const juce::String& fallback) const
{
    const auto all = getAll (optionName);
    // The last one given wins: "--size 3 --size 5" reads as 5. The fallback is for a missing
    // option only, not for one given an empty value.
    return all.isEmpty() ? fallback : all[all.size() - 1];
}

juce::StringArray ProgramArguments::getAll (const juce::String& optionName) const
{
    juce::StringArray values;

    for (const auto& [name, value] : given)
        if (name == optionName)
            values.add (value);

    return values;
}

juce::File ProgramArguments::getFile (const juce::String& optionName) const
{
    // A missing option and an empty value both give the empty File. Without this check an empty
    // path would resolve to the working directory.
    const auto path = get (optionName);
    return path.isEmpty() ? juce::File() : toFile (path);
}

int ProgramArguments::reportWrongArgument (const juce::String& problem) const
{
    // The problem can quote an argument, so its line breaks become spaces to keep the message on
    // one line.
    const auto line = programName + ": " + problem.replaceCharacters ("\r\n", "  ") + " (see " + programName + " --help)\n";
    std::fputs (line.toRawUTF8(), stderr);
    return wrongArgumentStatus;
}

juce::String ProgramArguments::getVersionText() const
{
    return programName + " " + JUCE_APPLICATION_VERSION_STRING;
}

juce::String ProgramArguments::getHelpText() const
{
    // The two built-in options are added to a copy, so they are listed last and findOption never
    // sees them.
    std::vector<Option> all (options);
    all.push_back (helpOption);
    all.push_back (versionOption);

    int width = 0;

    for (const auto& option : all)
        width = juce::jmax (width, describe (option).length());

    juce::String text;
    text << "usage: " << programName << (synopsis.isEmpty() ? "" : " ") << synopsis << "\n";

    for (const auto& line : juce::StringArray::fromLines (summary))
        text << "  " << line << "\n";

    text << "options:\n";

    for (const auto& option : all)
    {
        const auto lines = juce::StringArray::fromLines (option.help);
        text << "  " << describe (option).paddedRight (' ', width) << "  " << lines[0] << "\n";

        // The indent is the column width plus the two spaces on either side of it, so further
        // lines start below the first line's text.
        for (int i = 1; i < lines.size(); ++i)
            text << juce::String::repeatedString (" ", width + 4) << lines[i] << "\n";
    }

    return text;
}

juce::File ProgramArguments::toFile (const juce::String& path)
{
    // An absolute path is taken as it is; a relative one starts from the working directory.
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

std::optional<int> ProgramArguments::toWholeNumber (const juce::String& text, int lowest, int highest)
{
    // When lowest is 0 or more, the minus sign stays in the text and fails the digit test, so even
    // "-0" is refused.
    const bool negative = text.startsWithChar ('-') && lowest < 0;
    const auto digits = negative ? text.substring (1) : text;

    // Ten digits at most keep the value within 64 bits before the range check.
    if (digits.isEmpty() || digits.length() > 10 || ! digits.containsOnly ("0123456789"))
        return std::nullopt;

    // "3000000000" passes the digit test but does not fit an int; compared in 64 bits, it is
    // refused instead of wrapping.
    const auto value = (negative ? -1 : 1) * digits.getLargeIntValue();

    if (value < lowest || value > highest)
        return std::nullopt;

    return (int) value;
}

std::optional<float> ProgramArguments::toNumber (const juce::String& text)
{
    // The shape is checked by hand because getFloatValue would read the front of "12px" and ignore
    // the rest. Exponents such as "1e5" are refused too.
    auto digits = text.trim();

    if (digits.startsWithChar ('+') || digits.startsWithChar ('-'))
        digits = digits.substring (1);

    const int point = digits.indexOfChar ('.');
    const auto whole = point >= 0 ? digits.substring (0, point) : digits;
    const auto fraction = point >= 0 ? digits.substring (point + 1) : juce::String();

    // One side of the point may be empty, so ".5" and "5." pass and "." does not. In "1.2.3" the
    // second point falls into the fraction and fails.
    if ((whole.isEmpty() && fraction.isEmpty()) || ! whole.containsOnly ("0123456789") || ! fraction.containsOnly ("0123456789"))
        return std::nullopt;

    const auto value = text.trim().getFloatValue();

    // A long enough row of digits passes the checks above yet exceeds the float range and becomes
    // infinite.
    if (! std::isfinite (value))
        return std::nullopt;

    return value;
}
