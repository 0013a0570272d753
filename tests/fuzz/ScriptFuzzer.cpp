// Any bytes as a runner script: it parses, or it is refused with a ScriptError.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        app::parseScript(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const app::ScriptError&) {
    }
    return 0;
}
