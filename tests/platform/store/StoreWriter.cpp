// store_writer DIR: writes "n<i>" = i, "s<i>" = "v<i>" and "last" = i for i = 0, 1, 2, ... and
// prints "<i>\n" on standard output once all three writes of i have returned. Runs until killed.
#include <unistd.h>

#include <limits>
#include <string>

#include "engine/Engine.h"
#include "store/KeyValueStore.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    engine::Engine engine(engine::EngineSettings{});
    auto& values = engine.service<store::KeyValueStore>();
    values.open(argv[1]);
    if (values.file().empty()) return 1;
    for (int i = 0; i < std::numeric_limits<int>::max(); ++i) {
        const std::string n = std::to_string(i);
        values.setInt("n" + n, i);
        values.setString("s" + n, "v" + n);
        values.setInt("last", i);
        // Unbuffered, so the parent sees each report the moment the writes have returned.
        const std::string line = n + "\n";
        if (write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return 1;
    }
    return 0;
}
