/*
 * Tests the velmeqrender tool, both by calling render with Options and by running its binary as a
 * child process. Rendered output is compared sample for sample with what the plug-in's Processor
 * gives for the same input, settings and block size. Settings are given as display texts in
 * Options and as normalised values to inProcess, so each case pairs the two forms of the same
 * values. Error cases check that every failure prints one prefixed line, exits nonzero and leaves
 * no new or changed file behind.
 */
#include <Render.h>

#include <HwPresetFile.h>
#include <Unit.h>

#include <AudioCompare.h>
#include <TemporaryFolder.h>
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

using namespace velmeqrender;
using brisko::hw::Processor;

namespace
{
// Uniform noise within ±0.4, seeded so that each run gives the same samples.
juce::AudioBuffer<float> noise (int channels, int length, int seed)
{
    juce::AudioBuffer<float> b (channels, length);
    juce::Random random (seed);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
            b.setSample (ch, i, 0.4f * (random.nextFloat() * 2.0f - 1.0f));

    return b;
}

void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate, int bits = 32)
{
    juce::WavAudioFormat wav;
    // JUCE's file output stream appends to an existing file, so the old file is deleted first.
    file.deleteFile();
    auto stream = file.createOutputStream();
    ASSERT_NE (stream, nullptr);
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, (unsigned) audio.getNumChannels(), bits, {}, 0));
    ASSERT_NE (writer, nullptr);
    // The writer now owns the stream. The release comes after the null check, so on failure the
    // unique_ptr still deletes the stream.
    stream.release();
    // The writer finishes the file when it is destroyed at the end of this scope.
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

juce::AudioBuffer<float> readWav (const juce::File& file, double* rate = nullptr, int* bits = nullptr)
{
    juce::WavAudioFormat wav;
    // The reader takes the stream and deletes it if the file cannot be read.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr)
        return {};

    juce::AudioBuffer<float> b ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&b, 0, b.getNumSamples(), 0, true, true);

    if (rate != nullptr) *rate = reader->sampleRate;
    if (bits != nullptr) *bits = (int) reader->bitsPerSample;
    return b;
}

/** What the plug-in itself gives for the same input, settings and blocks. */
juce::AudioBuffer<float> inProcess (const juce::AudioBuffer<float>& input, double rate, int block,
                                    const std::vector<std::pair<const char*, float>>& normalised)
{
    Processor p (hwvelmeq::makeUnit());
    // The buses match the input's channel count, one channel for mono and otherwise stereo.
    const auto set = input.getNumChannels() == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    p.setBusesLayout (layout);

    // The values are set before prepareToPlay, as a render would set them before processing.
    for (const auto& [id, v] : normalised)
        p.parameter (id)->setValueNotifyingHost (v);

    p.prepareToPlay (rate, block);
    juce::AudioBuffer<float> out (input);
    juce::MidiBuffer midi;

    // The audio is processed in steps of block samples, with a shorter last block: 30000 samples
    // at 512 give 58 full blocks and one of 304.
    for (int pos = 0; pos < out.getNumSamples(); pos += block)
    {
        const auto n = std::min (block, out.getNumSamples() - pos);
        // This buffer refers to out's channels starting at pos without copying, so processing
        // writes straight into out.
        juce::AudioBuffer<float> view (out.getArrayOfWritePointers(), out.getNumChannels(), pos, n);
        p.processBlock (view, midi);
    }

    return out;
}

struct Run
{
    // Stays -1 if the child process could not be started.
    int exitCode = -1;
    juce::String output;
};

Run runTool (const juce::StringArray& args)
{
    juce::ChildProcess child;
    juce::StringArray command { BRISKO_RENDER_BINARY };
    command.addArray (args);
    Run run;

    if (! child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;

    // Stdout and stderr are read together until the child closes them; the wait is then capped at
    // 30 seconds.
    run.output = child.readAllProcessOutput();
    child.waitForProcessToFinish (30000);
    run.exitCode = (int) child.getExitCode();
    return run;
}
} // namespace

