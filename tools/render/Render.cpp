/*
 * Renders an input file through a fresh processor, as a host would. It first loads the optional
 * preset, then applies each command-line setting through normalisedValue. It then checks both
 * files and matches the bus layout to the input's channel count. Blocks are read from the input,
 * passed through processBlock and written to a temporary file beside the output, which replaces
 * the output only after the last block. Each failure returns one user-facing sentence, and an
 * empty string means success.
 */
#include "Render.h"

#include <HwPresetFile.h>
#include <Unit.h>

#include <juce_audio_formats/juce_audio_formats.h>

namespace velmeqrender
{

namespace
{
juce::String nameOf (const juce::File& f)
{
    return f.getFullPathName();
}

// The extension is lowercased, so ".WAV" and ".Aiff" are accepted; any other extension gives null
// before the manager is asked.
juce::AudioFormat* formatForOutput (juce::AudioFormatManager& formats, const juce::File& file)
{
    const auto ext = file.getFileExtension().toLowerCase();

    if (ext != ".wav" && ext != ".aif" && ext != ".aiff")
        return nullptr;

    return formats.findFormatForFileExtension (ext);
}
} // namespace

juce::String render (const Options& options, const std::function<void (double)>& progress)
{
    brisko::hw::Processor processor (hwvelmeq::makeUnit());

    // A default-constructed File means no --preset was given.
    if (options.preset != juce::File())
    {
        const auto outcome = brisko::hw::PresetFile::load (processor, options.preset);

        if (! outcome.ok)
            return outcome.message;
    }

    // Settings run after the preset and in command-line order, so they override it, and a later
    // duplicate ID wins.
    for (const auto& [id, typed] : options.settings)
    {
        juce::String error;
        const auto value = normalisedValue (processor, id, typed, error);

        if (! value)
            return error;

        // parameter (id) is non-null here, because normalisedValue already returned nothing for
        // unknown IDs.
        processor.parameter (id)->setValueNotifyingHost (*value);
    }

    if (! options.input.existsAsFile())
        return "Cannot read " + nameOf (options.input) + ": there is no such file.";

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (options.input));

    if (reader == nullptr)
        return "Cannot read " + nameOf (options.input) + ": it is not a WAV or AIFF file this tool can read.";

    const auto channels = (int) reader->numChannels;

    if (channels != 1 && channels != 2)
        return nameOf (options.input) + " has " + juce::String (channels) + " channels; the plug-in takes mono or stereo.";

    auto* outputFormat = formatForOutput (formats, options.output);

    if (outputFormat == nullptr)
        return "The output file must end in .wav, .aif or .aiff.";

    if (! options.output.getParentDirectory().isDirectory())
        return "Cannot write " + nameOf (options.output) + ": its folder does not exist.";

    // Input and output buses both take the input's channel count, so the processor sees the file's
    // own layout.
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    processor.setBusesLayout (layout);

    // The temporary file sits beside the output; if it is destroyed before
    // overwriteTargetFileWithTemporary, the output is left untouched.
    juce::TemporaryFile temporary (options.output);
    // Declared after temporary, so on an early return the writer, and with it the stream, is
    // destroyed before the temporary file.
    std::unique_ptr<juce::AudioFormatWriter> writer;

    if (auto stream = temporary.getFile().createOutputStream(); stream != nullptr)
    {
        // The output keeps the input's sample rate, channel count and bit depth, with no metadata
        // and quality index 0.
        writer.reset (outputFormat->createWriterFor (stream.get(), reader->sampleRate, (unsigned int) channels,
                                                     (int) reader->bitsPerSample, {}, 0));

        // The stream is released only once a writer exists; otherwise the unique_ptr deletes it at
        // the end of this scope.
        if (writer != nullptr)
            stream.release();   // the writer owns it now
    }

    if (writer == nullptr)
        return "Cannot write " + nameOf (options.output) + ": the folder cannot be written or the format does not take "
             + juce::String (reader->bitsPerSample) + "-bit samples.";

    const auto block = options.blockSize;
    processor.prepareToPlay (reader->sampleRate, block);
    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;
    const auto length = reader->lengthInSamples;

    for (juce::int64 pos = 0; pos < length; pos += block)
    {
        // The last block is shorter: with length 1000 and block 512, pos 0 takes 512 and pos 512
        // takes 488.
        const auto n = (int) std::min<juce::int64> (block, length - pos);
        // Shrinking for the last block keeps the allocation (avoidReallocating), so the loop
        // allocates nothing after the first setSize.
        buffer.setSize (channels, n, false, false, true);

        // The right channel is read only for stereo input; mono fills just channel 0.
        if (! reader->read (&buffer, 0, n, pos, true, channels > 1))
            return "Cannot read " + nameOf (options.input) + ": the file ends early or is damaged.";

        processor.processBlock (buffer, midi);

        if (! writer->writeFromAudioSampleBuffer (buffer, 0, n))
            return "Cannot write " + nameOf (options.output) + ": the disk refused the data.";

        if (progress)
            progress ((double) (pos + n) / (double) length);
    }

    writer.reset();   // flushes and closes the temporary file

    // The output is replaced only after every block was written and the writer closed.
    if (! temporary.overwriteTargetFileWithTemporary())
        return "Cannot write " + nameOf (options.output) + ": it could not be replaced.";

    return {};
}

} // namespace velmeqrender
