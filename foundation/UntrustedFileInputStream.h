#pragma once

#include <juce_core/juce_core.h>

// Reads a file that came from outside. Only a regular file is opened (a named
// pipe, device or folder is refused at once, never waited on), and only when
// it is no larger than the cap the caller gives for its kind.
class UntrustedFileInputStream : public juce::InputStream
{
public:
    UntrustedFileInputStream() = default;
    ~UntrustedFileInputStream() override;

    // Answers an empty text, or why the file cannot be read ("no such file",
    // "a directory", "not a regular file", "2.0 MB, larger than ...").
    juce::String open (const juce::File& file, juce::int64 maxBytes);

    bool isOpen() const noexcept { return descriptor >= 0; }

    juce::int64 getTotalLength() override                 { return length; }
    bool isExhausted() override                           { return position >= length; }
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override                    { return position; }
    bool setPosition (juce::int64 newPosition) override;

    // The whole file into block; the same answers as open.
    static juce::String readWhole (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& block);

    // "12.5 MB" and the like, for messages about sizes.
    static juce::String describeBytes (juce::int64 numBytes);

private:
    void close() noexcept;

    int descriptor = -1;
    juce::int64 length = 0, position = 0;

    JUCE_DECLARE_NON_COPYABLE (UntrustedFileInputStream)
};
