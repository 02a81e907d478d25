// Built into every program of a sanitizer build, and only there.
//
// The leak checker of this compiler's runtime scans each dynamically loaded library's
// thread-local block through its __tls_get_addr interceptor, which takes some of those blocks
// (the GL driver's, among others) for an old C library's layout and reads past them: its
// stop-the-world tracer then crashes at exit ("Tracer caught signal 11", "LeakSanitizer has
// encountered a fatal error") and a run that did nothing wrong ends with status 1, now and then.
// Without the interceptor it scans no such block and the crash cannot happen. ASAN_OPTIONS still
// overrides this.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
