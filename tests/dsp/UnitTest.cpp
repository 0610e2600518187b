/*
 * Checks the unit descriptor returned by `hwvelmeq::makeUnit`: product info, the eight parameters
 * in order, the single Init preset, the port factory, the panel bindings and EQ bands, and the
 * embedded resources. The parameter order matters, because the port's `apply` takes one value per
 * parameter in that order, and the face binds controls to parameter ids. Resource lookups match
 * names exactly and return null with size 0 on a miss. Disk files under the source tree serve as
 * the reference for the embedded bytes.
 */
#include <HwVelmEqPort.h>
#include <Unit.h>

#include <gtest/gtest.h>

using namespace brisko::hw;

TEST (Unit, ProductInfo)
{
    const auto unit = hwvelmeq::makeUnit();
    EXPECT_EQ (unit.info.id, "HwVelmEq");
    EXPECT_EQ (unit.info.model, "BK-T2");
    EXPECT_EQ (unit.info.fullName, "BK-T2 Velm EQ");
    EXPECT_EQ (unit.info.name, "Velm EQ");
    EXPECT_EQ (unit.info.presetExtension, ".hwvelmeqpreset");
    EXPECT_TRUE (unit.info.formerFolders.isEmpty());
    EXPECT_TRUE (unit.info.manualUrl.startsWith ("https://"));
    EXPECT_EQ (unit.info.version, "1.0.2");
    EXPECT_FALSE (unit.monoToBoth);
    EXPECT_FALSE (unit.monoNative);
}

TEST (Unit, Parameters)
{
    struct Row { const char* id; const char* name; ParamKind kind; float min, max, interval; const char* unit; int decimals; };
    const Row rows[] {
        { "sub", "Sub", ParamKind::Continuous, -5, 5, 0.5f, "", 1 },
        { "band40", "40 Hz", ParamKind::Continuous, -5, 5, 0.5f, "", 1 },
        { "band160", "160 Hz", ParamKind::Continuous, -5, 5, 0.5f, "", 1 },
        { "band650", "650 Hz", ParamKind::Continuous, -5, 5, 0.5f, "", 1 },
        { "band2k5", "2.5 kHz", ParamKind::Continuous, -5, 5, 0.5f, "", 1 },
        { "airGain", "Air Gain", ParamKind::Continuous, 0, 10, 0.5f, "", 1 },
        { "airBand", "Air Freq", ParamKind::Choice, 0, 5, 0.0f, "", 0 },
        { "levelTrim", "Level Trim", ParamKind::Continuous, -24, 0, 0.0f, "dB", 1 },
    };

    const auto unit = hwvelmeq::makeUnit();
    // Asserted, rather than expected, so the loop below never indexes past the end of `rows`.
    ASSERT_EQ (unit.params.size(), 8u);

    for (size_t i = 0; i < unit.params.size(); ++i)
    {
        const auto& p = unit.params[i];
        const auto& r = rows[i];
        SCOPED_TRACE (r.id);
        EXPECT_EQ (p.id, r.id);
        EXPECT_EQ (p.name, r.name);
        EXPECT_EQ (p.kind, r.kind);
        EXPECT_EQ (p.min, r.min);
        EXPECT_EQ (p.max, r.max);
        EXPECT_EQ (p.interval, r.interval);
        // Every default is 0, which lets the Init preset leave its value list empty.
        EXPECT_EQ (p.defaultValue, 0.0f);
        EXPECT_EQ (p.unit, r.unit);
        EXPECT_EQ (p.decimals, r.decimals);
        EXPECT_EQ (p.skew, 1.0f);
        EXPECT_TRUE (p.taper.empty() && p.readout.empty() && p.minText.isEmpty());
        EXPECT_TRUE (p.description.endsWith ("."));
        // Only index 7, the level trim, has a panel label and group, and only index 6, the AIR
        // choice, has choices.
        EXPECT_EQ (p.panelLabel, i == 7 ? "LEVEL TRIM" : "");
        EXPECT_EQ (p.group, i == 7 ? "level" : "");
        EXPECT_EQ (p.choices.size(), i == 6 ? 6 : 0);
    }

    // Six choices fit the 0–5 range, with OFF at index 0.
    EXPECT_EQ (unit.params[6].choices, juce::StringArray ({ "OFF", "2.5 kHz", "5 kHz", "10 kHz", "20 kHz", "40 kHz" }));
    EXPECT_EQ (unit.params[0].description,
               "The sub band, around 10 Hz: the weight under the bass. Twenty steps, the dial's 5 .. 0 .. 5.");
    EXPECT_EQ (unit.params[5].description,
               "How much air the AIR shelf adds above its frequency. Twenty steps, the dial's 0 .. 10.");
}