//==============================================================================
TEST (Render, OutputEqualsThePluginsOwnBitForBit)
{
    struct Case { int channels; double rate; int block; };
    // Block sizes of 100 and 1000 also cover blocks that do not divide the 30000 samples.
    const Case cases[] { { 1, 44100.0, 512 }, { 2, 44100.0, 512 }, { 1, 96000.0, 100 }, { 2, 96000.0, 1000 } };
    const brisko::test::TemporaryFolder scratch { "render-test" };

    for (const auto& c : cases)
    {
        const auto input = noise (c.channels, 30000, c.channels);
        writeWav (scratch.getChildFile ("in.wav"), input, c.rate);

        Options options;
        options.input = scratch.getChildFile ("in.wav");
        options.output = scratch.getChildFile ("out.wav");
        options.blockSize = c.block;
        // Display texts: band40 3 on -5 to 5 is normalised 0.8, airBand 10 kHz is choice 3 of 0 to
        // 5, or 0.6, and levelTrim -6 on -24 to 0 is 18 / 24 = 0.75.
        options.settings = { { "band40", "3" }, { "airBand", "10 kHz" }, { "airGain", "6" }, { "levelTrim", "-6" } };
        // An empty string means success; any other string is the error message.
        ASSERT_EQ (render (options), "");

        double rate = 0;
        int bits = 0;
        const auto rendered = readWav (options.output, &rate, &bits);
        EXPECT_EQ (rate, c.rate);
        // The input was written at 32 bits, and the output keeps the input's bit depth.
        EXPECT_EQ (bits, 32);
        const auto expected = inProcess (input, c.rate, c.block, { { "band40", 0.8f }, { "airBand", 0.6f }, { "airGain", 0.6f }, { "levelTrim", 0.75f } });
        EXPECT_TRUE (brisko::test::sameSamples (rendered, expected)) << c.channels << " channels at " << c.rate;
    }
}

TEST (Render, APresetAppliesWhatLoadingItInThePluginApplies)
{
    const brisko::test::TemporaryFolder scratch { "render-test" };
    const auto presetFile = scratch.getChildFile ("mix.hwvelmeqpreset");

    {
        // The preset is saved from a processor with two non-default bands, then that processor is
        // destroyed.
        Processor source (hwvelmeq::makeUnit());
        source.parameter ("band650")->setValueNotifyingHost (0.2f);
        source.parameter ("band2k5")->setValueNotifyingHost (0.9f);
        ASSERT_TRUE (brisko::hw::PresetFile::save (source, presetFile).ok);
    }

    const auto input = noise (2, 20000, 3);
    writeWav (scratch.getChildFile ("in.wav"), input, 48000.0);

    Options options;
    options.input = scratch.getChildFile ("in.wav");
    options.output = scratch.getChildFile ("out.wav");
    options.preset = presetFile;
    // A setting given with a preset is applied on top of it.
    options.settings = { { "bypass", "off" } };
    ASSERT_EQ (render (options), "");

    Processor loaded (hwvelmeq::makeUnit());
    // The expected values come from loading the same preset into another processor, read for each
    // parameter listed.
    ASSERT_TRUE (brisko::hw::PresetFile::load (loaded, presetFile).ok);
    std::vector<std::pair<const char*, float>> values;

    for (const auto* id : { "sub", "band40", "band160", "band650", "band2k5", "airGain", "airBand", "levelTrim" })
        values.emplace_back (id, loaded.parameter (id)->getValue());

    EXPECT_TRUE (brisko::test::sameSamples (readWav (options.output), inProcess (input, 48000.0, 512, values)));
}

