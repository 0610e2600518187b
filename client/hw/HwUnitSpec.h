#pragma once

#include "HwPort.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace brisko::hw
{

/** ID of the bypass parameter the framework appends after the unit's own. */
extern const juce::String bypassId;

/** Names, version and links of a product. */
struct ProductInfo
{
    juce::String id;              ///< root tag of the state tree, saved state and preset files
    juce::String model;           ///< model code, e.g. "BK-T2"
    juce::String fullName;        ///< model code and product name
    juce::String name;            ///< product name alone
    juce::String presetExtension; ///< with its leading dot
    juce::StringArray formerFolders;
    juce::String manualUrl;
    juce::String version;
};

enum class ParamKind : int
{
    Continuous = 0,
    Choice = 1,
    Toggle = 2
};

/** One parameter of a unit, in its own units. */
struct ParamSpec
{
    juce::String id;
    juce::String name;
    ParamKind kind = ParamKind::Continuous;
    float min = 0.0f, max = 0.0f;
    float defaultValue = 0.0f;
    juce::String unit;      ///< a leading ':' is appended without a space
    int decimals = 1;       ///< <= 0 prints whole numbers
    juce::StringArray choices;
    juce::String description;
    juce::String panelLabel;
    juce::String group;
    juce::String minText;   ///< shown at or below min when not empty
    float skew = 1.0f;
    float interval = 0.0f;
    std::vector<std::pair<float, float>> taper;       ///< (position 0..1, value)
    juce::String readoutUnit;
    std::vector<std::pair<double, double>> readout;   ///< (dial value, shown value)
    bool readoutLog = false;
    bool readoutOnly = false;
};

/** A factory program: values in the parameters' own units; unlisted ones take their default. */
struct Preset
{
    juce::String name;
    std::vector<std::pair<juce::String, float>> values;
};

/** The analysis displays a unit can ask for. */
enum class DisplayKind : int
{
    Readouts = 0,
    GrHistory = 1,
    Transfer = 2,
    EqCurve = 3,
    Envelope = 4,
    Harmonics = 5,
    Needle = 6,
    ProcessCurve = 7,
    StereoScope = 8,
    ParamReadouts = 9,
    Waveform = 10,
    Waveshaper = 11,
    HarmonicBars = 12
};

/** Faceplate, theme and display description of a unit. */
struct FaceSpec
{
    struct Binding
    {
        juce::String param;          ///< parameter ID, "view:<name>", or a level source
        bool invert = false;
        juce::StringArray modes;
        int defaultPosition = 0;
        float onValue = -1.0f;       ///< -1: not radio-style
        juce::String overrideParam;
        int bitMask = 0;
        bool keepParam = false;
    };

    struct EqBand
    {
        juce::String label;
        juce::String tag;
        juce::Colour colour;
        juce::String freqParam, gainParam, qParam, shapeParam, enableParam;
        juce::String shape;          ///< "bell" or "shelf"
        float hz = 0.0f;
        std::vector<float> hzChoices;
        bool dialGain = false;
    };

    std::map<juce::String, Binding> bindings;
    juce::String controlsJson;
    std::function<juce::Image (const juce::String&)> image;         ///< by file name, through the image cache
    /** An image file's bytes by name (null and size 0 for none), for the framework to decode an
        image afresh outside the cache; may be empty. */
    std::function<const char* (const juce::String&, int& size)> imageData;
    std::vector<DisplayKind> displays;
    juce::String themeJson;
    std::vector<EqBand> eqBands;
    float eqRangeDb = 18.0f;
    float probeSettleSeconds = 0.0f;
};

/** The whole description of a unit: everything the framework turns into a plug-in. */
struct UnitSpec
{
    ProductInfo info;
    std::vector<ParamSpec> params;
    std::vector<Preset> presets;
    std::function<std::unique_ptr<Port>()> makePort;
    FaceSpec face;
    bool monoToBoth = true;
    bool monoNative = false;
};

} // namespace brisko::hw
