/*
 * Turns the command line of the headless renderer into RenderOptions. One function builds the
 * reader with its usage text and option table, a second checks what was read and fills the
 * options, and a third chains both for a plain list of arguments. A problem comes back as text and
 * the first one found ends the check, so the options may already be partly filled when that text
 * is not empty.
 */
#include "RenderArguments.h"

ProgramArguments makeRenderArgumentReader()
{
    return ProgramArguments ("lumivale-render",
                             "[--working] [--seed N] [--stack FILE | --preset FILE | --layer CLASSNAME...]\n"
                             "                      [--save-stack FILE] [--signature TEXT] [--repeat N] PHOTO OUT",
                             "Renders PHOTO (JPEG, PNG, TIFF, JPEG 2000, PSD, GIF, BMP, or a NEF or CR2 raw file)\n"
                             "through a layer stack and writes OUT (.png, or .jpg/.jpeg).",
                             {
                                 { "--working", {}, "render the working-size preview instead of the full-size picture" },
                                 { "--seed", "N", "seeds every random choice of the run, each drawing layer's stroke seed included" },
                                 { "--stack", "FILE", "a stack dictionary in the XML form of a property set" },
                                 { "--preset", "FILE", "a preset as the application stores it (.pre, or .prel laid over the paper)" },
                                 { "--save-stack", "FILE", "writes the stack as rendered (new layers draw some settings at\n"
                                                           "random), so that another build can render the same one" },
                                 { "--layer", "CLASSNAME", "a layer above the paper; named again, the next one above it\n"
                                                          "(default: the stack a photo opens with in the window, the paper\n"
                                                          "and a PastelEffect, their settings drawn at random)" },
                                 { "--signature", "TEXT", "the text a SignatureLayer signs in the lower right corner\n"
                                                          "(default: \"Signature\")" },
                                 { "--repeat", "N", "renders the stack N times in one process (1 to 100) and prints each\n"
                                                    "layer's time of every render: the first cold, the others warm, as\n"
                                                    "after a slider release; the picture written is the last one" },
                             });
}

juce::String interpretRenderArguments (const ProgramArguments& arguments, RenderOptions& options)
{
    options.working = arguments.has ("--working");

    // An option that was not given leaves its field as the caller set it, so the defaults are
    // those of RenderOptions.
    if (arguments.has ("--seed"))
    {
        const auto seed = ProgramArguments::toNumber (arguments.get ("--seed"));

        if (! seed.has_value())
            return "--seed needs a whole number or a decimal";

        options.seed = *seed;
    }

    // The file options: an empty value names no file.
    const struct { const char* name; juce::File& file; } fileOptions[] = {
        { "--save-stack", options.savedStackFile },
        { "--stack", options.stackFile },
        { "--preset", options.presetFile },
    };

    // The table holds references, so a file assigned here lands directly in options. Problems are
    // reported in table order, whatever the order on the command line.
    for (const auto& option : fileOptions)
    {
        if (! arguments.has (option.name))
            continue;

        if (arguments.get (option.name).isEmpty())
            return juce::String (option.name) + " needs a file";

        option.file = ProgramArguments::toFile (arguments.get (option.name));
    }

    options.layerClasses = arguments.getAll ("--layer");

    // A single empty name refuses the whole list, even among good ones.
    if (options.layerClasses.contains ({}))
        return "--layer needs a class name";

    if (arguments.has ("--signature"))
    {
        // Trimming serves the test only: a text of blanks is refused, while an accepted one keeps
        // its outer spaces.
        if (arguments.get ("--signature").trim().isEmpty())
            return "--signature needs a text";

        options.signatureText = arguments.get ("--signature");
    }

    if (arguments.has ("--repeat"))
    {
        const auto renders = ProgramArguments::toWholeNumber (arguments.get ("--repeat"), 1, 100);

        if (! renders.has_value())
            return "--repeat needs a number of renders from 1 to 100";

        options.renders = *renders;
    }

    const auto& files = arguments.getPlainArguments();

    if (files.size() != 2)
        return "expected a photo and an output file";

    // Counts sources, not layers: two --layer options alone give 0 + 0 + 1 = 1 and pass, while
    // --stack with one --layer gives 2 and is refused. A count of 0 passes too and leaves the
    // choice of stack to the renderer.
    const int stackSources = (options.stackFile != juce::File() ? 1 : 0) + (options.presetFile != juce::File() ? 1 : 0)
                             + (options.layerClasses.isEmpty() ? 0 : 1);

    if (stackSources > 1)
        return "--stack, --preset and --layer exclude each other";

    options.photo = ProgramArguments::toFile (files[0]);
    options.output = ProgramArguments::toFile (files[1]);

    // The comparison ignores case, so OUT.JPG passes. Photo and output are already stored when
    // this refuses.
    if (! options.output.hasFileExtension ("png;jpg;jpeg"))
        return "the output must end in .png, .jpg or .jpeg";

    return {};
}

juce::String parseRenderArguments (const juce::StringArray& args, RenderOptions& options)
{
    auto arguments = makeRenderArgumentReader();
    const auto problem = arguments.read (args);
    // Interpretation runs only when reading found no problem, so a reading error is the one
    // reported.
    return problem.isNotEmpty() ? problem : interpretRenderArguments (arguments, options);
}