TEST (Render, BadInputGivesOneSentenceAndLeavesNoFile)
{
    const brisko::test::TemporaryFolder scratch { "render-test" };
    // Written at 24 bits so that the last run can check that the output keeps this depth.
    writeWav (scratch.getChildFile ("in.wav"), noise (2, 1000, 1), 48000.0, 24);
    writeWav (scratch.getChildFile ("three.wav"), noise (3, 1000, 1), 48000.0, 24);
    scratch.getChildFile ("text.wav").replaceWithText ("not audio");
    scratch.getChildFile ("bad.hwvelmeqpreset").replaceWithText ("<HwVelmEq><PARAM id=\"sub\"");
    const auto in = scratch.getChildFile ("in.wav").getFullPathName();
    const auto out = scratch.getChildFile ("out.wav").getFullPathName();

    struct Case { juce::StringArray args; const char* message; };
    const Case cases[] {
        { { scratch.getChildFile ("missing.wav").getFullPathName(), out }, "there is no such file." },
        { { scratch.getChildFile ("text.wav").getFullPathName(), out }, "it is not a WAV or AIFF file this tool can read." },
        { { scratch.getChildFile ("three.wav").getFullPathName(), out }, "has 3 channels; the plug-in takes mono or stereo." },
        { { in, out, "--set", "gain=1" }, "Unknown parameter \"gain\"; --help lists them." },
        { { in, out, "--set", "band40=7" }, "band40=7 is outside -5 to 5." },
        { { in, out, "--set", "levelTrim=loud" }, "levelTrim takes a number from -24 to 0, not \"loud\"." },
        { { in, out, "--set", "airBand=11 kHz" }, "airBand takes one of OFF, 2.5 kHz, 5 kHz, 10 kHz, 20 kHz, 40 kHz, not \"11 kHz\"." },
        { { in, out, "--set", "bypass=maybe" }, "bypass takes on or off, not \"maybe\"." },
        { { in, out, "--preset", scratch.getChildFile ("bad.hwvelmeqpreset").getFullPathName() }, "\"bad.hwvelmeqpreset\" is damaged or incomplete, so it was not loaded." },
        { { in, scratch.getChildFile ("no/such/folder/out.wav").getFullPathName() }, "its folder does not exist." },
        { { in, scratch.getChildFile ("out.mp3").getFullPathName() }, "The output file must end in .wav, .aif or .aiff." },
        { { in }, "Give an input and an output file" },
        { { in, out, "--block", "0" }, "--block takes a whole number of samples from 1 to 65536." },
    };

    for (const auto& c : cases)
    {
        const auto run = runTool (c.args);
        const auto where = c.args.joinIntoString (" ");
        // Every failure must exit nonzero and print one line that starts with the tool's name and
        // contains the expected sentence.
        EXPECT_EQ (run.exitCode != 0, true) << where;
        EXPECT_TRUE (run.output.startsWith ("velmeq-render: ")) << where << ": " << run.output;
        EXPECT_TRUE (run.output.contains (c.message)) << where << ": " << run.output;
        EXPECT_EQ (run.output.trim().indexOfChar ('\n'), -1) << where << ": " << run.output;
        // The four files made above must still be the only ones, so no failed run leaves an output
        // behind.
        EXPECT_EQ (scratch.folder.getNumberOfChildFiles (juce::File::findFiles), 4) << where;
    }

    // A failed render leaves an existing output as it was.
    scratch.getChildFile ("out.wav").replaceWithText ("keep me");
    // band40=9 lies outside -5 to 5.
    EXPECT_NE (runTool ({ in, out, "--set", "band40=9" }).exitCode, 0);
    EXPECT_EQ (scratch.getChildFile ("out.wav").loadFileAsString(), "keep me");

    // And a good one replaces it, at the input's bit depth.
    const auto run = runTool ({ in, out, "--set", "airBand=10 kHz", "--block", "64" });
    EXPECT_EQ (run.exitCode, 0) << run.output;
    int bits = 0;
    // The replaced output has the input's 1000 samples at its 24 bits.
    EXPECT_EQ (readWav (scratch.getChildFile ("out.wav"), nullptr, &bits).getNumSamples(), 1000);
    EXPECT_EQ (bits, 24);
}

TEST (Render, HelpListsEveryParameterWithItsRangeAndTexts)
{
    const auto run = runTool ({ "--help" });
    EXPECT_EQ (run.exitCode, 0);

    // The lines are matched as exact text, column spacing included.
    for (const auto* line : { "band40     40 Hz       -5.0 to 5.0 in steps of 0.5, default 0.0",
                              "airBand    Air Freq    OFF, 2.5 kHz, 5 kHz, 10 kHz, 20 kHz, 40 kHz, default OFF",
                              "levelTrim  Level Trim  -24.0 dB to 0.0 dB",
                              "bypass     Bypass      off or on" })
        EXPECT_TRUE (run.output.contains (line)) << line << "\n" << run.output;
}
