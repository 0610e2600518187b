#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace brisko::hw
{

/** What the editor hands to the operating system: the Documents folder, file dialogs, and
    opening a folder in the file browser or a page in the web browser. On Linux the latter go
    through xdg-open, started without a shell and watched from the message thread, so nothing
    blocks and a failure can be reported. Message thread only.
*/
class Platform : private juce::Timer
{
public:
    Platform();
    ~Platform() override;

    /** Called with an empty text on success, else one sentence saying why it failed. */
    using Done = std::function<void (const juce::String& failure)>;

    /** A file chooser: the system's dialog where the desktop has one, JUCE's own otherwise. */
    static std::unique_ptr<juce::FileChooser> makeChooser (const juce::String& title, const juce::File& initial,
                                                           const juce::String& patterns);

    /** Shows a folder in the system's file browser. done may run now or later. */
    void openFolder (const juce::File& folder, Done done);

    /** Opens a web page in the default browser. done may run now or later. */
    void openUrl (const juce::URL& url, Done done);

    /** Starts a program with arguments (no shell) and reports how it ended; on Linux the
        opener is "xdg-open". Replaceable by tests.
    */
    void launch (const juce::StringArray& command, Done done);

    /** Launches still being watched. */
    int pendingCount() const noexcept { return (int) running.size(); }

    /** How long a launched opener may run before it counts as started, in ms. */
    static constexpr int watchLimitMs = 15000;

private:
    struct Running
    {
        std::unique_ptr<juce::ChildProcess> process;
        Done done;
        juce::uint32 startedAt = 0;
    };

    void timerCallback() override;

    std::vector<Running> running;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Platform)
};

} // namespace brisko::hw
