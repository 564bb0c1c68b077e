// lumivale-uiimagegen: draws every interface image and writes the tables the
// build compiles into the program.
#include "UiContactSheet.h"
#include "UiImageBlobWriter.h"
#include "UiImageCatalog.h"
#include "UiImageNames.h"
#include "UiImagePainter.h"
#include "UiNamedResources.h"
#include "foundation/ProgramArguments.h"

namespace
{
    // Compresses in memory and returns the bytes. JPEG carries no alpha channel, so an image meant
    // for that branch must be opaque when painted, while PNG keeps the transparent ground.
    juce::MemoryBlock encode (const juce::Image& image, bool jpeg)
    {
        juce::MemoryOutputStream out;
        if (jpeg)
        {
            juce::JPEGImageFormat format;
            format.setQuality (0.92f);
            format.writeImageToStream (image, out);
        }
        else
        {
            juce::PNGImageFormat().writeImageToStream (image, out);
        }
        // Hands back a copy of the stream's bytes, so the result outlives the local stream.
        return out.getMemoryBlock();
    }

    // Runs each name through describe, paintImage and encode, and keeps the entries in the order
    // of the names. The array name travels with the group and later serves as its folder name in a
    // dump.
    uiimages::EncodedGroup drawGroup (const char* arrayName, const std::vector<const char*>& names, uiimages::Group group)
    {
        uiimages::EncodedGroup encoded { arrayName, {} };
        for (auto* name : names)
        {
            const auto spec = uiimages::describe (name, group);
            encoded.entries.push_back ({ name, encode (uiimages::paintImage (spec), spec.jpeg) });
        }
        return encoded;
    }

    void listImages()
    {
        // Both tables are indexed by the enum's integer value, so they must follow the declaration
        // order of Kind and State: Kind::slice is 5 and picks "slice". A new enumerator needs its
        // string at the same position.
        const char* kinds[] = { "glyph", "tabGlyph", "roundButton", "tileButton", "plate", "slice", "shadow", "panel", "special" };
        const char* states[] = { "normal", "hover", "down", "active", "disabled" };
        auto list = [&] (const std::vector<const char*>& names, uiimages::Group group)
        {
            for (auto* name : names)
            {
                const auto s = uiimages::describe (name, group);
                std::printf ("%-40s %4dx%-4d %-11s %-8s %s %s %s\n", name, s.width, s.height, kinds[(int) s.kind], states[(int) s.state],
                             s.glyph.toRawUTF8(), s.style.toRawUTF8(), s.variant.toRawUTF8());
            }
        };
        list (uiimages::tipsPageNames(), uiimages::Group::tipsPages);
        list (uiimages::interfaceImageNames(), uiimages::Group::interfaceImages);
        list (uiimages::textToolImageNames(), uiimages::Group::textToolImages);
    }
}

int main (int argc, char** argv)
{
    ProgramArguments arguments ("lumivale-uiimagegen", "OUTPUT_FOLDER [--contact-sheet FILE.png] [--dump FOLDER] | --list",
                                "Draws every interface image and writes the tables the build compiles into the program.",
                                { { "--contact-sheet", "FILE.png", "also writes a contact sheet of every image" },
                                  { "--dump", "FOLDER", "also writes every image as a file of its own into FOLDER" },
                                  { "--list", {}, "lists each image's size, kind, glyph and state, and draws nothing" } });

    // A value from parse ends the program with that exit status, while an empty one lets it carry
    // on.
    if (const auto status = arguments.parse (argc, argv))
        return *status;

    // Handled before the folder check and before JUCE starts up, so a listing needs no output
    // folder.
    if (arguments.has ("--list"))
    {
        listImages();
        return 0;
    }

    if (arguments.getPlainArguments().size() != 1)
        return arguments.reportWrongArgument ("expected the one output folder");

    const auto output = ProgramArguments::toFile (arguments.getPlainArguments()[0]);
    const auto contactSheet = arguments.getFile ("--contact-sheet");
    const auto dumpFolder = arguments.getFile ("--dump");

    // Lives until main returns, and is declared ahead of the groups so that JUCE is still up while
    // images are drawn, encoded and released.
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto started = juce::Time::getMillisecondCounterHiRes();

    // One vector feeds the embedded tables, the dump and the contact sheet, so these hold the same
    // bytes.
    std::vector<uiimages::EncodedGroup> groups;
    groups.push_back (drawGroup ("tipsPages", uiimages::tipsPageNames(), uiimages::Group::tipsPages));
    groups.push_back (drawGroup ("interfaceImages", uiimages::interfaceImageNames(), uiimages::Group::interfaceImages));
    groups.push_back (drawGroup ("textToolImages", uiimages::textToolImageNames(), uiimages::Group::textToolImages));
    groups.push_back (drawGroup ("spinnerImages", { "activity_spinner", "activity_spinner_still" }, uiimages::Group::spinners));

    uiimages::EncodedGroup named { "namedResources", {} };
    // The icon is the one entry here that gets encoded. The text resources that follow go in as
    // they are.
    named.entries.push_back ({ "icon_png", encode (uiimages::paintApplicationIcon (1024), false) });
    for (auto& [name, data] : uiimages::namedTextResources())
        named.entries.push_back ({ name, data });
    groups.push_back (std::move (named));

    juce::int64 blobSize = 0;
    // A failure here ends the run before the dump and the contact sheet are begun.
    if (! uiimages::writeEmbeddedTables (groups, output, blobSize))
    {
        std::fprintf (stderr, "cannot write the image tables into %s\n", output.getFullPathName().toRawUTF8());
        return 1;
    }

    int count = 0;
    for (auto& group : groups)
        count += (int) group.entries.size();
    std::printf ("Drew %d interface images and resources, %.2f MB, in %.2f s\n", count, (double) blobSize / 1.0e6,
                 (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0);

    if (dumpFolder != juce::File())
        for (auto& group : groups)
            for (auto& e : group.entries)
            {
                // The extension goes by group and name: text resources keep their bare name,
                // "icon_png" becomes "icon_png.png", and names starting with "segment-button" get
                // ".jpg".
                const bool image = juce::String (group.arrayName) != "namedResources" || e.name == "icon_png";
                const auto extension = ! image ? "" : e.name.startsWith ("segment-button") ? ".jpg" : ".png";
                auto file = dumpFolder.getChildFile (group.arrayName).getChildFile (e.name + extension);
                // Each group has a subfolder of its own, so equal names in two groups do not
                // overwrite each other.
                file.getParentDirectory().createDirectory();
                file.replaceWithData (e.data.getData(), e.data.getSize());
            }

    // Comes last, so the tables are already written when a failure here returns 1.
    if (contactSheet != juce::File())
    {
        if (! uiimages::writeContactSheet (groups, contactSheet))
        {
            std::fprintf (stderr, "cannot write %s\n", contactSheet.getFullPathName().toRawUTF8());
            return 1;
        }
        std::printf ("Wrote %s\n", contactSheet.getFullPathName().toRawUTF8());
    }
    return 0;
}
