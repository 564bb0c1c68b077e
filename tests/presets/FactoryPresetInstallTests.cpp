#include "TestEnvironment.h"
#include "platform/ImageFileReader.h"
#include "presets/FactoryPresets.h"
#include "presets/PresetFile.h"
#include "presets/PresetFolders.h"
#include <gtest/gtest.h>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace
{
    // Stand-in factory files: each file's bytes are its own path.
    juce::File makeFactorySource()
    {
        auto source = lumivale::test::scratchFolder().getChildFile ("factory-source");
        source.deleteRecursively();

        for (const auto& path : FactoryPresets::getRelativeFilePaths())
        {
            auto file = source.getChildFile (path);
            file.getParentDirectory().createDirectory();
            file.replaceWithText (path);
        }

        return source;
    }

    int countFiles (const juce::File& folder)
    {
        return folder.findChildFiles (juce::File::findFiles, true).size();
    }
}

TEST (FactoryPresets, TheTablesNameEightFoldersOf144Presets)
{
    const auto& folders = FactoryPresets::getFolders();
    ASSERT_EQ (folders.size(), 8);

    int presets = 0;
    for (const auto& folder : folders)
        presets += folder.presetNames.size();

    EXPECT_EQ (presets, 144);
    EXPECT_EQ (FactoryPresets::getRelativeFilePaths().size(), 288);
    EXPECT_EQ (folders[2].presetNames[7], "Colored Pencil 07b");
    EXPECT_EQ (folders[2].presetNames[8], "Colored Pencil 08");
    EXPECT_EQ (folders[5].presetNames[20], "Veranto 21");
    EXPECT_EQ (FactoryPresets::getRelativeFilePaths()[0], "Chalk/Chalk 01.jpg");
}

TEST (FactoryPresets, FirstStartInstalls288FilesSecondNoneRebuildKeepsUserPresets)
{
    const auto source = makeFactorySource();
    const auto presets = PresetFolders::getEffectPresetsFolder();
    presets.deleteRecursively();

    auto first = FactoryPresets::install (source, presets, false);
    ASSERT_TRUE (first.error.isEmpty()) << first.error;
    EXPECT_EQ (first.filesWritten, 288);
    EXPECT_EQ (countFiles (presets), 288);
    EXPECT_TRUE (presets.getChildFile ("User Presets").isDirectory());
    EXPECT_EQ (PresetFolders::findCategoryFolders().size(), 9);

    EXPECT_EQ (FactoryPresets::install (source, presets, false).filesWritten, 0);

    const auto changed = presets.getChildFile ("Chalk/Chalk 03.pre");
    const auto user = presets.getChildFile ("User Presets/Mine.pre");
    const auto userInFactoryFolder = presets.getChildFile ("Pencil/My Pencil.pre");
    ASSERT_TRUE (changed.replaceWithText ("changed"));
    ASSERT_TRUE (user.replaceWithText ("mine"));
    ASSERT_TRUE (userInFactoryFolder.replaceWithText ("mine too"));
    presets.getChildFile ("Crayon/Crayon 20.jpg").deleteFile();

    const auto rebuilt = FactoryPresets::install (source, presets, true);
    EXPECT_EQ (rebuilt.filesWritten, 288);
    EXPECT_EQ (changed.loadFileAsString(), "Chalk/Chalk 03.pre");
    EXPECT_TRUE (presets.getChildFile ("Crayon/Crayon 20.jpg").existsAsFile());
    EXPECT_EQ (user.loadFileAsString(), "mine");
    EXPECT_EQ (userInFactoryFolder.loadFileAsString(), "mine too");
}

TEST (FactoryPresets, MissingFactoryFilesChangeNothing)
{
    auto source = makeFactorySource();
    source.getChildFile ("Pastel/Pastel 07.pre").deleteFile();
    const auto presets = PresetFolders::getEffectPresetsFolder();
    presets.deleteRecursively();

    const auto result = FactoryPresets::install (source, presets, false);
    EXPECT_TRUE (result.error.contains ("Pastel 07.pre"));
    EXPECT_EQ (result.filesWritten, 0);
    EXPECT_FALSE (presets.exists());
}

