// Debian's libstb is built without coverage or sanitizer instrumentation, so the fuzzer would
// see none of the decoder's branches and the address sanitizer none of its writes. The same
// decoder, compiled here from Debian's header with the fuzz preset's flags, is linked into the
// picture fuzzer only: the program's own definitions take precedence over the shared
// library's.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
