#pragma once

#include <cstring>
#include <png.h>

// libpng's errors jump back to the call that set the jump, with the text kept
// here; nothing is printed. A reader's or writer's state derives from this and
// is handed to libpng as its error pointer.
struct PngErrorText
{
    char message[200] = {};

    static void failOnError (png_structp png, png_const_charp text)
    {
        auto* errors = static_cast<PngErrorText*> (png_get_error_ptr (png));
        std::strncpy (errors->message, text != nullptr ? text : "unknown error", sizeof (errors->message) - 1);
        png_longjmp (png, 1);
    }

    static void ignoreWarning (png_structp, png_const_charp) {}
};
