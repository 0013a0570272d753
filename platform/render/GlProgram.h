#pragma once

#include <string_view>

namespace render {

/// A linked OpenGL shader program from a vertex and a fragment source. Needs a current context
/// for its whole life; deleting it frees the program.
class GlProgram {
public:
    /// Throws std::runtime_error with the compiler's or linker's log.
    GlProgram(std::string_view vertexSource, std::string_view fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    unsigned int id() const { return program_; }
    void use() const;
    /// The location of a uniform; -1 (ignored by the setters of OpenGL) when the program has none
    /// of that name, for example because the compiler dropped it as unused.
    int uniform(const char* name) const;

private:
    unsigned int program_ = 0;
};

}  // namespace render
