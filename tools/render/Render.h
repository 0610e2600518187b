#pragma once

#include "RenderOptions.h"

#include <functional>

namespace velmeqrender
{

/** Renders options.input through a fresh processor into options.output, as a host would: the
    preset, then the settings, then preparation at the input's rate and blocks of blockSize.
    The output is written to a temporary file beside it and renamed at the end, so a failure
    leaves no file and an existing one untouched.
    @param progress  called now and then with the share done (0..1); may be empty
    @returns         empty on success, else one sentence for the user
*/
juce::String render (const Options& options, const std::function<void (double)>& progress = {});

} // namespace velmeqrender
