// The glTF reader's implementation, compiled once. Pictures are decoded by the project's own
// decoders (Model sets the image callback), so the reader's bundled ones stay out.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