// The files the build generated: every one present, each preset a "VER3"
// file holding a stack and its thumbnail, each thumbnail a 400 x 400 JPEG.
TEST (FactoryPresets, TheGeneratedFilesAreCompletePresets)
{
    const auto generated = FactoryPresets::getGeneratedFolder();
    ASSERT_TRUE (generated.isDirectory()) << generated.getFullPathName();

    for (const auto& path : FactoryPresets::getRelativeFilePaths())
    {
        SCOPED_TRACE (path);
        const auto file = generated.getChildFile (path);

        if (file.hasFileExtension (PresetFile::wholePresetExtension))
        {
            const auto contents = PresetFile::read (file, false);
            ASSERT_EQ (contents.form, PresetFile::Form::ver3) << contents.error;
            EXPECT_GE (contents.settings.getIntValue ("LayerCount"), 2);
            EXPECT_EQ (contents.settings.getValue ("ClassName1"), "CanvasEffectV2");
            EXPECT_GT (contents.thumbnailJpeg.getSize(), 1000u);
        }
        else
        {
            const auto picture = ImageFileReader::readPictureFile (file);
            ASSERT_TRUE (picture.isValid()) << picture.error;
            EXPECT_EQ (picture.image->width, PresetFile::thumbnailSize);
            EXPECT_EQ (picture.image->height, PresetFile::thumbnailSize);
        }
    }

    const auto presets = PresetFolders::getEffectPresetsFolder();
    presets.deleteRecursively();
    EXPECT_EQ (PresetFolders::installFactoryPresets (false).filesWritten, 288);
    EXPECT_EQ (PresetFolders::installFactoryPresets (false).filesWritten, 0);
    EXPECT_EQ (PresetFolders::restoreFactoryPresets().filesWritten, 288);
}

// Each factory style is a look of its own: no two stacks hold the same
// settings once their stroke seeds, which only shuffle the strokes, are set aside.
TEST (FactoryPresets, NoTwoFactoryStylesAreTheSameLook)
{
    const auto generated = FactoryPresets::getGeneratedFolder();
    ASSERT_TRUE (generated.isDirectory()) << generated.getFullPathName();
    std::map<juce::String, juce::String> looks;

    for (const auto& path : FactoryPresets::getRelativeFilePaths())
    {
        if (! path.endsWith (PresetFile::wholePresetExtension))
            continue;

        const auto contents = PresetFile::read (generated.getChildFile (path), false);
        ASSERT_TRUE (contents.isValid()) << path << ": " << contents.error;
        juce::String look;

        for (int layer = 1; layer <= contents.settings.getIntValue ("LayerCount"); ++layer)
        {
            SxPropertySet effect;
            ASSERT_TRUE (effect.loadFromXmlString (contents.settings.getValue ("EffectDictionary" + juce::String (layer)))) << path;
            effect.removeValue ("seed");
            look << contents.settings.getValue ("ClassName" + juce::String (layer)) << ":" << effect.toXmlString() << "\n";
        }

        const auto [same, added] = looks.emplace (look, path);
        EXPECT_TRUE (added) << path << " looks like " << same->second;
    }

    EXPECT_EQ (looks.size(), 144u);
}

