// Leaks that LeakSanitizer should not count against the game, read by the sanitizer
// runtime at exit (inert in builds without it). Linked into the game program and the
// test programs that open windows.
//
// Mesa's software rasteriser loses about 1 MB with every multisampled window it draws
// into (its own allocation, made and dropped inside the driver). Window::Open keeps the
// driver loaded to the end, so its frames are named and this line can match them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n";
}
