/*
 * Gives the server's address without a closing slash; paths bring their own.
 */
#include "MakerServer.h"

juce::String getMakerServer()
{
    return "https://www.korvane.com";
}