// Every factory layer's stroke seed lies inside the seed slider's range, so
// that loading keeps it as it is: seeds beyond it were all cut to 100, and
// every style laid its strokes from that one seed.
TEST (FactoryPresets, StrokeSeedsLieInTheSlidersRange)
{
    const auto generated = FactoryPresets::getGeneratedFolder();
    ASSERT_TRUE (generated.isDirectory()) << generated.getFullPathName();
    std::set<juce::String> seeds;

    for (const auto& path : FactoryPresets::getRelativeFilePaths())
    {
        if (! path.endsWith (PresetFile::wholePresetExtension))
            continue;

        const auto contents = PresetFile::read (generated.getChildFile (path), false);
        ASSERT_TRUE (contents.isValid()) << path << ": " << contents.error;

        for (int layer = 1; layer <= contents.settings.getIntValue ("LayerCount"); ++layer)
        {
            SxPropertySet effect;
            ASSERT_TRUE (effect.loadFromXmlString (contents.settings.getValue ("EffectDictionary" + juce::String (layer)))) << path;

            if (! effect.containsKey ("seed"))
                continue;

            const float seed = effect.getValue ("seed").getFloatValue();
            EXPECT_GE (seed, 0.0f) << path;
            EXPECT_LE (seed, 100.0f) << path;
            seeds.insert (effect.getValue ("seed"));
        }
    }

    EXPECT_GT (seeds.size(), 50u);
}

// A user tells the styles of a folder apart by their thumbnails, which the
// browser shows small: laid out as a 20 x 20 grid of mean colours, every
// thumbnail differs from its nearest neighbour in the folder by more than a
// few levels. Held for the Crayon folder, whose twenty bright landscapes once
// read as one, the Colored Pencil folder, whose full-colour fills and
// hatchings did, and the Chalk folder, whose colour fills on dark boards did;
// the other folders still hold look-alikes. The Chalk folder's bar is higher:
// its bold blocks on black, laid along the diagonal in the photo's own
// colours on smooth paper, were its street chalk on a board again, six
// levels from it.
TEST (FactoryPresets, EveryChalkCrayonAndColoredPencilThumbnailStandsApartAtTheBrowsersSize)
{
    const auto generated = FactoryPresets::getGeneratedFolder();
    ASSERT_TRUE (generated.isDirectory()) << generated.getFullPathName();

    constexpr int grid = 20;
    const struct { const char* folder; size_t styles; double leastLevels; } folders[] = {
        { "Chalk", 20, 7.2 }, { "Crayon", 20, 6.0 }, { "Colored Pencil", 22, 6.0 },
    };

    for (const auto& checked : folders)
    {
        SCOPED_TRACE (checked.folder);
        std::vector<std::vector<double>> means;
        juce::StringArray names;

        for (const auto& folder : FactoryPresets::getFolders())
        {
            if (folder.name != checked.folder)
                continue;

            for (const auto& name : folder.presetNames)
            {
                const auto picture = ImageFileReader::readPictureFile (generated.getChildFile (folder.name)
                                                                                 .getChildFile (name + PresetFile::thumbnailExtension));
                ASSERT_TRUE (picture.isValid()) << name << ": " << picture.error;
                const auto& image = *picture.image;
                std::vector<double> cells ((size_t) grid * grid * 4, 0.0);

                for (int y = 0; y < image.height; ++y)
                {
                    const uint8_t* row = image.getRow (y);

                    for (int x = 0; x < image.width; ++x)
                        for (int c = 0; c < 4; ++c)
                            cells[(size_t) (((y * grid / image.height) * grid + x * grid / image.width) * 4 + c)] += row[x * 4 + c];
                }

                const double perCell = (double) image.width * image.height / (grid * grid);

                for (auto& v : cells)
                    v /= perCell;

                means.push_back (std::move (cells));
                names.add (name);
            }
        }

        ASSERT_EQ (means.size(), checked.styles);

        for (size_t i = 0; i < means.size(); ++i)
        {
            double nearest = 1.0e9;
            int nearestIndex = -1;

            for (size_t j = 0; j < means.size(); ++j)
            {
                if (i == j)
                    continue;

                double sum = 0.0;

                for (size_t k = 0; k < means[i].size(); ++k)
                    sum += std::abs (means[i][k] - means[j][k]);

                // Over the three colours; alpha is opaque in both.
                const double levels = sum / (grid * grid * 3);

                if (levels < nearest)
                {
                    nearest = levels;
                    nearestIndex = (int) j;
                }
            }

            EXPECT_GT (nearest, checked.leastLevels) << names[(int) i] << " looks like " << names[nearestIndex];
        }
    }
}
