#pragma once

#include <cstdarg>
#include <cstdio>
#include <tiffio.h>

// libtiff's first error of a file, kept for the message instead of printed;
// warnings are quiet. A reader's or writer's state derives from this and is
// handed to libtiff's handlers as their user data.
struct TiffErrorText
{
    char message[300] = {};

    static int keepError (TIFF*, void* handle, const char*, const char* format, va_list args)
    {
        auto* errors = static_cast<TiffErrorText*> (handle);

        if (errors->message[0] == 0)
            std::vsnprintf (errors->message, sizeof (errors->message), format, args);

        return 1;
    }

    static int ignoreWarning (TIFF*, void*, const char*, const char*, va_list) { return 1; }

    // Options for TIFFClientOpenExt sending messages here; the caller frees them.
    TIFFOpenOptions* makeOpenOptions()
    {
        auto* options = TIFFOpenOptionsAlloc();
        TIFFOpenOptionsSetErrorHandlerExtR (options, keepError, this);
        TIFFOpenOptionsSetWarningHandlerExtR (options, ignoreWarning, this);
        return options;
    }
};
