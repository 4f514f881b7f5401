// Built into every binary of a QUILLMERE_SANITIZE build: the sanitizers ask these functions for
// their settings before main. Options given in ASAN_OPTIONS, LSAN_OPTIONS or UBSAN_OPTIONS at run
// time still win.

extern "C" {

// Any report ends the run with a failure; leaks are looked for at exit.
const char* __asan_default_options() { return "detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"; }

const char* __lsan_default_options() { return "suppressions=" QUILLMERE_LSAN_SUPPRESSIONS ":print_suppressions=0"; }

const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
}

// Libraries stay loaded to the end: SDL unloads the ones it opened (libdbus, the X and GL
// libraries) at exit, and a leak inside a library that is gone can be neither named nor
// suppressed. Defined here, this takes the place of the C library's dlclose for every caller.
extern "C" int dlclose(void*) { return 0; }
