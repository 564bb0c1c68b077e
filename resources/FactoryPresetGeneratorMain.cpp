/*
 * Command line tool with two modes: generating one folder of factory presets, or assembling a
 * contact sheet from thumbnails that earlier runs left on disk. In the first mode generateFolder
 * seeds the random generators, has buildStack assemble the layers, renders them over the shared
 * scene and stores the results. The sheet mode renders no styles, so it has to run after the
 * folders are complete. Failures are reported on stderr and end the run with exit code 1.
 */
#include "FactoryScene.h"
#include "FactoryStyles.h"
#include "app/render/HeadlessRender.h"
#include "foundation/ProgramArguments.h"
#include "foundation/StrokeRandom.h"
#include "layers/stack/Layer.h"
#include "layers/LayerKinds.h"
#include "layers/stack/LayerRegistry.h"
#include "maincomponent/GenericAppComponent.h"
#include "platform/ImageFileWriter.h"
#include "platform/JpegImageWriter.h"
#include "presets/FactoryPresets.h"
#include "presets/PresetFile.h"
#include <cstdio>

// Renders each factory style on the drawn scene and writes its preset and
// thumbnail; the contact sheet shows every thumbnail with its name.
namespace
{
    // The thumbnails are cut from a render of this size; small keeps the build quick.
    constexpr int sceneSize = 400;

    // The stack dictionary: each layer's new-layer settings with the style's on top.
    juce::String buildStack (const FactoryStack& layers, SxPropertySet& stack)
    {
        // Layers are numbered from 1 in the dictionary, so the selected layer is the last one.
        stack.setInt ("LayerCount", layers.size());
        stack.setInt ("SelectedLayer", layers.size());

        for (int i = 0; i < layers.size(); ++i)
        {
            std::unique_ptr<Layer> layer (createLayerByClassName (layers[i].className));

            // The returned text is the error message; an empty string means success.
            if (layer == nullptr)
                return "unknown layer class " + layers[i].className;

            SxPropertySet settings;
            // Saving a fresh layer fills in its default settings. The containsKey test below
            // relies on these keys being present, since a style's setting is taken over only where
            // the layer already has one of that name.
            layer->saveState (settings, LayerStateOptions());
            // Without a placement of its own the torn edge is framed on
            // whatever photo the preset is applied to.
            settings.removeValue ("edgePlacement");
            const auto& own = layers[i].settings;

            // The styles share one description of strokes; a kind takes the settings it has.
            for (int k = 0; k < own.size(); ++k)
                if (settings.containsKey (own.getAllKeys()[k]))
                    settings.setValue (own.getAllKeys()[k], own.getAllValues()[k]);

            const auto n = juce::String (i + 1);
            // The three keys of a layer share its number, as in ClassName1, EffectDictionary1 and
            // SubLayerCount1.
            stack.setString ("ClassName" + n, layers[i].className);
            stack.setString ("EffectDictionary" + n, settings.toXmlString());
            stack.setInt ("SubLayerCount" + n, 0);
        }

        return {};
    }

    // Written only when the bytes differ, so an unchanged style keeps its file.
    bool writeIfChanged (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        juce::MemoryBlock old;

        // An unchanged file counts as success, and its modification time stays as it was.
        if (file.existsAsFile() && file.loadFileAsData (old) && old == bytes)
            return true;

        // On a first run the preset's folder doesn't exist yet.
        file.getParentDirectory().createDirectory();
        return file.replaceWithData (bytes.getData(), bytes.getSize());
    }

    // Encodes into memory rather than to a file, because writeIfChanged needs the complete bytes
    // to compare.
    juce::MemoryBlock encodeJpeg (const SxImageRgbaBytes& picture)
    {
        juce::MemoryOutputStream out;
        PictureWriteOptions options;
        options.quality = 0.85f;
        JpegImageWriter().write (picture, out, options);
        return out.getMemoryBlock();
    }