TEST (Unit, InitPresetSetsEveryParameterToItsDefault)
{
    const auto unit = hwvelmeq::makeUnit();
    ASSERT_EQ (unit.presets.size(), 1u);
    EXPECT_EQ (unit.presets[0].name, "Init");
    EXPECT_TRUE (unit.presets[0].values.empty());
}

TEST (Unit, MakePortBuildsIndependentModels)
{
    const auto unit = hwvelmeq::makeUnit();
    ASSERT_TRUE (unit.makePort);
    auto a = unit.makePort(), b = unit.makePort();
    ASSERT_NE (dynamic_cast<hwvelmeq::HwVelmEqPort*> (a.get()), nullptr);
    // Each call must yield a separate port object.
    EXPECT_NE (a.get(), b.get());
    EXPECT_TRUE (a->applyBeforePrepare());
    EXPECT_EQ (a->latencySamples(), 0);

    a->prepare (48000.0, 512);
    std::vector<float> l (512, 0.0f), r (512, 0.0f);
    l[0] = r[0] = 1.0f;
    // Normalised values: 0.5 on the -5..5 band range is 0, and 1.0 on the -24..0 trim is 0 dB, so
    // these are the defaults.
    const float defaults[8] { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 1.0f };
    a->apply (defaults);
    a->process (l.data(), r.data(), 512);
    // An impulse through the defaults must give a positive first output sample.
    EXPECT_GT (l[0], 0.0f);
}

TEST (Unit, Face)
{
    const auto unit = hwvelmeq::makeUnit();
    const auto& face = unit.face;

    EXPECT_EQ (face.displays, std::vector<DisplayKind> { DisplayKind::EqCurve });
    EXPECT_EQ (face.eqRangeDb, 12.0f);
    EXPECT_EQ (face.probeSettleSeconds, 0.0f);
    ASSERT_TRUE (face.image);

    // Each pair maps a panel control name to its parameter; only `in_out` is inverted.
    const std::pair<const char*, const char*> bindings[] {
        { "air_band", "airBand" }, { "air_gain", "airGain" }, { "25_khz", "band2k5" }, { "650_hz", "band650" },
        { "160_hz", "band160" }, { "40_hz", "band40" }, { "sub", "sub" }, { "in_out", "bypass" },
        { "inled", "power" }, { "peak", "out:-1" }, { "signal", "out:-40" },
    };

    EXPECT_EQ (face.bindings.size(), std::size (bindings));

    for (const auto& [name, param] : bindings)
    {
        ASSERT_EQ (face.bindings.count (name), 1u) << name;
        const auto& b = face.bindings.at (name);
        EXPECT_EQ (b.param, param);
        EXPECT_EQ (b.invert, juce::String (name) == "in_out") << name;
        EXPECT_EQ (b.onValue, -1.0f);
        EXPECT_EQ (b.bitMask, 0);
        EXPECT_FALSE (b.keepParam);
    }

    struct Band { const char* label; const char* tag; const char* freq; const char* gain; const char* shape; float hz; };
    // Only AIR has a frequency parameter; its hz is 0 and its frequency comes from the choices.
    const Band bands[] {
        { "SUB", "S", "", "sub", "bell", 10 }, { "40", "1", "", "band40", "bell", 40 },
        { "160", "2", "", "band160", "bell", 160 }, { "650", "3", "", "band650", "bell", 650 },
        { "2.5K", "4", "", "band2k5", "shelf", 2500 }, { "AIR", "A", "airBand", "airGain", "shelf", 0 },
    };

    ASSERT_EQ (face.eqBands.size(), 6u);

    for (size_t i = 0; i < 6; ++i)
    {
        const auto& e = face.eqBands[i];
        SCOPED_TRACE (bands[i].label);
        EXPECT_EQ (e.label, bands[i].label);
        EXPECT_EQ (e.tag, bands[i].tag);
        EXPECT_EQ (e.freqParam, bands[i].freq);
        EXPECT_EQ (e.gainParam, bands[i].gain);
        EXPECT_EQ (e.shape, bands[i].shape);
        EXPECT_EQ (e.hz, bands[i].hz);
        EXPECT_EQ (e.colour.getARGB(), 0xffc8e03au);
        EXPECT_TRUE (e.dialGain);
        EXPECT_TRUE (e.qParam.isEmpty() && e.shapeParam.isEmpty() && e.enableParam.isEmpty());
        EXPECT_EQ (e.hzChoices.size(), i == 5 ? 6u : 0u);
    }

    // The frequencies follow the AIR choice order, with 0 standing for OFF.
    EXPECT_EQ (face.eqBands[5].hzChoices, (std::vector<float> { 0, 2500, 5000, 10000, 20000, 40000 }));
}

