#pragma once

#include <random>
#include <string>

// The name of a temporary file or folder written beside its target and then
// renamed over it: hidden, the target's name, a fixed mark and six random
// characters (".photo.png.lumivale-tmp-a8Kx2Q"). The mark makes one left by a
// write that was killed recognisable as ours, so it can be swept later.
// Plain C++: the install helper uses it too.
namespace TemporaryName
{
    constexpr const char* mark = ".lumivale-tmp-";
    constexpr size_t markLength = 14;
    constexpr size_t randomLength = 6;
    constexpr size_t maximumNameBytes = 255;

    inline std::string randomCharacters()
    {
        static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        std::random_device device;
        std::string result;

        for (size_t i = 0; i < randomLength; ++i)
            result.push_back (alphabet[device() % (sizeof (alphabet) - 1)]);

        return result;
    }

    // The target's name is shortened (at a whole UTF-8 character) when the
    // whole would pass the longest name a folder takes.
    inline std::string forTarget (std::string targetName, const std::string& random = randomCharacters())
    {
        const size_t room = maximumNameBytes - 1 - markLength - randomLength;

        if (targetName.size() > room)
        {
            size_t end = room;

            while (end > 0 && (static_cast<unsigned char> (targetName[end]) & 0xc0) == 0x80)
                --end;

            targetName.resize (end);
        }

        return "." + targetName + mark + random;
    }

    inline bool isTemporaryName (const std::string& name)
    {
        const size_t tail = markLength + randomLength;

        if (name.size() <= tail + 1 || name.front() != '.' || name.compare (name.size() - tail, markLength, mark) != 0)
            return false;

        for (size_t i = name.size() - randomLength; i < name.size(); ++i)
        {
            const char c = name[i];

            if (! ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
                return false;
        }

        return true;
    }
}
