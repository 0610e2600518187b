/*
 * Turns the command line into Options and turns typed setting values into normalised parameter
 * values. It also builds the help text listing each ranged parameter. parseArguments checks only
 * the shape of the arguments. Parameter IDs and values are checked later by normalisedValue
 * against a live processor, once per setting. plainNumber serves both --block and numeric values,
 * and numberText formats range ends for messages.
 */
#include "RenderOptions.h"

namespace velmeqrender
{

namespace
{
// Relative paths resolve against the working directory; an absolute path is kept as given.
juce::File fileArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

/** A number with nothing else around it. */
std::optional<double> plainNumber (const juce::String& text)
{
    const auto t = text.trim();

    // Only number characters are allowed, and at least one digit is required, so "." or "-" alone
    // are rejected while "1e3" passes.
    if (t.isEmpty() || ! t.containsOnly ("0123456789+-.eE") || ! t.containsAnyOf ("0123456789"))
        return std::nullopt;

    return t.getDoubleValue();
}

juce::String numberText (float v)
{
    // Three decimals, then trailing zeros and point are trimmed: 0.5 gives "0.500" then "0.5", and
    // 24 gives "24.000", "24.", then "24".
    return juce::String (v, 3).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
}
} // namespace

std::optional<Options> parseArguments (const juce::StringArray& args, juce::String& error)
{
    Options options;
    juce::StringArray files;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        // Consumes the next argument by advancing i, so the loop does not treat it as a file; at
        // the end of args it sets the error instead.
        const auto value = [&] (const char* name) -> std::optional<juce::String>
        {
            if (i + 1 >= args.size())
            {
                error = juce::String (name) + " needs a value.";
                return std::nullopt;
            }

            return args[++i];
        };

        // Help returns at once, so arguments after it are never checked.
        if (a == "--help" || a == "-h")
        {
            options.help = true;
            return options;
        }

        if (a == "--preset")
        {
            const auto v = value ("--preset");
            if (! v) return std::nullopt;
            options.preset = fileArgument (*v);
        }
        else if (a == "--set")
        {
            const auto v = value ("--set");
            if (! v) return std::nullopt;

            // Both an '=' and a non-empty ID are required; the value may be empty and is checked
            // later by normalisedValue.
            if (! v->containsChar ('=') || v->upToFirstOccurrenceOf ("=", false, false).trim().isEmpty())
            {
                error = "--set takes ID=VALUE, as in --set band40=3.";
                return std::nullopt;
            }

            // The split is at the first '=', so "a=b=c" gives ID "a" and value "b=c"; surrounding
            // quotes on the value are removed.
            options.settings.emplace_back (v->upToFirstOccurrenceOf ("=", false, false).trim(),
                                           v->fromFirstOccurrenceOf ("=", false, false).trim().unquoted());
        }
        else if (a == "--block")
        {
            const auto v = value ("--block");
            if (! v) return std::nullopt;
            const auto n = plainNumber (*v);

            // "512" passes, "1.5" fails as not whole, "0" fails as below 1, and "1e3" passes as
            // 1000.
            if (! n || *n != std::floor (*n) || *n < 1 || *n > 65536)
            {
                error = "--block takes a whole number of samples from 1 to 65536.";
                return std::nullopt;
            }

            options.blockSize = (int) *n;
        }
        else if (a.startsWith ("-") && a.length() > 1)
        {
            error = "Unknown option \"" + a + "\"; --help lists the options.";
            return std::nullopt;
        }
        else
        {
            files.add (a);
        }
    }

    // Exactly two positional arguments are needed: the first is the input, the second the output.
    if (files.size() != 2)
    {
        error = "Give an input and an output file: velmeq-render IN.wav OUT.wav (--help for more).";
        return std::nullopt;
    }

    options.input = fileArgument (files[0]);
    options.output = fileArgument (files[1]);
    return options;
}

