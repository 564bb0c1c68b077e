/*
 * Rethrows the exception being handled and sorts it by type to choose the text. Called with no
 * exception in flight, the bare throw would end the program.
 */
#include "FailureReason.h"
#include "PrintableText.h"
#include <exception>
#include <new>

namespace
{
    const juce::String notEnoughMemory ("there is not enough memory");
    const juce::String unexpectedError ("an unexpected error");
}

juce::String describeCurrentException() noexcept
{
    try
    {
        throw;
    }
    catch (const std::bad_alloc&)
    {
        return notEnoughMemory;
    }
    catch (const std::exception& e)
    {
        // Building the text can itself throw, and an exception leaving this noexcept function
        // would terminate the program.
        try
        {
            // Library texts are not always clean UTF-8.
            const auto what = juce::String::fromUTF8 (PrintableText::of (e.what()).c_str());
            return what.isNotEmpty() ? what : unexpectedError;
        }
        catch (const std::bad_alloc&)
        {
            return notEnoughMemory;
        }
        catch (...)
        {
            return unexpectedError;
        }
    }
    catch (...)
    {
        return unexpectedError;
    }
}
