/*
 * Checks that the controls text embedded in the velmeq unit parses into a FaceLayout with the
 * expected header values, zones, badges and eleven controls. It also checks that the embedded text
 * matches the resource file in the source tree. The fixture parses the unit again in SetUp before
 * each test. control() looks up a control by id; on a miss it records a failure and returns a
 * static default ControlSpec, so later checks fail instead of dereferencing null.
 */
#include <HwFaceLayout.h>
#include <Unit.h>

#include <gtest/gtest.h>

using namespace brisko::hw;

namespace
{

struct ProductFace : ::testing::Test
{
    UnitSpec unit = hwvelmeq::makeUnit();
    FaceLayout layout;

    // SetUp runs before each test body, so every test reads a freshly parsed layout.
    void SetUp() override { layout = FaceLayout::parse (unit); }

    const ControlSpec& control (const char* id) const
    {
        const auto* c = layout.find (id);
        EXPECT_NE (c, nullptr) << id;
        // It is static so the reference returned for a missing id stays valid after the call.
        static const ControlSpec none;
        return c != nullptr ? *c : none;
    }
};

} // namespace

TEST_F (ProductFace, ParsesCleanWithElevenControls)
{
    // problems collects the parser's complaints and is joined into the failure message so each one
    // shows.
    EXPECT_TRUE (layout.problems.isEmpty()) << layout.problems.joinIntoString ("\n");
    EXPECT_EQ (layout.version, 1);
    EXPECT_EQ (layout.format, "bk.hw.controls/1");
    EXPECT_EQ (layout.art, "art_bg.png");
    EXPECT_EQ (layout.width, 457.0f);
    EXPECT_EQ (layout.height, 1599.0f);
    EXPECT_EQ (layout.scale, 2.0f);
    EXPECT_EQ (layout.panelMm, juce::Point<float> (38.1f, 133.35f));

    juce::StringArray ids;
    for (const auto& c : layout.controls)
        ids.add (c.id);

    // Controls keep the order in which the text lists them.
    EXPECT_EQ (ids, (juce::StringArray { "air_band", "air_gain", "k2k5", "k650", "k160", "k40", "ksub",
                                         "peak", "signal", "inled", "in_out" }));
}

TEST_F (ProductFace, ZonesAndBadges)
{
    ASSERT_EQ (layout.zones.size(), 3u);
    EXPECT_EQ (layout.zones[0].id, "logo");
    EXPECT_EQ (layout.zones[1].rect, juce::Rectangle<float> (290.3f, 1514.9f, 127.1f, 54.0f));
    EXPECT_EQ (layout.zones[2].id, "air_band_title");

    ASSERT_EQ (layout.badges.size(), 3u);
    EXPECT_EQ (layout.badges[0].kind, "emblem");
    EXPECT_EQ (layout.badges[0].align, "center");
    EXPECT_EQ (layout.badges[1].kind, "name");
    EXPECT_EQ (layout.badges[1].tagline, "auto");
    const auto& title = layout.badges[2];
    EXPECT_EQ (title.kind, "text");
    EXPECT_EQ (title.text, "AIR");
    EXPECT_EQ (title.textFrac, 0.5f);
    EXPECT_EQ (title.font, "Roboto Condensed");
    // The title badge covers exactly the rectangle of the air_band_title zone.
    EXPECT_EQ (title.rect, layout.zones[2].rect);

    for (const auto& b : layout.badges)
    {
        // All three badges share one fixed ink colour, with automatic ink off.
        EXPECT_EQ (b.ink.getARGB(), 0xffe6e7e8u);
        EXPECT_FALSE (b.inkAuto);
    }
}

