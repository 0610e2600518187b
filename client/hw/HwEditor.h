#pragma once

#include "HwDisplayUnit.h"
#include "HwEditorPlatform.h"
#include "HwFaceHost.h"
#include "HwFaceLayout.h"
#include "HwFaceplate.h"
#include "HwLookAndFeel.h"
#include "HwMenuBar.h"
#include "HwTaps.h"
#include "HwTheme.h"
#include "HwUpdateHook.h"

#include <NoticesOverlay.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace brisko::hw
{

class Processor;

/** The plug-in's window: the key row, the unit in its tray, the display pane and the info bar,
    laid out once at a base size and drawn through one uniform scale transform. A 30 Hz tick
    drains the processor's taps into a UiFeed for the faceplate and the pane without
    allocating, and refreshes the key row and the info bar.

    Everything here runs on the message thread. MIDI learn's state callback may come from a
    host's restore on another thread; it is posted here before anything is touched.
*/
class Editor : public juce::AudioProcessorEditor,
               public FaceHost,
               private juce::Timer
{
public:
    explicit Editor (Processor& processor);
    ~Editor() override;

    //==============================================================================
    /** Classification of the unit by its panel size. */
    enum Shape
    {
        plain = 0,
        compact = 1,
        rackOne = 2,
        tall = 3
    };

    Shape shape() const;

    /** Art pixels cropped from each side for rack ears; 0 when none. */
    int earCrop() const;

    juce::Rectangle<float> unitArea() const;
    juce::Rectangle<float> trayArea() const;
    juce::Rectangle<float> displayArea() const;
    float faceHeight() const;
    int baseHeightFor (bool open) const;

    /** The wanted display state: the view property, when the pane has anything to show. */
    bool isDisplayOpen() const;
    void setDisplayOpen (bool open);
    void applyDisplayState();
    void layoutContent();

    /** Starts the tick while showing, stops it otherwise. */
    void updateTimer();

    /** Changes whenever the key row must be redrawn. */
    juce::String barSignature() const;

    /** The current scale: width / base width. */
    float scale() const;

    //==============================================================================
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    void showLearnMenu (const ControlSpec& control) override;
    bool isLearnMode() const override;
    void learnClicked (const ControlSpec& control) override;
    juce::String armedParam() const override;
    juce::String tooltipFor (const ControlSpec& control) const override;

    /** One tick of the 30 Hz timer. */
    void timerCallback() override;

    //==============================================================================
    /** The description of one file dialog. */
    struct ChooserRequest
    {
        juce::String title;
        int flags = 0;
        juce::String patterns;
        juce::File initial;
    };

    void keyClicked (const juce::String& name);
    void showMenuAt (const juce::PopupMenu& menu, juce::Rectangle<float> area, std::function<void (int)> onResult);
    juce::PopupMenu buildMainMenu (bool full);
    juce::PopupMenu buildMidiMenu() const;
    juce::PopupMenu buildSettingsMenu();
    juce::PopupMenu learnMenuFor (const ControlSpec& control) const;
    void chooseMainItem (int id);
    void chooseSettingsItem (int id);
    void chooseLearnItem (const ControlSpec& control, int id);

    void launchChooser (const ChooserRequest& request, std::function<void (const juce::File&)> onChosen);
    void launchSaveChooser();
    void launchLoadChooser();
    bool savePresetFile (const juce::File& file);
    bool loadPresetFile (const juce::File& file);

    void showMessage (const juce::String& title, const juce::String& text);
    void showAbout();

    /** The alert window showMessage would show, built but not shown. */
    std::unique_ptr<juce::AlertWindow> makeAlert (const juce::String& title, const juce::String& text);

    juce::String labelFor (const ControlSpec& control) const override;
    juce::String learnBanner() const;
    void learnStateChanged();

    /** Wraps a menu or dialog callback so that it does nothing once this editor is gone. */
    std::function<void (int)> whileAlive (std::function<void (Editor&, int)> f);

    //==============================================================================
    /** Where alerts go; by default a modal alert window. Tests replace it. */
    std::function<void (const juce::String& title, const juce::String& text)> alertSink;

    /** Where key-row and learn menus go; by default shown asynchronously. Tests replace it. */
    std::function<void (const juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void (int)>)> menuSink;

    /** Where file dialogs go; by default launched asynchronously. Tests replace it. */
    std::function<void (const ChooserRequest&, std::function<void (const juce::File&)>)> chooserSink;

    //==============================================================================
    class Content : public juce::Component
    {
    public:
        explicit Content (Editor& e) : editor (e) {}
        ~Content() override;
        void paint (juce::Graphics&) override;
        Editor& editor;
    };

    class InfoBar : public juce::Component
    {
    public:
        explicit InfoBar (Editor& e) : editor (e) { setInterceptsMouseClicks (false, false); }
        ~InfoBar() override;
        void paint (juce::Graphics&) override;
        Editor& editor;
        juce::String text;
    };

    class Tray : public juce::Component
    {
    public:
        Tray() { setInterceptsMouseClicks (false, false); }
        ~Tray() override;
        void paint (juce::Graphics&) override;
        float earWidth = 40.0f;
        bool tall = false;
    };

    /** The line the info bar shows when nothing is under the mouse. */
    static const char* const defaultHelp;

    //==============================================================================
    Processor& processor;
    Theme theme;
    LookAndFeel lookAndFeel;
    FaceLayout layout;
    int baseWidth = 800, baseHeight = 400;
    Content content { *this };
    MenuBar menuBar;
    InfoBar infoBar { *this };
    Tray tray;
    juce::Component unitClip;
    std::unique_ptr<Faceplate> faceplate;
    std::unique_ptr<DisplayUnit> display;
    bool displayOpen = true;
    juce::TooltipWindow tooltipWindow { this, 700 };
    briskonotices::Overlay notices;
    std::unique_ptr<UpdateHook> updateChecker;
    std::vector<MeterFrame> frames;
    static constexpr int historyLength = 8192;
    std::array<float, historyLength> historyPre {}, historyPost {}, historySide {};
    std::vector<float> streamPre, streamPost, streamSide;
    double lastTick = 0.0;
    juce::String barSig;
    double learnDoneAt = 0.0;

    /** True while the key row still shows the mapping just learnt (2.5 s after learning). */
    bool learntBannerShowing() const;
    std::unique_ptr<juce::FileChooser> chooser;
    juce::Array<juce::File> presetFiles;
    Platform platform;

private:
    /** Marks the key row's inputs as changed when any parameter moves; any thread, lock-free. */
    struct ParameterWatch : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { changed.store (true); }
        void parameterGestureChanged (int, bool) override { changed.store (true); }
        std::atomic<bool> changed { true };
    };

    /** The cheap inputs of the key row, compared every tick before the signature is rebuilt. */
    struct BarInputs
    {
        int program = -1, slot = -1, learnState = -1;
        juce::String userPreset, armed;
        bool learnMode = false, bannerTimed = false;
        bool operator== (const BarInputs& o) const noexcept
        {
            return program == o.program && slot == o.slot && learnState == o.learnState && userPreset == o.userPreset
                   && armed == o.armed && learnMode == o.learnMode && bannerTimed == o.bannerTimed;
        }
    };

    BarInputs barInputs();
    void drainStream (SampleStream<Taps::streamCapacity>& stream, std::vector<float>& into);
    void refreshInfoBar();
    void repaintAll();
    void openFailed (const juce::String& what, const juce::String& failure);

    ParameterWatch parameterWatch;
    BarInputs lastBarInputs;
    juce::String infoSource;   ///< the tooltip the info bar text was made from

    JUCE_DECLARE_WEAK_REFERENCEABLE (Editor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};

} // namespace brisko::hw