// Handles three kinds of parameter: booleans by word, discrete ones by value text, and the rest by
// number in the parameter's own units. Each kind is mapped to 0..1 only after its own check.
std::optional<float> normalisedValue (brisko::hw::Processor& processor, const juce::String& id,
                                      const juce::String& typed, juce::String& error)
{
    auto* param = processor.parameter (id);

    if (param == nullptr)
    {
        error = "Unknown parameter \"" + id + "\"; --help lists them.";
        return std::nullopt;
    }

    if (param->isBoolean())
    {
        const auto t = typed.toLowerCase();

        // Matching is case-insensitive, so "ON" and "True" work.
        if (t == "on" || t == "1" || t == "true")
            return 1.0f;

        if (t == "off" || t == "0" || t == "false")
            return 0.0f;

        error = id + " takes on or off, not \"" + typed + "\".";
        return std::nullopt;
    }

    const auto& range = param->getNormalisableRange();

    if (param->isDiscrete())
    {
        const auto texts = param->getAllValueStrings();

        for (int i = 0; i < texts.size(); ++i)
            if (texts[i].equalsIgnoreCase (typed) || texts[i].removeCharacters (" ").equalsIgnoreCase (typed.removeCharacters (" ")))
                return param->convertTo0to1 ((float) i);

        error = id + " takes one of " + texts.joinIntoString (", ") + ", not \"" + typed + "\".";
        return std::nullopt;
    }

    // In the parameter's own units, or a value text with them ("-6 dB").
    auto number = plainNumber (typed);

    if (! number)
        number = plainNumber (typed.upToFirstOccurrenceOf (" ", false, false));

    // isfinite rejects a number that overflows, such as "1e999", which would otherwise pass the
    // range check as infinity.
    if (! number || ! std::isfinite (*number))
    {
        error = id + " takes a number from " + numberText (range.start) + " to " + numberText (range.end)
              + ", not \"" + typed + "\".";
        return std::nullopt;
    }

    // The range is checked in the parameter's units before normalising, so an out-of-range value
    // is reported, not clamped.
    if (*number < range.start || *number > range.end)
    {
        error = id + "=" + typed + " is outside " + numberText (range.start) + " to " + numberText (range.end) + ".";
        return std::nullopt;
    }

    return param->convertTo0to1 ((float) *number);
}

juce::String helpText (brisko::hw::Processor& processor)
{
    juce::String text;
    text << "Usage: velmeq-render IN.wav OUT.wav [--preset FILE" << processor.unit().info.presetExtension
         << "] [--set ID=VALUE]... [--block N]\n\n"
         << "Renders IN through " << processor.getName() << " and writes OUT at the input's rate, channel\n"
         << "count and bit depth (WAV or AIFF, mono or stereo). Values are in the parameters' own units\n"
         << "or value texts. --block sets the block size (default 512). OUT is written in one step.\n\n"
         << "Parameters:\n";

    for (auto* p : processor.getParameters())
    {
        // Parameters that are not ranged are left out of the list.
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (p);

        if (param == nullptr)
            continue;

        // The ID and name are padded to fixed widths so the values line up in columns.
        text << "  " << param->paramID.paddedRight (' ', 11) << param->getName (40).paddedRight (' ', 12);

        if (param->isBoolean())
            text << "off or on";
        else if (param->isDiscrete())
            text << param->getAllValueStrings().joinIntoString (", ");
        else
        {
            const auto& range = param->getNormalisableRange();
            // The texts at normalised 0 and 1 give the range ends with the parameter's own units.
            text << param->getText (0.0f, 40) << " to " << param->getText (1.0f, 40);

            if (range.interval > 0.0f)
                text << " in steps of " << numberText (range.interval);
        }

        // getDefaultValue is normalised, so getText turns it back into the parameter's value text.
        text << ", default " << param->getText (param->getDefaultValue(), 40) << "\n";
    }

    return text;
}

} // namespace velmeqrender
