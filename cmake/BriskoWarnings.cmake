# Warnings for our own targets only; JUCE's sources are compiled with its own set.
add_library (brisko_warnings INTERFACE)
target_compile_options (brisko_warnings INTERFACE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wno-missing-field-initializers)
