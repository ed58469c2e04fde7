# Static libraries here compile the JUCE modules they need once, privately.
# Executables that use such a library (the tests, the benchmarks, the test host)
# must see the same headers and definitions without compiling the modules again.
function(zelvaron_use_juce_library consumer library)
    target_link_libraries(${consumer} PRIVATE ${library})
    target_include_directories(${consumer} PRIVATE
        $<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${consumer} PRIVATE
        $<TARGET_PROPERTY:${library},COMPILE_DEFINITIONS>)
    target_compile_options(${consumer} PRIVATE
        $<TARGET_PROPERTY:${library},COMPILE_OPTIONS>)
endfunction()

# Settings every JUCE build of this project shares.
set(ZELVARON_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    # Debian's JUCE ships without the bundled FLAC and Ogg Vorbis codecs; the dsp
    # module pulls in the audio-format code, which must not ask for them.
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    # The window is one fixed design and JUCE's badge would sit over its
    # footer logo; Debian's JUCE is the GPL edition, which may leave it out.
    JUCE_DISPLAY_SPLASH_SCREEN=0)