TEST_F (ProductFace, KnobsAreBoundAndDrawnFromTheirStrips)
{
    // Each row gives a knob id, the parameter it drives and its strip image; all have 64 frames.
    const std::tuple<const char*, const char*, const char*> knobs[] = {
        { "air_gain", "airGain", "strips/knob_1.png" }, { "k2k5", "band2k5", "strips/knob_2.png" },
        { "k650", "band650", "strips/knob_3.png" },     { "k160", "band160", "strips/knob_4.png" },
        { "k40", "band40", "strips/knob_5.png" },       { "ksub", "sub", "strips/knob_6.png" },
    };

    for (const auto& [id, param, image] : knobs)
    {
        const auto& c = control (id);
        EXPECT_EQ (c.type, ControlType::Knob) << id;
        EXPECT_EQ (c.param, param) << id;
        EXPECT_EQ (c.strip.image, image) << id;
        EXPECT_EQ (c.strip.count, 64) << id;
        EXPECT_TRUE (c.strip.isUsable()) << id;
        EXPECT_EQ (c.minAngle, -150.0f) << id;
        EXPECT_EQ (c.maxAngle, 150.0f) << id;
        EXPECT_TRUE (c.hasAngleDefault) << id;
        EXPECT_EQ (c.r, 70.8f) << id;
        EXPECT_FALSE (c.inert) << id;

        // Placing the frame's rotation centre on the knob's centre agrees with the strip's own rectangle.
        EXPECT_NEAR (c.area().getX(), c.strip.position.x, 0.5f) << id;
        EXPECT_NEAR (c.area().getY(), c.strip.position.y, 0.5f) << id;
    }

    // air_gain has six scale points but labels only at its two ends.
    EXPECT_EQ (control ("air_gain").scalePoints.size(), 6u);
    EXPECT_EQ (control ("air_gain").labels, (juce::StringArray { "0", "10" }));
    // Each scale point pairs a value with an angle. -5 maps to -150 and 5 to 150, which match the
    // knob's angle limits; the end labels carry no sign.
    EXPECT_EQ (control ("k40").scalePoints,
               (std::vector<std::pair<float, float>> { { -5, -150 }, { -3, -90 }, { 0, 0 }, { 3, 90 }, { 5, 150 } }));
    EXPECT_EQ (control ("k40").labels, (juce::StringArray { "5", "5" }));
}

TEST_F (ProductFace, SwitchesAndLamps)
{
    const auto& air = control ("air_band");
    EXPECT_EQ (air.type, ControlType::Selector);
    EXPECT_EQ (air.param, "airBand");
    EXPECT_EQ (air.positions, 6);
    EXPECT_EQ (air.labels, (juce::StringArray { "OFF", "2.5", "5", "10", "20", "40" }));
    // The six positions are not evenly spaced; each label has its own angle.
    EXPECT_EQ (air.angles, (std::vector<float> { -98, -47, -12, 18, 52, 76 }));
    EXPECT_EQ (air.defaultPosition, 5);
    EXPECT_EQ (air.strip.image, "states/air_band.png");
    EXPECT_EQ (air.area(), juce::Rectangle<float> (24, 173, 190, 190));

    const auto& inOut = control ("in_out");
    EXPECT_EQ (inOut.type, ControlType::Lever);
    EXPECT_EQ (inOut.param, bypassId);
    EXPECT_TRUE (inOut.invert);
    EXPECT_EQ (inOut.labels, (juce::StringArray { "out", "in" }));
    EXPECT_EQ (inOut.angles, (std::vector<float> { 0, 180 }));
    EXPECT_EQ (inOut.strip.count, 2);

    // Each lamp's id, its source string and its expected ARGB colour; lamps drive no parameter.
    const std::tuple<const char*, const char*, juce::uint32> lamps[] = {
        { "peak", "out:-1", 0xffff2a1a }, { "signal", "out:-40", 0xffc8e03a }, { "inled", "power", 0xff3cff5a },
    };

    for (const auto& [id, source, colour] : lamps)
    {
        const auto& c = control (id);
        EXPECT_EQ (c.type, ControlType::Lamp) << id;
        EXPECT_EQ (c.source, source) << id;
        EXPECT_EQ (c.param, "") << id;
        EXPECT_EQ (c.colour.getARGB(), colour) << id;
        EXPECT_EQ (c.r, 13.2f) << id;
        EXPECT_TRUE (c.strip.isUsable()) << id;
    }

    EXPECT_EQ (control ("peak").strip.frameSize, juce::Point<float> (44, 45));
    // The peak lamp's 44x45 frame sits inside a 59x60 area.
    EXPECT_EQ (control ("peak").area(), juce::Rectangle<float> (123, 415, 59, 60));
}

TEST_F (ProductFace, EmbeddedTextIsTheResourceFile)
{
    // The embedded copy must equal controls.json under BRISKO_SOURCE_DIR byte for byte, so the two
    // cannot drift apart.
    const auto file = juce::File (BRISKO_SOURCE_DIR).getChildFile ("units/velmeq/resources/controls.json");
    EXPECT_EQ (unit.face.controlsJson, file.loadFileAsString());
}
