/*
 * Builds the unit description the host reads for this EQ: its parameter list, a single "Init"
 * preset, a factory for the processing port and the faceplate data. The helpers in the anonymous
 * namespace each build one piece, and makeUnit assembles them and points the face's image and byte
 * lookups at the embedded-resource functions. Parameter ids such as "band40" or "airBand" appear
 * in makeParams, makeBindings and makeEqBands alike, so renaming one means changing all three. The
 * control and theme JSON come from embedded files, and a missing file leaves an empty string.
 */
#include "Unit.h"

#include "HwVelmEqPort.h"

namespace hwvelmeq
{

using namespace brisko::hw;

namespace
{
    // Every dial starts at 0 and moves in 0.5 steps shown to one decimal. For a -5 .. 5 range that
    // is (5 - -5) / 0.5 = 20 steps, and 0 .. 10 also gives 20, matching the "twenty steps" in the
    // descriptions.
    ParamSpec dial (const char* id, const char* name, float min, float max, const char* description)
    {
        ParamSpec p;
        p.id = id;
        p.name = name;
        p.kind = ParamKind::Continuous;
        p.min = min;
        p.max = max;
        p.interval = 0.5f;   // the hardware's detents
        p.defaultValue = 0.0f;
        p.decimals = 1;
        p.description = juce::String::fromUTF8 (description);
        return p;
    }

    std::vector<ParamSpec> makeParams()
    {
        std::vector<ParamSpec> params;

        params.push_back (dial ("sub", "Sub", -5.0f, 5.0f,
            "The sub band, around 10 Hz: the weight under the bass. Twenty steps, the dial's 5 .. 0 .. 5."));
        params.push_back (dial ("band40", "40 Hz", -5.0f, 5.0f,
            "A broad bell at 40 Hz: the bottom of kick and bass. Twenty steps, the dial's 5 .. 0 .. 5."));
        params.push_back (dial ("band160", "160 Hz", -5.0f, 5.0f,
            "A broad bell at 160 Hz: body, or mud taken out. Twenty steps, the dial's 5 .. 0 .. 5."));
        params.push_back (dial ("band650", "650 Hz", -5.0f, 5.0f,
            "A broad bell at 650 Hz: the boxy middle, in or out. Twenty steps, the dial's 5 .. 0 .. 5."));
        params.push_back (dial ("band2k5", "2.5 kHz", -5.0f, 5.0f,
            "A shelf from 2.5 kHz up: presence and edge. Twenty steps, the dial's 5 .. 0 .. 5."));
        params.push_back (dial ("airGain", "Air Gain", 0.0f, 10.0f,
            "How much air the AIR shelf adds above its frequency. Twenty steps, the dial's 0 .. 10."));

        // The range 0 .. 5 indexes the six choices, so the default of 0 selects OFF. The order
        // must match the AIR band's hzChoices in makeEqBands.
        ParamSpec airBand;
        airBand.id = "airBand";
        airBand.name = "Air Freq";
        airBand.kind = ParamKind::Choice;
        airBand.min = 0.0f;
        airBand.max = 5.0f;
        airBand.defaultValue = 0.0f;
        airBand.decimals = 0;
        airBand.choices = { "OFF", "2.5 kHz", "5 kHz", "10 kHz", "20 kHz", "40 kHz" };
        airBand.description = "Where the AIR shelf starts, or OFF.";
        params.push_back (airBand);

        // With a range of -24 .. 0 dB the trim can only lower the level, and at its default of 0
        // it leaves the level unchanged.
        ParamSpec trim;
        trim.id = "levelTrim";
        trim.name = "Level Trim";
        trim.kind = ParamKind::Continuous;
        trim.min = -24.0f;
        trim.max = 0.0f;
        trim.defaultValue = 0.0f;
        trim.unit = "dB";
        trim.decimals = 1;
        trim.description = "The output level after the EQ: bring a big boost back down.";
        trim.panelLabel = "LEVEL TRIM";
        trim.group = "level";
        params.push_back (trim);

        return params;
    }

