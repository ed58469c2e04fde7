// The sanitizers' run-time settings for every sanitized program of this
// project. Each program stops with a non-zero exit status at its first report;
// ASAN_OPTIONS, UBSAN_OPTIONS and LSAN_OPTIONS still override them one by one.

// The runtimes look these names up in the program.
extern "C"
{
__attribute__ ((visibility ("default"), used)) const char* __asan_default_options()
{
    return "halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1"
           ":detect_stack_use_after_return=1";
}

__attribute__ ((visibility ("default"), used)) const char* __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}

__attribute__ ((visibility ("default"), used)) const char* __lsan_default_options()
{
    return "suppressions=" ZELVARON_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
}
