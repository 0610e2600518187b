# JUCE's CMake modules are INTERFACE libraries: every target that links them
# compiles the module sources again. Compile them once here; the framework,
# the product, the plug-in and the tests all link this one library.
add_library (brisko_juce STATIC)

target_link_libraries (brisko_juce
    PRIVATE
        juce::juce_audio_utils
        juce::juce_dsp
    PUBLIC
        juce::juce_recommended_config_flags)

set (BRISKO_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_FLAC=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    # Tests pump the message loop so timers run; the plug-in itself never runs a modal loop.
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

target_compile_definitions (brisko_juce
    PUBLIC ${BRISKO_JUCE_DEFINITIONS}
    INTERFACE $<TARGET_PROPERTY:brisko_juce,COMPILE_DEFINITIONS>)

target_include_directories (brisko_juce
    INTERFACE $<TARGET_PROPERTY:brisko_juce,INCLUDE_DIRECTORIES>)

# Debian's JUCE decodes images with the system's libpng and libjpeg, and fetches with curl.
target_link_libraries (brisko_juce PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS juce::pkgconfig_JUCE_CURL_LINUX_DEPS)
