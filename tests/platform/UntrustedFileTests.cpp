/*
 * Runs the capped file reader against a regular file, a missing one, a folder, a pipe and a
 * device, comparing the reason it returns, where an empty text means success.
 */
#include "platform/ImageFileReader.h"
#include "foundation/UntrustedFileInputStream.h"
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST (UntrustedFile, ReadsOnlyRegularFilesUpToTheirCap)
{
    auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("untrusted-files");
    // A pipe left by an earlier run would make mkfifo fail, as it does not replace what exists.
    folder.deleteRecursively();
    folder.createDirectory();

    auto small = folder.getChildFile ("small.txt");
    small.replaceWithText ("twelve bytes");
    auto pipe = folder.getChildFile ("pipe");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    // The cap is inclusive: the 12 bytes of small.txt pass at 12 and are refused at 11, with both
    // sizes in the answer.
    const struct { juce::File file; juce::int64 cap; const char* answer; } cases[] = {
        { small, 12, "" },
        { small, 11, "12 bytes, larger than the 11 bytes a file of this kind may have" },
        { folder.getChildFile ("missing"), 100, "no such file" },
        { folder, 100, "a directory" },
        { pipe, 100, "not a regular file" },                 // no writer: refused at once, not waited on
        { juce::File ("/dev/zero"), 100, "not a regular file" },
    };

    for (const auto& c : cases)
    {
        juce::MemoryBlock block;
        EXPECT_EQ (UntrustedFileInputStream::readWhole (c.file, c.cap, block), c.answer) << c.file.getFullPathName();

        if (juce::String (c.answer).isEmpty())
        {
            EXPECT_EQ (block.toString(), "twelve bytes");
        }
    }

    // The picture reader goes through the same door.
    EXPECT_EQ (ImageFileReader::readPictureFile (pipe).error, "not a regular file");
    EXPECT_EQ (ImageFileReader::readPictureFile (folder).error, "a directory");
}