//==============================================================================
namespace
{
    juce::File resource (const char* name)
    {
        // Reads from the source tree named by `BRISKO_SOURCE_DIR`, so these tests need that folder
        // present at run time.
        return juce::File (BRISKO_SOURCE_DIR).getChildFile ("units/velmeq/resources").getChildFile (name);
    }
}

TEST (UnitResources, TextsComeFromTheEmbeddedFiles)
{
    const auto unit = hwvelmeq::makeUnit();
    EXPECT_EQ (unit.face.controlsJson, resource ("controls.json").loadFileAsString());
    EXPECT_EQ (unit.face.themeJson, resource ("theme.json").loadFileAsString());

    int size = -1;
    // `data` reports the byte count through `size`.
    const auto* bytes = hwvelmeq::data ("theme.json", size);
    ASSERT_NE (bytes, nullptr);
    EXPECT_EQ ((juce::int64) size, resource ("theme.json").getSize());
}

TEST (UnitResources, NamesAreComparedExactly)
{
    // Names that differ by case, separator, trailing space, folder, extension or emptiness must
    // all miss.
    for (auto* name : { "Controls.json", "CONTROLS.JSON", "controls_json", "controls.json ", "states/air_band.png",
                        "air_band", "", "knob_7.png", "Theme.json" })
    {
        // Starts at 123, so the test proves a miss resets `size` to 0.
        int size = 123;
        EXPECT_EQ (hwvelmeq::data (name, size), nullptr) << name;
        EXPECT_EQ (size, 0) << name;
        EXPECT_FALSE (hwvelmeq::image (name).isValid()) << name;
    }
}

TEST (UnitResources, ImagesDecodeFromTheTable)
{
    const char* names[] { "air_band.png", "art_bg.png", "in_out.png", "inled.png", "knob_1.png", "knob_2.png",
                          "knob_3.png", "knob_4.png", "knob_5.png", "knob_6.png", "peak.png", "signal.png" };

    int present = 0;

    for (auto* name : names)
    {
        int size = 0;

        // A name missing from the table must also be missing on disk, so any file added to the
        // folder must also be embedded.
        if (hwvelmeq::data (name, size) == nullptr)
        {
            EXPECT_FALSE (resource (name).existsAsFile()) << name << " is in the folder but not in the table";
            continue;
        }

        ++present;
        EXPECT_EQ ((juce::int64) size, resource (name).getSize()) << name;
        EXPECT_TRUE (hwvelmeq::image (name).isValid()) << name;
    }

    // With no artwork embedded, the rest of the test is skipped rather than failed.
    if (present == 0)
        GTEST_SKIP() << "the panel artwork is not in the resources yet";

    const auto strip = hwvelmeq::image ("air_band.png");

    if (strip.isValid())
    {
        // One dimension must divide into six, the count of AIR choices.
        EXPECT_TRUE (strip.getHeight() % 6 == 0 || strip.getWidth() % 6 == 0);
    }
}
