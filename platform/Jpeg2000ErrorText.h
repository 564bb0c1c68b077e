#pragma once

#include <cstring>
#include <openjpeg.h>

// OpenJPEG's first error, kept for the message instead of printed; warnings
// and information are quiet. A reader's or writer's state derives from this.
struct Jpeg2000ErrorText
{
    char message[300] = {};

    static void keepError (const char* text, void* handle)
    {
        auto* errors = static_cast<Jpeg2000ErrorText*> (handle);

        if (errors->message[0] == 0 && text != nullptr)
        {
            std::strncpy (errors->message, text, sizeof (errors->message) - 1);

            // OpenJPEG's messages end in a line break.
            if (auto* end = std::strchr (errors->message, '\n'))
                *end = 0;
        }
    }

    static void ignoreMessage (const char*, void*) {}

    void handleMessagesOf (opj_codec_t* codec)
    {
        opj_set_error_handler (codec, keepError, this);
        opj_set_warning_handler (codec, ignoreMessage, nullptr);
        opj_set_info_handler (codec, ignoreMessage, nullptr);
    }
};