    // The two lists run in parallel: names[i] labels thumbnails[i].
    juce::Image makeContactSheet (const juce::Array<juce::Image>& thumbnails, const juce::StringArray& names)
    {
        constexpr int cell = 200, label = 18, columns = 12;
        // Rounds up so that a partly filled last row gets its space: 25 thumbnails give 36 / 12 =
        // 3 rows.
        const int rows = (thumbnails.size() + columns - 1) / columns;
        juce::Image sheet (juce::Image::ARGB, columns * cell, rows * (cell + label), true, juce::SoftwareImageType());
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff202124));
        g.setFont (13.0f);

        for (int i = 0; i < thumbnails.size(); ++i)
        {
            // Cells fill from left to right, then down. Index 13 is the second cell of the second
            // row, at x = 200 and y = 218.
            const int x = (i % columns) * cell, y = (i / columns) * (cell + label);
            g.drawImage (thumbnails[i], x + 4, y + 4, cell - 8, cell - 8, 0, 0, thumbnails[i].getWidth(), thumbnails[i].getHeight());
            g.setColour (juce::Colours::white);
            g.drawText (names[i], x, y + cell - 2, cell, label, juce::Justification::centred);
        }

        return sheet;
    }

    // Renders one folder's styles into output/<folder>.
    bool generateFolder (int f, const SxImageRgbaBytes& scene, const juce::File& output)
    {
        // Expects f to be a valid folder index; main checks it against the same list.
        const auto& category = FactoryPresets::getFolders().getReference (f);

        for (int p = 0; p < category.presetNames.size(); ++p)
        {
            const auto name = category.presetNames[p];
            // New layers and some render steps draw from the system generator,
            // the paper's strokes from the stroke generator without a seed of
            // their own, and its torn edge's strokes from the settings one.
            juce::Random::getSystemRandom().setSeed (7919 * (f + 1) + p);
            // The seed depends on nothing but the folder and the preset's place in it, for example
            // 7919 * 2 + 3 = 15841 for folder 1, preset 3. A style therefore renders the same
            // whichever folders are built beside it, but moving it within the lists changes its
            // random strokes.
            seedEveryGenerator (7919 * (f + 1) + p);

            SxPropertySet stack, rendered;
            // Has to follow the seeding, because creating the layers already draws random numbers.
            const auto problem = buildStack (getFactoryStack (f, p), stack);

            if (problem.isNotEmpty())
            {
                std::fprintf (stderr, "lumivale-presetgen: %s: %s\n", name.toRawUTF8(), problem.toRawUTF8());
                return false;
            }

            // A copy for each style, so that whatever the render does to its picture, the next
            // style starts from the untouched scene.
            SxImageRgbaBytes picture (scene);
            auto composition = renderStackOver (picture, stack, &rendered);

            if (composition == nullptr)
            {
                std::fprintf (stderr, "lumivale-presetgen: %s rendered nothing\n", name.toRawUTF8());
                return false;
            }

            const auto folder = output.getChildFile (category.name);

            // The preset is encoded from the settings handed back by the render, not from the
            // stack that went in. The thumbnail is attempted only once the preset is in place, and
            // the first failure ends the folder, leaving the files already written.
            if (! writeIfChanged (folder.getChildFile (name + PresetFile::wholePresetExtension), PresetFile::encode (rendered, composition.get()))
                 || ! writeIfChanged (folder.getChildFile (name + PresetFile::thumbnailExtension), encodeJpeg (PresetFile::makeThumbnail (*composition))))
            {
                std::fprintf (stderr, "lumivale-presetgen: cannot write %s\n", name.toRawUTF8());
                return false;
            }
        }

        return true;
    }

    // Collects the thumbnails in folder order. One that is missing or can't be decoded fails the
    // whole sheet, so an incomplete build doesn't pass for a finished one.
    bool writeSheet (const juce::File& output, const juce::File& sheetFile)
    {
        juce::Array<juce::Image> thumbnails;
        juce::StringArray names;

        for (const auto& category : FactoryPresets::getFolders())
        {
            for (const auto& name : category.presetNames)
            {
                auto image = juce::ImageFileFormat::loadFrom (output.getChildFile (category.name).getChildFile (name + PresetFile::thumbnailExtension));

                if (! image.isValid())
                {
                    std::fprintf (stderr, "lumivale-presetgen: no thumbnail for %s\n", name.toRawUTF8());
                    return false;
                }

                thumbnails.add (image);
                names.add (name);
            }
        }

        // The writer reports problems as text, so an empty string is success here too.
        const auto problem = ImageFileWriter::writePictureFile (SxImageRgbaBytes (makeContactSheet (thumbnails, names)), sheetFile);

        if (problem.isNotEmpty())
            std::fprintf (stderr, "lumivale-presetgen: %s\n", problem.toRawUTF8());

        return problem.isEmpty();
    }
}

// One folder's presets a run, so the build renders the folders side by side.
int main (int argc, char** argv)
{
    const int lastFolder = FactoryPresets::getFolders().size() - 1;
    ProgramArguments arguments ("lumivale-presetgen", "OUTPUT_FOLDER FOLDER_INDEX | OUTPUT_FOLDER --sheet SHEET.png",
                                "Renders the factory styles of one folder (0 to " + juce::String (lastFolder) + ") on the drawn scene and\n"
                                "writes their presets and thumbnails into OUTPUT_FOLDER; with --sheet, draws the\n"
                                "contact sheet of what the folders hold instead.",
                                { { "--sheet", "SHEET.png", "writes the contact sheet of every thumbnail with its name" } });

    // A status means the run ends here, with that value as the exit code.
    if (const auto status = arguments.parse (argc, argv))
        return *status;

    const auto& plain = arguments.getPlainArguments();
    const bool sheet = arguments.has ("--sheet");

    // The sheet covers all folders and so takes no index, just the output folder.
    if (plain.size() != (sheet ? 1 : 2))
        return arguments.reportWrongArgument (sheet ? "expected the output folder" : "expected the output folder and a folder index");

    // With --sheet the 0 is a filler that passes the check below and isn't used afterwards.
    const auto folderIndex = sheet ? std::optional<int> (0) : ProgramArguments::toWholeNumber (plain[1], 0, lastFolder);

    if (! folderIndex.has_value())
        return arguments.reportWrongArgument ("the folder index runs from 0 to " + juce::String (lastFolder));

    const auto output = ProgramArguments::toFile (plain[0]);
    // Declared before the app component and the images so that it is destroyed after them; JUCE
    // has to stay initialised while they exist.
    juce::ScopedJuceInitialiser_GUI juce;

    // Leaves before the app component is set up, as the sheet needs just the image files.
    if (sheet)
        return writeSheet (output, arguments.getFile ("--sheet")) ? 0 : 1;

    HeadlessAppComponent appComponent;
    // Comes before generateFolder, which creates layers by their class names.
    registerLayerKinds();
    // Drawn once and shared by the styles of the folder.
    const SxImageRgbaBytes scene (drawFactoryScene (sceneSize));
    return generateFolder (*folderIndex, scene, output) ? 0 : 1;
}