    std::map<juce::String, FaceSpec::Binding> makeBindings()
    {
        // invert defaults to false, so only controls that need their shown state flipped pass
        // true.
        const auto bind = [] (const juce::String& param, bool invert = false)
        {
            FaceSpec::Binding b;
            b.param = param;
            b.invert = invert;
            return b;
        };

        return {
            { "air_band", bind ("airBand") },
            { "air_gain", bind ("airGain") },
            { "25_khz", bind ("band2k5") },
            { "650_hz", bind ("band650") },
            { "160_hz", bind ("band160") },
            { "40_hz", bind ("band40") },
            { "sub", bind ("sub") },
            { "in_out", bind (bypassId, true) },   // shows "in" while bypass is off
            { "inled", bind ("power") },
            { "peak", bind ("out:-1") },
            { "signal", bind ("out:-40") },
        };
    }

    // Each band has a fixed frequency in hz and an empty freqParam, except AIR. AIR has hz 0 and
    // takes its frequency from airBand, and its hzChoices list is in the same order as that
    // parameter's choices, with 0 standing for OFF.
    std::vector<FaceSpec::EqBand> makeEqBands()
    {
        const auto band = [] (const char* label, const char* tag, const char* freqParam, const char* gainParam,
                              const char* shape, float hz, std::vector<float> hzChoices)
        {
            FaceSpec::EqBand b;
            b.label = label;
            b.tag = tag;
            b.colour = juce::Colour (0xffc8e03a);
            b.freqParam = freqParam;
            b.gainParam = gainParam;
            b.shape = shape;
            b.hz = hz;
            b.hzChoices = std::move (hzChoices);
            b.dialGain = true;
            return b;
        };

        return {
            band ("SUB", "S", "", "sub", "bell", 10.0f, {}),
            band ("40", "1", "", "band40", "bell", 40.0f, {}),
            band ("160", "2", "", "band160", "bell", 160.0f, {}),
            band ("650", "3", "", "band650", "bell", 650.0f, {}),
            band ("2.5K", "4", "", "band2k5", "shelf", 2500.0f, {}),
            band ("AIR", "A", "airBand", "airGain", "shelf", 0.0f, { 0.0f, 2500.0f, 5000.0f, 10000.0f, 20000.0f, 40000.0f }),
        };
    }

    // data sets size to the byte count, and an unknown name gives null and an empty string rather
    // than a failure.
    juce::String text (const char* name)
    {
        int size = 0;
        const auto* bytes = data (name, size);
        return bytes != nullptr ? juce::String::fromUTF8 (bytes, size) : juce::String();
    }
}

UnitSpec makeUnit()
{
    UnitSpec unit;

    unit.info.id = "HwVelmEq";
    unit.info.model = "BK-T2";
    unit.info.fullName = "BK-T2 Velm EQ";
    unit.info.name = "Velm EQ";
    unit.info.presetExtension = ".hwvelmeqpreset";
    unit.info.manualUrl = "https://brisko.audio/manuals/bk-t2-velm-eq";
    unit.info.version = "1.0.2";

    unit.params = makeParams();
    // An empty value list, so loading "Init" sets no parameter explicitly.
    unit.presets = { Preset { "Init", {} } };
    unit.makePort = [] { return std::unique_ptr<Port> (std::make_unique<HwVelmEqPort>()); };

    auto& face = unit.face;
    face.bindings = makeBindings();
    face.controlsJson = text ("controls.json");
    face.themeJson = text ("theme.json");
    // The lambdas forward to the resource functions, so the face can look up images and raw bytes
    // by name without depending on this file.
    face.image = [] (const juce::String& name) { return image (name); };
    face.imageData = [] (const juce::String& name, int& size) { return data (name, size); };
    face.displays = { DisplayKind::EqCurve };
    face.eqBands = makeEqBands();
    face.eqRangeDb = 12.0f;

    unit.monoToBoth = false;
    unit.monoNative = false;
    return unit;
}

} // namespace hwvelmeq
