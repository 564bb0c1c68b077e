#include "FailureReason.h"
#include "PrintableText.h"
#include <exception>
#include <new>

juce::String describeCurrentException()
{
    try
    {
        throw;
    }
    catch (const std::bad_alloc&)
    {
        return "there is not enough memory";
    }
    catch (const std::exception& e)
    {
        // Library texts are not always clean UTF-8.
        const auto what = juce::String::fromUTF8 (PrintableText::of (e.what()).c_str());
        return what.isNotEmpty() ? what : juce::String ("an unexpected error");
    }
    catch (...)
    {
        return "an unexpected error";
    }
}
