/*
 * Compiles a vertex and a fragment shader, links them into one program and looks up its uniforms.
 * Construction either ends with a linked program or throws with the driver's log, after deleting
 * the OpenGL objects made on the way.
 */
#include "render/GlProgram.h"

#include <stdexcept>
#include <string>

#include <epoxy/gl.h>

namespace render {

namespace {

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // OpenGL's length counts the closing null, so the string holds it too. A length of 0 still
    // gives one character of storage.
    std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, log.data());
    else
        glGetShaderInfoLog(object, length, nullptr, log.data());
    return log;
}

GLuint compile(GLenum stage, std::string_view source) {
    const GLuint shader = glCreateShader(stage);
    const GLchar* text = source.data();
    // The length is passed along because a string_view need not end in a null.
    const auto length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    const std::string log = infoLog(shader, false);
    glDeleteShader(shader);
    throw std::runtime_error("shader does not compile: " + log);
}

}  // namespace

GlProgram::GlProgram(std::string_view vertexSource, std::string_view fragmentSource) {
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = 0;
    try {
        fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        glDeleteShader(vertex);
        throw;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glLinkProgram(program_);
    // Still attached, the shaders are only marked for deletion here; OpenGL frees them with the
    // program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return;
    // A constructor that throws never reaches the destructor, so the program is deleted here, once
    // its log has been read.
    const std::string log = infoLog(program_, true);
    glDeleteProgram(program_);
    throw std::runtime_error("shader program does not link: " + log);
}

GlProgram::~GlProgram() {
    glDeleteProgram(program_);
}

void GlProgram::use() const {
    glUseProgram(program_);
}

int GlProgram::uniform(const char* name) const {
    return glGetUniformLocation(program_, name);
}

}  // namespace render
